/*
 * Fills requests, applies them to a history and checks what comes out: the path of stages, their
 * lengths, the refusals and the dates. Most tests go through Apply, which starts from a person
 * born on 1 January 1980 and lets a lambda change single fields. Applying a request settles path
 * and lengths; tests of dates or text also call MakeHistory, with a FixedToday declared beforehand
 * so that the result does not hang on the day of the run. The later tests add months of leave,
 * random requests checked with HistoryFault, and the inputs that each final level offers.
 */
#include "FixedToday.h"
#include "HistoryInvariants.h"
#include "HistoryRequest.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>

namespace {

using Edit = std::function<void(HistoryRequest&)>;

// Keeps the refusal beside the history, so that tests of refused requests can read it instead of
// failing inside the helper.
struct Applied
{
    CHistoryData history;
    int nRefusal;
};

Applied Apply(const Edit& edit)
{
    HistoryRequest request;
    request.nBirthYear = 1980;
    request.nBirthMonth = 1;
    request.nBirthDay = 1;
    // The edit runs after the birth date is set and may therefore replace it, as the calendar test
    // does.
    edit(request);
    Applied applied;
    applied.nRefusal = ApplyRequest(request, applied.history);
    return applied;
}

// The stages on the path from elementary school, as their numbers.
std::vector<int> Path(const CHistoryData& h)
{
    std::vector<int> stages;
    // The size limit ends the loop if the links ever form a circle; the test then fails on an
    // overlong path instead of hanging.
    for (int n = STAGE_ELEMENTARY; n != STAGE_END && stages.size() <= STAGE_COUNT; n = h.Stage(n).nNextStage)
        stages.push_back(n);
    return stages;
}

} // namespace

TEST(HistoryRequestTest, DefaultsAreTheWindowsDefaults)
{
    const Applied a = Apply([](HistoryRequest&) {});
    ASSERT_EQ(a.nRefusal, REFUSAL_NONE);
    EXPECT_EQ(Path(a.history), (std::vector<int>{ 1, 2, 3, 6 }));
    EXPECT_EQ(a.history.Stage(STAGE_UNIVERSITY).nOutcome, OUTCOME_COMPLETED);
    EXPECT_EQ(a.history.Stage(STAGE_HIGH_SCHOOL).nMonths, 36);
    // 専門学校 is not on the default path, yet its length is set: course lengths do not depend on the
    // path.
    EXPECT_EQ(a.history.Stage(STAGE_VOCATIONAL).nMonths, 24);
    EXPECT_EQ(a.history.Stage(STAGE_UNIVERSITY).nMonths, 48);
}

// An index outside its list, as a damaged settings file can leave a combo
// box, means that list's default.
TEST(HistoryRequestTest, IndexOutsideItsListMeansTheDefault)
{
    // Mixes indexes below the list with ones past its end; final level 8 is one past the last, 7.
    const Applied fallback = Apply([](HistoryRequest& r) {
        r.nEra = -1;
        r.nFinalLevel = 8;
        r.nOutcome = -1;
        r.nHighSchoolCourse = 99;
        r.nVocationalCourse = -1;
        r.nUniversityCourse = 5;
        r.nPath = -1;
    });
    const Applied defaults = Apply([](HistoryRequest&) {});
    ASSERT_EQ(fallback.nRefusal, REFUSAL_NONE);
    // The year stays 1980, so the era fell back to the Western calendar, which adds nothing.
    EXPECT_EQ(fallback.history.m_nBirthYear, 1980);
    EXPECT_EQ(Path(fallback.history), Path(defaults.history));
    for (int n = 1; n <= STAGE_COUNT; ++n)
        EXPECT_EQ(fallback.history.Stage(n).nMonths, defaults.history.Stage(n).nMonths) << n;
}

TEST(HistoryRequestTest, CalendarAddsItsOffsetAndSaturates)
{
    const struct
    {
        // Entry 1 is 昭和, so 55 becomes 1925 + 55 = 1980. With 令和 the offset 2018 would push
        // INT_MAX over the edge, so the sum has to stop at INT_MAX.
        int nEra, nYear, nExpected;
    } cases[] = {
        { 0, 1980, 1980 }, { 1, 55, 1980 }, { 2, 1, 1989 }, { 3, 1, 2019 }, { 3, INT_MAX, INT_MAX },
    };
    for (const auto& c : cases) {
        const Applied a = Apply([&](HistoryRequest& r) {
            r.nEra = c.nEra;
            r.nBirthYear = c.nYear;
        });
        EXPECT_EQ(a.history.m_nBirthYear, c.nExpected) << c.nEra << " " << c.nYear;
    }
}

TEST(HistoryRequestTest, EveryOutcomeEntry)
{
    for (int i = 0; i < OUTCOME_COUNT; ++i) {
        const Applied a = Apply([&](HistoryRequest& r) { r.nOutcome = i; });
        const StageData& final = a.history.Stage(STAGE_UNIVERSITY);
        // Entry 1 is graduation. Entry 0 is a drop-out without a year, 2 to 9 are drop-outs in
        // years 1 to 8, and 10 to 17 are 除籍 in years 1 to 8: entry 17 gives 17 - 9 = 8.
        const int nOutcome = i == 1 ? OUTCOME_COMPLETED : i < 10 ? OUTCOME_DROPPED_OUT : OUTCOME_STRUCK_OFF;
        const int nLeaveYear = i < 2 ? 0 : i < 10 ? i - 1 : i - 9;
        EXPECT_EQ(final.nOutcome, nOutcome) << OUTCOME_NAMES[i];
        EXPECT_EQ(final.nLeaveYear, nLeaveYear) << OUTCOME_NAMES[i];
    }
}

TEST(HistoryRequestTest, EveryFinalLevelEndsThePathThere)
{
    // Final level i ends at stage i + 1. Stages 4 and 5, 短大 and 専門学校, are side branches, so the
    // paths to 大学 and beyond go from 3 straight to 6.
    const std::vector<int> paths[LEVEL_COUNT] = {
        { 1 }, { 1, 2 }, { 1, 2, 3 }, { 1, 2, 3, 4 }, { 1, 2, 3, 5 }, { 1, 2, 3, 6 }, { 1, 2, 3, 6, 7 },
        { 1, 2, 3, 6, 7, 8 },
    };
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        const Applied a = Apply([&](HistoryRequest& r) { r.nFinalLevel = i; });
        EXPECT_EQ(Path(a.history), paths[i]) << LEVEL_NAMES[i];
    }
}

TEST(HistoryRequestTest, CourseLengths)
{
    for (int i = 0; i < HIGH_SCHOOL_COURSE_COUNT; ++i)
        EXPECT_EQ(Apply([&](HistoryRequest& r) { r.nHighSchoolCourse = i; }).history.Stage(STAGE_HIGH_SCHOOL).nMonths,
                  HIGH_SCHOOL_COURSE_MONTHS[i]);
    for (int i = 0; i < VOCATIONAL_COURSE_COUNT; ++i)
        EXPECT_EQ(Apply([&](HistoryRequest& r) { r.nVocationalCourse = i; }).history.Stage(STAGE_VOCATIONAL).nMonths,
                  VOCATIONAL_COURSE_MONTHS[i]);
    for (int i = 0; i < UNIVERSITY_COURSE_COUNT; ++i) {
        const Applied a = Apply([&](HistoryRequest& r) {
            r.nUniversityCourse = i;
            // The half year is added on top of whichever course is chosen: 48 months become 54.
            r.bOptions[OPTION_UNIVERSITY_HALF_YEAR] = TRUE;
        });
        EXPECT_EQ(a.history.Stage(STAGE_UNIVERSITY).nMonths, UNIVERSITY_COURSE_MONTHS[i] + 6);
    }
}

// The course kind names stage 3, also when its last year is skipped.
TEST(HistoryRequestTest, TheCourseKindNamesTheTechnicalCollege)
{
    FixedToday today(2019, 4, 7);
    for (int i = 0; i < HIGH_SCHOOL_COURSE_COUNT; ++i) {
        for (BOOL bSkip : { FALSE, TRUE }) {
            // Not const, because MakeHistory writes into the history.
            Applied a = Apply([&](HistoryRequest& r) {
                r.nHighSchoolCourse = i;
                r.bOptions[OPTION_SKIP_HIGH_SCHOOL_LAST_YEAR] = bSkip;
            });
            // Courses 2 and 3 are the 高専 kinds, 3 being the one with the advanced course.
            const bool bTechnicalCollege = i == 2 || i == 3;
            EXPECT_EQ(a.history.m_bTechnicalCollege, bTechnicalCollege) << i << " " << bSkip;
            const std::string text = a.history.MakeHistory().GetString();
            EXPECT_NE(text.find(bTechnicalCollege ? "高専卒業" : "高校卒業"), std::string::npos) << i << " " << bSkip;
            // The other name must not occur anywhere, which also covers the entry line and not
            // just the graduation.
            EXPECT_EQ(text.find(bTechnicalCollege ? "高校" : "高専"), std::string::npos) << i << " " << bSkip;
        }
    }
}

TEST(HistoryRequestTest, PathsLinkTheStages)
{
    const struct
    {
        int nPath, nFinalLevel, nHighSchoolCourse;
        std::vector<int> stages;
        // The transfer year is kept at the stage that is left, not at the university: path 5
        // stores 3 at stage 4, for joining 大学 in its third year. 0 means an ordinary entry.
        int nTransferStage, nTransferYear;
    } cases[] = {
        { 0, 5, 0, { 1, 2, 3, 6 }, 3, 0 },
        { 1, 5, 2, { 1, 2, 3, 6 }, 3, 2 },
        { 2, 5, 3, { 1, 2, 3, 6 }, 3, 3 },
        { 3, 5, 0, { 1, 2, 3, 4, 6 }, 4, 0 },
        { 4, 5, 0, { 1, 2, 3, 4, 6 }, 4, 2 },
        { 5, 6, 0, { 1, 2, 3, 4, 6, 7 }, 4, 3 },
        { 6, 5, 0, { 1, 2, 3, 5, 6 }, 5, 0 },
        { 7, 5, 0, { 1, 2, 3, 6 }, 3, 0 },        // means nothing below graduate school
        { 7, 7, 3, { 1, 2, 3, 7, 8 }, 3, 0 },     // advanced course straight to the master's
        { 2, 2, 0, { 1, 2, 3 }, 3, 0 },           // below university the path is not read
    };
    for (const auto& c : cases) {
        const Applied a = Apply([&](HistoryRequest& r) {
            r.nPath = c.nPath;
            r.nFinalLevel = c.nFinalLevel;
            r.nHighSchoolCourse = c.nHighSchoolCourse;
        });
        ASSERT_EQ(a.nRefusal, REFUSAL_NONE) << PATH_NAMES[c.nPath];
        EXPECT_EQ(Path(a.history), c.stages) << PATH_NAMES[c.nPath];
        EXPECT_EQ(a.history.Stage(c.nTransferStage).nTransferYear, c.nTransferYear) << PATH_NAMES[c.nPath];
    }
}

TEST(HistoryRequestTest, TheThreeRefusals)
{
    const struct
    {
        // University courses 3 and 4 are the broadcast ones. Paths 1 and 2 need a 高専 course, 2 or
        // 3, while path 7 needs course 3 with its advanced part. The last row breaks two rules at
        // once and pins down which is reported.
        int nFinalLevel, nUniversityCourse, nHighSchoolCourse, nPath, nRefusal;
    } cases[] = {
        { 6, 3, 0, 0, REFUSAL_BROADCAST_TO_GRADUATE },
        { 7, 4, 0, 0, REFUSAL_BROADCAST_TO_GRADUATE },
        { 5, 4, 0, 0, REFUSAL_NONE },                  // a broadcast course may end at university
        { 5, 0, 0, 2, REFUSAL_NOT_TECHNICAL_COLLEGE },
        { 5, 0, 1, 1, REFUSAL_NOT_TECHNICAL_COLLEGE },
        { 5, 0, 2, 2, REFUSAL_NONE },
        { 2, 0, 0, 1, REFUSAL_NONE },                  // the path is not read below university
        { 7, 0, 2, 7, REFUSAL_NO_ADVANCED_COURSE },
        { 6, 0, 3, 7, REFUSAL_NONE },
        { 6, 3, 0, 1, REFUSAL_BROADCAST_TO_GRADUATE }, // the first refusal wins
    };
    for (const auto& c : cases) {
        const Applied a = Apply([&](HistoryRequest& r) {
            r.nFinalLevel = c.nFinalLevel;
            r.nUniversityCourse = c.nUniversityCourse;
            r.nHighSchoolCourse = c.nHighSchoolCourse;
            r.nPath = c.nPath;
        });
        EXPECT_EQ(a.nRefusal, c.nRefusal) << c.nFinalLevel << " " << c.nUniversityCourse << " " << c.nPath;
    }
    // Pins the wording shown to the user, including its \r\n line breaks.
    EXPECT_STREQ(RefusalMessage(REFUSAL_NOT_TECHNICAL_COLLEGE),
                 "高専卒でないのに「高専から大学へ編入する」選択がされています。\r\n\r\n"
                 "正しい選択かどうか確認してください");
}

TEST(HistoryRequestTest, OptionsAndCounts)
{
    const Applied a = Apply([](HistoryRequest& r) {
        r.nFinalLevel = 7;
        for (BOOL& bOption : r.bOptions)
            bOption = TRUE;
        // The count arrays start at 0 but stage numbers at 1, hence the - 1.
        r.nRetakeYears[STAGE_UNIVERSITY - 1] = 2;
        r.nRepeatYears[STAGE_HIGH_SCHOOL - 1] = 1;
        r.bShowAge = TRUE;
    });
    const CHistoryData& h = a.history;
    EXPECT_EQ(Path(h), (std::vector<int>{ 1, 2, 3, 6, 8 })); // straight into the doctor's course
    // With every option on, the first three schools each lose a year: 72 months become 60, and 36
    // become 24 twice.
    EXPECT_EQ(h.Stage(STAGE_ELEMENTARY).nMonths, 60);
    EXPECT_EQ(h.Stage(STAGE_JUNIOR_HIGH).nMonths, 24);
    EXPECT_EQ(h.Stage(STAGE_HIGH_SCHOOL).nMonths, 24);
    // Two options act together here: 48 + 6 for the repeated half year - 12 for the skipped last
    // year = 42.
    EXPECT_EQ(h.Stage(STAGE_UNIVERSITY).nMonths, 42);
    EXPECT_EQ(h.Stage(STAGE_UNIVERSITY).nEntryMonth, 10);
    // 修士 is off this path, yet the autumn option still sets its entry month.
    EXPECT_EQ(h.Stage(STAGE_MASTER).nEntryMonth, 10);
    // The direct doctor's course takes 48 months; with the shortening option also on, 36 remain.
    EXPECT_EQ(h.Stage(STAGE_DOCTOR).nMonths, 36);
    EXPECT_EQ(h.Stage(STAGE_UNIVERSITY).nRetakeYears, 2);
    EXPECT_EQ(h.Stage(STAGE_HIGH_SCHOOL).nRepeatYears, 1);
    EXPECT_TRUE(h.m_bShowAge);
}

TEST(HistoryRequestTest, FindChoice)
{
    EXPECT_EQ(FindChoice(PATH_NAMES, PATH_COUNT, "専門学校から大学へ進学"), 6);
    EXPECT_EQ(FindChoice(OUTCOME_NAMES, OUTCOME_COUNT, "8年目に除籍"), 17);
    // "大学院" is only the beginning of two level names, so -1 shows that a partial match does not
    // count.
    EXPECT_EQ(FindChoice(LEVEL_NAMES, LEVEL_COUNT, "大学院"), -1);
}

namespace {

struct YearMonth
{
    int nYear, nMonth;
    // Compares year and month, which lets EXPECT_EQ take whole dates.
    bool operator==(const YearMonth&) const = default;
};

// Lets a failed EXPECT_EQ print the date as 2002/3 instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const YearMonth& ym)
{
    return os << ym.nYear << "/" << ym.nMonth;
}

// The stage's last month (a drop-out's has the year alone), after the
// history of a person born on 1 January 1980.
YearMonth Exit(const Edit& edit, int nStage)
{
    // This day lies after every exit date the tests below expect, the latest being 2012/3.
    FixedToday today(2026, 12, 15);
    Applied a = Apply(edit);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that has to return one.
    EXPECT_EQ(a.nRefusal, REFUSAL_NONE);
    a.history.MakeHistory();
    const StageData& stage = a.history.Stage(nStage);
    // Month 0 stands for "year alone", so expected drop-outs are written as { 2003, 0 }.
    return { stage.nExitYear, stage.nOutcome == OUTCOME_COMPLETED ? stage.nExitMonth : 0 };
}

// The courses it is used on are shorter than eight years, so the drop-out falls in the last year
// of the stay. For 高校 without leave that is the year from April 1997, hence 1997 against
// graduation in 1998/3.
const int kLatestDropOut = 9; // 8年目に中退: the latest year the course allows

} // namespace

// 高校, 短大 and 専門学校 end in March: a leave counts in whole years. 大学
// and graduate school also end in September: a leave counts in half years.
TEST(HistoryRequestTest, LeaveLengthensItsStage)
{
    // The months 1, 6, 7, 12 and 13 sit on both sides of each rounding step. In whole years 1 to
    // 12 count as 12 and 13 as 24, so 高校 moves from 1998/3 to 1999/3 and 2000/3. In half years 1
    // counts as 6, 7 as 12 and 13 as 18, so 大学 moves from 2002/3 to 2002/9, 2003/3 and 2003/9.
    const struct
    {
        int nFinalLevel, nStage, nMonths;
        YearMonth graduation;
        int nLatestDropOutYear;
    } cases[] = {
        { 2, STAGE_HIGH_SCHOOL, 0, { 1998, 3 }, 1997 },  { 2, STAGE_HIGH_SCHOOL, 1, { 1999, 3 }, 1998 },
        { 2, STAGE_HIGH_SCHOOL, 6, { 1999, 3 }, 1998 },  { 2, STAGE_HIGH_SCHOOL, 7, { 1999, 3 }, 1998 },
        { 2, STAGE_HIGH_SCHOOL, 12, { 1999, 3 }, 1998 }, { 2, STAGE_HIGH_SCHOOL, 13, { 2000, 3 }, 1999 },
        { 3, STAGE_JUNIOR_COLLEGE, 0, { 2000, 3 }, 1999 },  { 3, STAGE_JUNIOR_COLLEGE, 1, { 2001, 3 }, 2000 },
        { 3, STAGE_JUNIOR_COLLEGE, 6, { 2001, 3 }, 2000 },  { 3, STAGE_JUNIOR_COLLEGE, 7, { 2001, 3 }, 2000 },
        { 3, STAGE_JUNIOR_COLLEGE, 12, { 2001, 3 }, 2000 }, { 3, STAGE_JUNIOR_COLLEGE, 13, { 2002, 3 }, 2001 },
        { 4, STAGE_VOCATIONAL, 0, { 2000, 3 }, 1999 },  { 4, STAGE_VOCATIONAL, 1, { 2001, 3 }, 2000 },
        { 4, STAGE_VOCATIONAL, 6, { 2001, 3 }, 2000 },  { 4, STAGE_VOCATIONAL, 7, { 2001, 3 }, 2000 },
        { 4, STAGE_VOCATIONAL, 12, { 2001, 3 }, 2000 }, { 4, STAGE_VOCATIONAL, 13, { 2002, 3 }, 2001 },
        { 5, STAGE_UNIVERSITY, 0, { 2002, 3 }, 2001 },  { 5, STAGE_UNIVERSITY, 1, { 2002, 9 }, 2002 },
        { 5, STAGE_UNIVERSITY, 6, { 2002, 9 }, 2002 },  { 5, STAGE_UNIVERSITY, 7, { 2003, 3 }, 2002 },
        { 5, STAGE_UNIVERSITY, 12, { 2003, 3 }, 2002 }, { 5, STAGE_UNIVERSITY, 13, { 2003, 9 }, 2003 },
        { 6, STAGE_MASTER, 0, { 2004, 3 }, 2003 },  { 6, STAGE_MASTER, 1, { 2004, 9 }, 2004 },
        { 6, STAGE_MASTER, 6, { 2004, 9 }, 2004 },  { 6, STAGE_MASTER, 7, { 2005, 3 }, 2004 },
        { 6, STAGE_MASTER, 12, { 2005, 3 }, 2004 }, { 6, STAGE_MASTER, 13, { 2005, 9 }, 2005 },
        { 7, STAGE_DOCTOR, 0, { 2007, 3 }, 2006 },  { 7, STAGE_DOCTOR, 1, { 2007, 9 }, 2007 },
        { 7, STAGE_DOCTOR, 6, { 2007, 9 }, 2007 },  { 7, STAGE_DOCTOR, 7, { 2008, 3 }, 2007 },
        { 7, STAGE_DOCTOR, 12, { 2008, 3 }, 2007 }, { 7, STAGE_DOCTOR, 13, { 2008, 9 }, 2008 },
    };
    for (const auto& c : cases) {
        const auto leave = [&](int nOutcome) {
            // The outcome is captured by value because the inner lambda outlives the outer one's
            // parameter; the case may be captured by reference, as it lasts for the whole pass of
            // the loop.
            return [&c, nOutcome](HistoryRequest& r) {
                r.nFinalLevel = c.nFinalLevel;
                r.nOutcome = nOutcome;
                r.nLeaveMonths[c.nStage - 1] = c.nMonths;
            };
        };
        EXPECT_EQ(Exit(leave(DEFAULT_OUTCOME), c.nStage), c.graduation) << LEVEL_NAMES[c.nFinalLevel] << c.nMonths;
        EXPECT_EQ(Exit(leave(kLatestDropOut), c.nStage), (YearMonth{ c.nLatestDropOutYear, 0 }))
            << LEVEL_NAMES[c.nFinalLevel] << c.nMonths;
    }
}

// Every later stage moves with the leave; the schools' other rules apply on
// the stay as the leave leaves it.
TEST(HistoryRequestTest, LeaveWithTheOtherRules)
{
    const struct
    {
        const char* pszCase;
        Edit edit;
        int nStage;
        YearMonth exit;
    } cases[] = {
        { "a later school moves", [](HistoryRequest& r) {
              // 高校 ends in 1999/3 instead of 1998/3, and the year is carried through 大学 to 修士:
              // 2004/3 becomes 2005/3.
              r.nFinalLevel = 6;
              r.nLeaveMonths[STAGE_HIGH_SCHOOL - 1] = 12;
          }, STAGE_MASTER, { 2005, 3 } },
        { "a September graduate enters in April", [](HistoryRequest& r) {
              // 大学 ends in 2002/9, but 修士 begins in April 2003, so half a year of leave costs a
              // whole one: 2005/3.
              r.nFinalLevel = 6;
              r.nLeaveMonths[STAGE_UNIVERSITY - 1] = 6;
          }, STAGE_MASTER, { 2005, 3 } },
        { "autumn entry", [](HistoryRequest& r) {
              // Entry in 1998/10 plus 48 + 6 months ends in 2003/3: with autumn entry it is the
              // leave that brings graduation back to March.
              r.bOptions[OPTION_UNIVERSITY_AUTUMN] = TRUE;
              r.nLeaveMonths[STAGE_UNIVERSITY - 1] = 6;
          }, STAGE_UNIVERSITY, { 2003, 3 } },
        { "autumn entry to graduate school", [](HistoryRequest& r) {
              // Entry in 2002/10 plus 24 months, plus 4 rounded up to 6, ends in 2005/3.
              r.nFinalLevel = 6;
              r.bOptions[OPTION_GRADUATE_AUTUMN] = TRUE;
              r.nLeaveMonths[STAGE_MASTER - 1] = 4;
          }, STAGE_MASTER, { 2005, 3 } },
        { "half a year repeated", [](HistoryRequest& r) {
              // The repeated half year and the leave add up: 48 + 6 + 6 months from 1998/4 end in
              // 2003/3.
              r.bOptions[OPTION_UNIVERSITY_HALF_YEAR] = TRUE;
              r.nLeaveMonths[STAGE_UNIVERSITY - 1] = 1;
          }, STAGE_UNIVERSITY, { 2003, 3 } },
        { "a repeated year", [](HistoryRequest& r) {
              // 48 + 12 + 6 = 66 months from 1998/4 end in 2003/9.
              r.nRepeatYears[STAGE_UNIVERSITY - 1] = 1;
              r.nLeaveMonths[STAGE_UNIVERSITY - 1] = 6;
          }, STAGE_UNIVERSITY, { 2003, 9 } },
        { "a repeated year, the latest drop-out", [](HistoryRequest& r) {
              // The same 66 months as above. The sixth year starts in April 2003, and the drop-out
              // is held to it.
              r.nOutcome = kLatestDropOut;
              r.nRepeatYears[STAGE_UNIVERSITY - 1] = 1;
              r.nLeaveMonths[STAGE_UNIVERSITY - 1] = 6;
          }, STAGE_UNIVERSITY, { 2003, 0 } },
        { "a drop-out before the cap", [](HistoryRequest& r) {
              r.nOutcome = 3; // 2年目に中退
              // Leave does not delay a drop-out whose year comes before the end of the stay: the
              // second year still begins in 1999.
              r.nLeaveMonths[STAGE_UNIVERSITY - 1] = 24;
          }, STAGE_UNIVERSITY, { 1999, 0 } },
        { "a transfer keeps the whole leave", [](HistoryRequest& r) {
              r.nPath = 5; // 短大から大学3年次へ編入
              // 短大 ends in 2000/3 and two years of 大学 remain. The full 12 months are added to
              // those, not cut down in proportion: 2003/3.
              r.nLeaveMonths[STAGE_UNIVERSITY - 1] = 12;
          }, STAGE_UNIVERSITY, { 2003, 3 } },
        { "the last year skipped", [](HistoryRequest& r) {
              // The skipped year and the year of leave cancel out, so 高校 ends in 1998/3 and 大学 in
              // 2002/3 as usual.
              r.bOptions[OPTION_SKIP_HIGH_SCHOOL_LAST_YEAR] = TRUE;
              r.nLeaveMonths[STAGE_HIGH_SCHOOL - 1] = 12;
          }, STAGE_UNIVERSITY, { 2002, 3 } },
        { "straight into a 4-year doctor's course", [](HistoryRequest& r) {
              r.nFinalLevel = 7;
              r.bOptions[OPTION_DOCTOR_DIRECT] = TRUE;
              r.nLeaveMonths[STAGE_MASTER - 1] = 12; // no master's course to take it
              // 大学 ends in 2002/3; 48 + 6 months from 2002/4 end in 2006/9, and the 12 months
              // given to 修士 do not count.
              r.nLeaveMonths[STAGE_DOCTOR - 1] = 6;
          }, STAGE_DOCTOR, { 2006, 9 } },
        { "the advanced course still leads to graduate school", [](HistoryRequest& r) {
              // The seven-year course from 1995/4 ends in 2002/3, or in 2003/3 with the leave.
              // Path 7 then enters 修士 in 2003/4.
              r.nFinalLevel = 6;
              r.nHighSchoolCourse = 3;
              r.nPath = 7;
              r.nLeaveMonths[STAGE_HIGH_SCHOOL - 1] = 12;
          }, STAGE_MASTER, { 2005, 3 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Exit(c.edit, c.nStage), c.exit) << c.pszCase;
}

// Compulsory schooling, stages off the path and months outside 0 to 120
// change nothing beyond what the front ends accept.
TEST(HistoryRequestTest, LeaveOutsideItsRange)
{
    FixedToday today(2026, 12, 15);
    // Returns the text as a copy of its own, since the history it comes from is gone when the
    // lambda returns. The text includes the age sentence, so the texts compared have to be made
    // for the same day.
    const auto history = [](const Edit& edit) {
        Applied a = Apply(edit);
        return std::string(a.history.MakeHistory().GetString());
    };
    const std::string plain = history([](HistoryRequest&) {});
    EXPECT_EQ(history([](HistoryRequest& r) {
                  r.nLeaveMonths[STAGE_ELEMENTARY - 1] = 12;
                  r.nLeaveMonths[STAGE_JUNIOR_HIGH - 1] = 12;
                  r.nLeaveMonths[STAGE_JUNIOR_COLLEGE - 1] = 12;
                  r.nLeaveMonths[STAGE_MASTER - 1] = 12;
                  // This stage is on the path and does take leave, so here it is the negative
                  // number that has to count as none.
                  r.nLeaveMonths[STAGE_HIGH_SCHOOL - 1] = -12;
              }),
              plain);
    // The leave is cut to 120 months: ten years after 2002/3 is 2012/3.
    EXPECT_EQ(Exit([](HistoryRequest& r) { r.nLeaveMonths[STAGE_UNIVERSITY - 1] = INT_MAX; }, STAGE_UNIVERSITY),
              (YearMonth{ 2012, 3 }));
}

// Random requests of every kind with random months of leave: each history
// stays well formed, and no date comes earlier than without the leave.
TEST(HistoryRequestTest, LeaveSweep)
{
    FixedToday today(2026, 12, 15);
    // The seed is fixed, so a run number in a failure message leads to the same request when the
    // test is repeated.
    std::mt19937 random(20261215);
    // The generator is captured by reference so that its state moves on with each draw.
    const auto pick = [&random](int nFrom, int nTo) { return std::uniform_int_distribution<int>(nFrom, nTo)(random); };
    for (int nRun = 0; nRun < 5000; ++nRun) {
        HistoryRequest request;
        request.nBirthYear = pick(1930, 2015);
        request.nBirthMonth = pick(1, 12);
        // Stops at 28, a day that every month has.
        request.nBirthDay = pick(1, 28);
        request.nFinalLevel = pick(0, LEVEL_COUNT - 1);
        request.nOutcome = pick(0, OUTCOME_COUNT - 1);
        request.nHighSchoolCourse = pick(0, HIGH_SCHOOL_COURSE_COUNT - 1);
        request.nVocationalCourse = pick(0, VOCATIONAL_COURSE_COUNT - 1);
        request.nUniversityCourse = pick(0, UNIVERSITY_COURSE_COUNT - 1);
        request.nPath = pick(0, PATH_COUNT - 1);
        for (int n = 0; n < STAGE_COUNT; ++n) {
            request.nRetakeYears[n] = pick(0, 1);
            request.nRepeatYears[n] = pick(0, 1);
        }
        for (BOOL& bOption : request.bOptions)
            bOption = pick(0, 3) == 0;
        CHistoryData without;
        // Combinations that are refused have no history to compare and are passed over.
        if (ApplyRequest(request, without) != REFUSAL_NONE)
            continue;
        without.MakeHistory();
        // Leave is drawn only after the first history is made, so the two requests differ in
        // nothing else. About one stage in three gets some.
        for (int n = FIRST_LEAVE_STAGE; n <= STAGE_COUNT; ++n)
            request.nLeaveMonths[n - 1] = pick(0, 2) == 0 ? pick(1, LEAVE_MONTHS_MAX) : 0;
        CHistoryData with;
        // Leave plays no part in the refusals, so a request accepted without it has to be accepted
        // with it.
        ASSERT_EQ(ApplyRequest(request, with), REFUSAL_NONE);
        with.MakeHistory();
        ASSERT_EQ(history_invariants::HistoryFault(with), "") << "run " << nRun;
        // One walk serves both histories, as leave moves dates but does not change the path.
        for (int n = STAGE_ELEMENTARY; n != STAGE_END; n = with.Stage(n).nNextStage) {
            const StageData& a = without.Stage(n);
            const StageData& b = with.Stage(n);
            ASSERT_GE(b.nEntryYear * 12 + b.nEntryMonth, a.nEntryYear * 12 + a.nEntryMonth) << "run " << nRun;
            ASSERT_GE(b.nExitYear * 12 + b.nExitMonth, a.nExitYear * 12 + a.nExitMonth) << "run " << nRun;
        }
    }
}

namespace {

// Sets one input away from its default: a count, a special case, the age or
// a list choice. Each course is set to the one that changes most.
void SetInput(HistoryRequest& r, int nInput)
{
    // Inputs are numbered in blocks: retakes, repeats, options, then single inputs. Each test
    // relies on the ones before it having taken the lower blocks, so their order matters.
    // INPUT_REPEAT + 1 becomes index 1 of the repeats, stage 2.
    if (nInput < INPUT_REPEAT)
        r.nRetakeYears[nInput - INPUT_RETAKE] = 1;
    else if (nInput < INPUT_OPTION)
        r.nRepeatYears[nInput - INPUT_REPEAT] = 1;
    else if (nInput < INPUT_SHOW_AGE)
        r.bOptions[nInput - INPUT_OPTION] = TRUE;
    else if (nInput == INPUT_SHOW_AGE)
        r.bShowAge = TRUE;
    else if (nInput == INPUT_HIGH_SCHOOL_COURSE)
        r.nHighSchoolCourse = 3; // 7年制(高専+専攻科)
    else if (nInput == INPUT_VOCATIONAL_COURSE)
        r.nVocationalCourse = 3; // 4年制
    else if (nInput == INPUT_UNIVERSITY_COURSE)
        r.nUniversityCourse = 2; // 6年制(医学部)
    else if (nInput == INPUT_PATH)
        r.nPath = 6; // 専門学校から大学へ進学
}

// The history text of a request, or the refusal.
std::string HistoryOf(const HistoryRequest& request)
{
    CHistoryData history;
    const int nRefusal = ApplyRequest(request, history);
    // A refusal comes back as text too, so an input that wrongly causes or lifts one also shows up
    // as a difference.
    if (nRefusal != REFUSAL_NONE)
        return "refused " + std::to_string(nRefusal);
    return history.MakeHistory().GetString();
}

} // namespace

// Every final level, every outcome: an input the final level does not offer
// leaves the history exactly as without it, and one it offers is applied.
TEST(HistoryRequestTest, AnInputTheFinalLevelDoesNotOfferChangesNothing)
{
    FixedToday today(2030, 6, 1);
    for (int nLevel = 0; nLevel < LEVEL_COUNT; ++nLevel) {
        // One of each kind: a drop-out without a year, graduation, a drop-out in year 4 and 除籍 in
        // year 4.
        for (int nOutcome : { 0, 1, 5, 13 }) {
            HistoryRequest plain;
            plain.nBirthYear = 1980;
            plain.nBirthMonth = 5;
            plain.nBirthDay = 5;
            plain.nFinalLevel = nLevel;
            plain.nOutcome = nOutcome;
            const std::string strPlain = HistoryOf(plain);
            for (int nInput = 0; nInput < INPUT_COUNT; ++nInput) {
                if (IsOffered(nLevel, nInput))
                    continue;
                // A fresh copy for every input, so that each is tried alone and none carries over
                // to the next.
                HistoryRequest greyed = plain;
                SetInput(greyed, nInput);
                EXPECT_EQ(HistoryOf(greyed), strPlain) << LEVEL_NAMES[nLevel] << " " << OUTCOME_NAMES[nOutcome]
                                                       << " input " << nInput;
            }
        }
    }
}

// The final level 大学 with the university's last year skipped, as a request
// kept from 大学院修士 brings it: the university still takes four years.
TEST(HistoryRequestTest, SkippingTheUniversitysLastYearActsOnlyOnTheWayToGraduateSchool)
{
    const struct
    {
        int nLevel;
        // The usual 48 months, less 12 where the option is offered.
        int nUniversityMonths;
    } cases[] = {
        { 5, 48 }, // 大学: not offered
        { 6, 36 }, // 大学院修士
        { 7, 36 }, // 大学院博士
    };
    for (const auto& c : cases) {
        const Applied a = Apply([&](HistoryRequest& r) {
            r.nFinalLevel = c.nLevel;
            r.bOptions[OPTION_SKIP_UNIVERSITY_LAST_YEAR] = TRUE;
        });
        ASSERT_EQ(a.nRefusal, REFUSAL_NONE);
        EXPECT_EQ(a.history.Stage(STAGE_UNIVERSITY).nMonths, c.nUniversityMonths) << LEVEL_NAMES[c.nLevel];
    }
}

// What the window greys out, by final level: the offers that differ between
// neighbouring levels.
TEST(HistoryRequestTest, WhatEachFinalLevelOffers)
{
    const struct
    {
        int nInput;
        // One character per final level from 0 to 7. "00010111" for 短大 leaves out level 4, which
        // ends at 専門学校, but takes in the levels from 大学 up, whose path may pass through 短大.
        const char* pszLevels; // '1' where final level i offers it
    } cases[] = {
        { INPUT_RETAKE + STAGE_ELEMENTARY - 1, "11111111" },
        { INPUT_REPEAT + STAGE_JUNIOR_HIGH - 1, "01111111" },
        { INPUT_RETAKE + STAGE_HIGH_SCHOOL - 1, "00111111" },
        { INPUT_RETAKE + STAGE_JUNIOR_COLLEGE - 1, "00010111" },
        { INPUT_REPEAT + STAGE_VOCATIONAL - 1, "00001111" },
        { INPUT_RETAKE + STAGE_UNIVERSITY - 1, "00000111" },
        { INPUT_REPEAT + STAGE_MASTER - 1, "00000011" },
        { INPUT_RETAKE + STAGE_DOCTOR - 1, "00000001" },
        { INPUT_OPTION + OPTION_ELEMENTARY_TRANSFER, "11111111" },
        { INPUT_OPTION + OPTION_JUNIOR_HIGH_TRANSFER, "01111111" },
        { INPUT_OPTION + OPTION_SKIP_HIGH_SCHOOL_LAST_YEAR, "00111111" },
        { INPUT_OPTION + OPTION_UNIVERSITY_AUTUMN, "00000111" },
        { INPUT_OPTION + OPTION_UNIVERSITY_HALF_YEAR, "00000111" },
        { INPUT_OPTION + OPTION_SKIP_UNIVERSITY_LAST_YEAR, "00000011" },
        { INPUT_OPTION + OPTION_GRADUATE_AUTUMN, "00000011" },
        { INPUT_OPTION + OPTION_DOCTOR_DIRECT, "00000001" },
        { INPUT_OPTION + OPTION_SHORTEN_MASTER, "00000011" },
        { INPUT_OPTION + OPTION_SHORTEN_DOCTOR, "00000001" },
        { INPUT_SHOW_AGE, "11111111" },
        { INPUT_HIGH_SCHOOL_COURSE, "00111111" },
        { INPUT_VOCATIONAL_COURSE, "00001111" },
        { INPUT_UNIVERSITY_COURSE, "00000111" },
        { INPUT_PATH, "00000111" },
    };
    for (const auto& c : cases) {
        std::string strLevels;
        // Builds the whole row before comparing, so a failure shows all the levels of that input
        // at once.
        for (int nLevel = 0; nLevel < LEVEL_COUNT; ++nLevel)
            strLevels += IsOffered(nLevel, c.nInput) ? '1' : '0';
        EXPECT_EQ(strLevels, c.pszLevels) << "input " << c.nInput;
    }
}
