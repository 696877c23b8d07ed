/*
 * Runs CHistoryData, which turns a birth date and a chain of school stages into dated lines in the
 * Western and Japanese calendars, with the present age at the end. Small setup functions change a
 * few inputs of a model that holds its defaults; MakeHistory then follows the nNextStage links
 * from stage 1, and the tests compare its text or the dates it writes back into the stages.
 * FixedToday pins the current date beforehand, because the present age and the check of the birth
 * date depend on it. A calculation changes the model, so the table rows start with a new one. The
 * last test covers the era lookup for a whole year.
 */
#include "CException.h"
#include "FixedToday.h"
#include "HistoryData.h"
#include "HistoryLines.h"
#include "HistoryTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

namespace {

// Born 1980-01-01, path 1-2-3-6, university completed, all defaults.
void WorkedExample(CHistoryData& h)
{
    // The default path goes on from stage 6 to 7, so ending it here is the one change needed.
    // Other setups call this function and add their own inputs.
    h.Stage(STAGE_UNIVERSITY).nNextStage = STAGE_END;
}

// Stores the date unchecked. An impossible one is refused later, when MakeHistory runs.
void Born(CHistoryData& h, int nYear, int nMonth, int nDay)
{
    h.m_nBirthYear = nYear;
    h.m_nBirthMonth = nMonth;
    h.m_nBirthDay = nDay;
}

// Ends the path at nStage, which the links of the earlier stages must reach. A completed stage
// takes 0 as its leave year; with another outcome 0 means that the stage was entered and gets no
// closing line.
void FinalStage(CHistoryData& h, int nStage, int nOutcome, int nLeaveYear)
{
    h.Stage(nStage).nNextStage = STAGE_END;
    h.Stage(nStage).nOutcome = nOutcome;
    h.Stage(nStage).nLeaveYear = nLeaveYear;
}

// A technical college (高専) of the given length as stage 3.
void TechnicalCollege(CHistoryData& h, int nMonths)
{
    h.Stage(3).nMonths = nMonths;
    h.m_bTechnicalCollege = TRUE;
}

using Setup = std::function<void(CHistoryData&)>;

#ifndef _WIN32
// Whether the zone in force has a summer time in 2019.
bool HasSummerTime()
{
    // The flag differs between January and July on both hemispheres: Sydney has summer time in
    // January, Berlin in July. In UTC it is the same in both. localtime_r need not read TZ again
    // by itself, so tzset has to be called before this function.
    struct tm january = {}, july = {};
    const time_t nJanuary = 1547553600; // 2019-01-15 12:00 UTC
    const time_t nJuly = 1563192000;    // 2019-07-15 12:00 UTC
    localtime_r(&nJanuary, &january);
    localtime_r(&nJuly, &july);
    return january.tm_isdst != july.tm_isdst;
}
#endif

// Calculates a new model as of 7 April 2019. The age switch is set before the setup runs, so a
// setup could still override it.
CString Calculate(const Setup& setup, BOOL bShowAge = 0)
{
    FixedToday today(2019, 4, 7);
    CHistoryData h;
    h.m_bShowAge = bShowAge;
    setup(h);
    return h.MakeHistory();
}

} // namespace

TEST(HistoryDataTest, WorkedExampleWithAges)
{
    // Born on 1 January 1980, the person enters in April 1986 at 6 and leaves university in March
    // 2002 at 22. Era years are padded to two places, and the last line has no line break after
    // it.
    const CString strExpected = "西暦 1986年(昭和 61年) 4月　小学校入学(6歳)\r\n"
                                "西暦 1992年(平成  4年) 3月　小学校卒業(12歳)\r\n"
                                "西暦 1992年(平成  4年) 4月　中学校入学(12歳)\r\n"
                                "西暦 1995年(平成  7年) 3月　中学校卒業(15歳)\r\n"
                                "西暦 1995年(平成  7年) 4月　高校入学(15歳)\r\n"
                                "西暦 1998年(平成 10年) 3月　高校卒業(18歳)\r\n"
                                "西暦 1998年(平成 10年) 4月　大学入学(18歳)\r\n"
                                "西暦 2002年(平成 14年) 3月　大学卒業(22歳)\r\n"
                                "現在の年齢は39歳と96日です。";
    EXPECT_EQ(Calculate(WorkedExample, 1), strExpected);
}

TEST(HistoryDataTest, WorkedExampleWithoutAges)
{
    // Without the switch the ages in brackets go, but the closing sentence with the present age
    // stays.
    const CString strExpected = "西暦 1986年(昭和 61年) 4月　小学校入学\r\n"
                                "西暦 1992年(平成  4年) 3月　小学校卒業\r\n"
                                "西暦 1992年(平成  4年) 4月　中学校入学\r\n"
                                "西暦 1995年(平成  7年) 3月　中学校卒業\r\n"
                                "西暦 1995年(平成  7年) 4月　高校入学\r\n"
                                "西暦 1998年(平成 10年) 3月　高校卒業\r\n"
                                "西暦 1998年(平成 10年) 4月　大学入学\r\n"
                                "西暦 2002年(平成 14年) 3月　大学卒業\r\n"
                                "現在の年齢は39歳と96日です。";
    EXPECT_EQ(Calculate(WorkedExample), strExpected);
    // Ages appear only for exactly 1.
    EXPECT_EQ(Calculate(WorkedExample, 2), strExpected);
}

TEST(HistoryDataTest, DefaultsDescribeACompletedDoctorate)
{
    // Twelve lines: two for each of the five stages up to the master's course, one for the
    // doctoral course and the sentence with the present age.
    const std::vector<std::string> lines = SplitLines(Calculate([](CHistoryData&) {}));
    // A completed doctoral course has no entry line.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[8], "西暦 2002年(平成 14年) 4月　大学院入学");
    EXPECT_EQ(lines[9], "西暦 2004年(平成 16年) 3月　大学院修士修了");
    EXPECT_EQ(lines[10], "西暦 2007年(平成 19年) 3月　大学院博士修了");
}

TEST(HistoryDataTest, ResetKeepsKeysAndText)
{
    FixedToday today(2019, 4, 7);
    CHistoryData h;
    // The text of the default history. The inputs are changed below without a new calculation, so
    // after Reset this text must still be there.
    const CString strText = h.MakeHistory();
    h.m_nBirthYear = 1;
    TechnicalCollege(h, 84);
    h.Stage(6).nNextStage = 0;
    h.m_bShowAge = 1;
    h.Reset();
    EXPECT_EQ(h.m_strHistoryText, strText);
    const char* keys[] = { "小", "中", "高", "短", "専", "大", "修", "博" };
    // Stages count from 1, the arrays of keys from 0.
    for (int n = 1; n <= STAGE_COUNT; ++n)
        EXPECT_EQ(h.m_strStageKey[n - 1], CString(keys[n - 1]));
    EXPECT_EQ(h.m_nBirthYear, 1980);
    EXPECT_EQ(h.Stage(3).nMonths, 36);
    EXPECT_EQ(h.Stage(6).nNextStage, 7);
    EXPECT_EQ(h.m_bShowAge, 0);
    EXPECT_EQ(h.m_bTechnicalCollege, 0);
}

TEST(HistoryDataTest, CopyStageCopiesEveryField)
{
    StageData src{};
    CHistoryData::ResetStage(src);
    src.nMonths = 48;
    StageData dst{};
    CHistoryData::CopyStage(src, dst);
    EXPECT_EQ(dst.nMonths, 48);
    EXPECT_EQ(dst.nEntryMonth, 4);
}

// The dates are those MakeHistory writes into stage nStage. That stage is often a later one than
// the stage the setup changes, which shows how a change moves along the path.
struct DateCase
{
    const char* pszName;
    Setup setup;
    int nStage;
    int nEntryYear, nEntryMonth, nExitYear, nExitMonth;
};

TEST(HistoryDataTest, StageDates)
{
    // Birthdays up to 1 April enter elementary school in the birth year + 6, later ones in the
    // birth year + 7: 1 April 1980 gives 1986, 2 April 1980 gives 1987. A retake year delays the
    // entry, a repeated year the exit.
    const DateCase cases[] = {
        { "worked example elementary", WorkedExample, 1, 1986, 4, 1992, 3 },
        { "worked example university", WorkedExample, 6, 1998, 4, 2002, 3 },
        { "born April 1", [](CHistoryData& h) { Born(h, 1980, 4, 1); }, 1, 1986, 4, 1992, 3 },
        { "born April 2", [](CHistoryData& h) { Born(h, 1980, 4, 2); }, 1, 1987, 4, 1993, 3 },
        { "born March 31", [](CHistoryData& h) { Born(h, 1980, 3, 31); }, 1, 1986, 4, 1992, 3 },
        { "born December 31", [](CHistoryData& h) { Born(h, 1980, 12, 31); }, 1, 1987, 4, 1993, 3 },
        { "elementary retake", [](CHistoryData& h) { h.Stage(1).nRetakeYears = 1; }, 1, 1987, 4, 1993, 3 },
        { "university retake",
          [](CHistoryData& h) { WorkedExample(h); h.Stage(6).nRetakeYears = 1; }, 6, 1999, 4, 2003, 3 },
        { "university repeat",
          [](CHistoryData& h) { WorkedExample(h); h.Stage(6).nRepeatYears = 1; }, 6, 1998, 4, 2003, 3 },
        { "university autumn",
          [](CHistoryData& h) { WorkedExample(h); h.Stage(6).nEntryMonth = 10; }, 6, 1998, 10, 2002, 9 },
        { "university autumn with half year",
          [](CHistoryData& h) {
              // The exit month is the last month of the course: 54 months from October 1998 end
              // with March 2003.
              WorkedExample(h);
              h.Stage(6).nEntryMonth = 10;
              h.Stage(6).nMonths = 54;
          },
          6, 1998, 10, 2003, 3 },
        { "half year, April entry",
          [](CHistoryData& h) { WorkedExample(h); h.Stage(6).nMonths = 54; }, 6, 1998, 4, 2002, 9 },
        { "master after a half year, April entry",
          [](CHistoryData& h) {
              // University ends in September 2002. The master's course starts in April by default,
              // so it waits for April 2003.
              FinalStage(h, 7, OUTCOME_COMPLETED, 0);
              h.Stage(6).nMonths = 54;
          },
          7, 2003, 4, 2005, 3 },
        { "master after a half year, autumn entry",
          [](CHistoryData& h) {
              // With an October entry the course follows the September 2002 exit directly, and no
              // half year is lost.
              FinalStage(h, 7, OUTCOME_COMPLETED, 0);
              h.Stage(6).nMonths = 54;
              h.Stage(7).nEntryMonth = 10;
          },
          7, 2002, 10, 2004, 9 },
        { "technical college",
          [](CHistoryData& h) {
              // The transfer year is an input of the school that is left but acts on the next one,
              // so the college keeps its full 60 months from April 1995.
              WorkedExample(h);
              TechnicalCollege(h, 60);
              h.Stage(3).nTransferYear = 3;
          },
          3, 1995, 4, 2000, 3 },
        { "university after a technical college, year 3",
          [](CHistoryData& h) {
              // Entering in year 3 skips two years: 48 - 24 = 24 months from April 2000.
              WorkedExample(h);
              TechnicalCollege(h, 60);
              h.Stage(3).nTransferYear = 3;
          },
          6, 2000, 4, 2002, 3 },
        { "junior college",
          [](CHistoryData& h) {
              // The path is 3, 4, 6 here. The junior college follows high school in April 1998 and
              // keeps its own two years.
              WorkedExample(h);
              h.Stage(3).nNextStage = 4;
              h.Stage(4).nNextStage = 6;
              h.Stage(4).nTransferYear = 2;
          },
          4, 1998, 4, 2000, 3 },
        { "university after a junior college, year 2",
          [](CHistoryData& h) {
              // Entering in year 2 skips one year: 48 - 12 = 36 months, so the exit is in March
              // 2003.
              WorkedExample(h);
              h.Stage(3).nNextStage = 4;
              h.Stage(4).nNextStage = 6;
              h.Stage(4).nTransferYear = 2;
          },
          6, 2000, 4, 2003, 3 },
        { "vocational school of 12 months",
          [](CHistoryData& h) {
              // Stage 5 is reached by linking stage 3 to it; 12 months from April 1998 end in
              // March 1999.
              h.Stage(3).nNextStage = 5;
              h.Stage(5).nMonths = 12;
          },
          5, 1998, 4, 1999, 3 },
        { "direct doctoral course",
          [](CHistoryData& h) {
              // The link skips the master's course, so the doctoral course starts right after
              // university, in April 2002.
              h.Stage(6).nNextStage = 8;
              h.Stage(8).nMonths = 48;
          },
          8, 2002, 4, 2006, 3 },
        { "technical college with advanced course into master",
          [](CHistoryData& h) {
              // 84 months from April 1995 end in March 2002, the same month as high school and
              // university together, so the master's course starts in 2002 as on the default path.
              TechnicalCollege(h, 84);
              h.Stage(3).nNextStage = 7;
              FinalStage(h, 7, OUTCOME_COMPLETED, 0);
          },
          7, 2002, 4, 2004, 3 },
        { "skipped last high-school year",
          [](CHistoryData& h) { WorkedExample(h); h.Stage(3).nMonths -= 12; }, 6, 1997, 4, 2001, 3 },
        // A 6-month course shortened by a year still lasts half a year.
        { "course shortened below zero",
          [](CHistoryData& h) {
              WorkedExample(h);
              h.Stage(6).nMonths = 6 - 12;
          },
          6, 1998, 4, 1998, 9 },
        { "transfer beyond the course length",
          [](CHistoryData& h) {
              // Year 8 would skip seven years: 48 - 84 = -36 months. The length is raised to the
              // minimum of 6, April to September 2000.
              WorkedExample(h);
              TechnicalCollege(h, 60);
              h.Stage(3).nTransferYear = 8;
          },
          6, 2000, 4, 2000, 9 },
    };
    for (const DateCase& c : cases) {
        FixedToday today(2019, 4, 7);
        // A new model for each row, because MakeHistory writes shortened lengths back and they
        // would carry over into the next row.
        CHistoryData h;
        c.setup(h);
        h.MakeHistory();
        const StageData& stage = h.Stage(c.nStage);
        EXPECT_EQ(stage.nEntryYear, c.nEntryYear) << c.pszName;
        EXPECT_EQ(stage.nEntryMonth, c.nEntryMonth) << c.pszName;
        EXPECT_EQ(stage.nExitYear, c.nExitYear) << c.pszName;
        EXPECT_EQ(stage.nExitMonth, c.nExitMonth) << c.pszName;
    }
}

// MakeHistory changes its own inputs: the length it has worked out replaces the one that was set.
// Code that reads nMonths after a calculation gets the shortened value.
TEST(HistoryDataTest, ShortenedCoursesAreWrittenBack)
{
    FixedToday today(2019, 4, 7);
    CHistoryData h;
    WorkedExample(h);
    TechnicalCollege(h, 84);
    h.Stage(3).nTransferYear = 3;
    h.MakeHistory();
    // 48 months less the two years skipped by entering in year 3.
    EXPECT_EQ(h.Stage(6).nMonths, 24);

    // Reset links stage 6 to stage 7 again, so the worked example has to be applied once more.
    h.Reset();
    WorkedExample(h);
    h.Stage(6).nMonths = -6;
    h.MakeHistory();
    EXPECT_EQ(h.Stage(6).nMonths, 6);
}

// nLeaveYear is the year of study after the cap, as written back to the stage, and may be lower
// than the one the setup asks for. The line is the last one before the present age.
struct LeaveCase
{
    const char* pszName;
    Setup setup;
    int nStage;
    int nExitYear;
    int nLeaveYear;
    const char* pszLastStageLine;
};

TEST(HistoryDataTest, LeavingEarly)
{
    // The exit year is the entry year + the leave year - 1: entered in 1998 and left in year 2
    // gives 1999. The leave year is capped at the length of the course in years, so year 8 of a
    // four-year course becomes 4 and the exit 2001.
    const LeaveCase cases[] = {
        { "dropped out in year 2", [](CHistoryData& h) { FinalStage(h, 6, OUTCOME_DROPPED_OUT, 2); }, 6, 1999, 2,
          "西暦 1999年(平成 11年)  　　大学中退" },
        { "year 8 capped to 4", [](CHistoryData& h) { FinalStage(h, 6, OUTCOME_DROPPED_OUT, 8); }, 6, 2001, 4,
          "西暦 2001年(平成 13年)  　　大学中退" },
        { "repeats raise the cap",
          [](CHistoryData& h) {
              // Two repeated years raise the cap from 4 to 6, so year 8 becomes 6 and the exit is
              // 1998 + 6 - 1 = 2003.
              FinalStage(h, 6, OUTCOME_STRUCK_OFF, 8);
              h.Stage(6).nRepeatYears = 2;
          },
          6, 2003, 6, "西暦 2003年(平成 15年)  　　大学除籍" },
        { "half-year course left in year 1",
          [](CHistoryData& h) {
              FinalStage(h, 6, OUTCOME_DROPPED_OUT, 1);
              h.Stage(6).nMonths = 6;
          },
          6, 1998, 1, "西暦 1998年(平成 10年)  　　大学中退" },
        { "half-year course left in year 3",
          [](CHistoryData& h) {
              // Six months round up to one year, which caps year 3 to 1.
              FinalStage(h, 6, OUTCOME_DROPPED_OUT, 3);
              h.Stage(6).nMonths = 6;
          },
          6, 1998, 1, "西暦 1998年(平成 10年)  　　大学中退" },
        // A started year counts: four and a half years have a fifth.
        { "4.5-year course left in year 5",
          [](CHistoryData& h) {
              FinalStage(h, 6, OUTCOME_DROPPED_OUT, 5);
              h.Stage(6).nMonths = 54;
          },
          6, 2002, 5, "西暦 2002年(平成 14年)  　　大学中退" },
        { "4.5-year course, year 8 capped to 5",
          [](CHistoryData& h) {
              // 54 months round up to five years, and the exit is 1998 + 5 - 1 = 2002.
              FinalStage(h, 6, OUTCOME_STRUCK_OFF, 8);
              h.Stage(6).nMonths = 54;
          },
          6, 2002, 5, "西暦 2002年(平成 14年)  　　大学除籍" },
        { "master struck off",
          [](CHistoryData& h) { FinalStage(h, 7, OUTCOME_STRUCK_OFF, 1); }, 7, 2002, 1,
          "西暦 2002年(平成 14年)  　　大学院修士除籍" },
    };
    for (const LeaveCase& c : cases) {
        FixedToday today(2019, 4, 7);
        CHistoryData h;
        c.setup(h);
        const std::vector<std::string> lines = SplitLines(h.MakeHistory());
        EXPECT_EQ(h.Stage(c.nStage).nExitYear, c.nExitYear) << c.pszName;
        EXPECT_EQ(h.Stage(c.nStage).nLeaveYear, c.nLeaveYear) << c.pszName;
        // The line shows a blank instead of a month, but the stage still gets March. The era of
        // the line goes by this month.
        EXPECT_EQ(h.Stage(c.nStage).nExitMonth, 3) << c.pszName;
        // Guards the index below: the size is unsigned, and size - 2 would wrap around with fewer
        // than two lines.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], c.pszLastStageLine) << c.pszName;
    }
}

// The expected lines must follow one another without a gap but may stand anywhere in the result. A
// row can therefore also show that a line is missing, by naming the two lines around its place.
struct TextCase
{
    const char* pszName;
    Setup setup;
    std::vector<const char*> expectedLines; // consecutive lines of the result
};

TEST(HistoryDataTest, LineTexts)
{
    // Returns a setup that runs after this call has ended, so the inner lambda has to capture the
    // arguments by value.
    const auto technicalCollegeLeft = [](int nOutcome, int nLeaveYear) {
        return [=](CHistoryData& h) {
            TechnicalCollege(h, 60);
            FinalStage(h, 3, nOutcome, nLeaveYear);
        };
    };
    // Dropping out in year 4 or later adds a line for the first three years, dated March 1998. The
    // rows for year 3 and for being struck off have the leaving line directly after the entry, so
    // there it must not appear.
    const TextCase cases[] = {
        { "technical college left in year 4", technicalCollegeLeft(OUTCOME_DROPPED_OUT, 4),
          { "西暦 1995年(平成  7年) 4月　高専入学", "西暦 1998年(平成 10年) 3月　高等教育課程修了",
            "西暦 1998年(平成 10年)  　　高専中退", "現在の年齢は39歳と96日です。" } },
        { "technical college left in year 3", technicalCollegeLeft(OUTCOME_DROPPED_OUT, 3),
          { "西暦 1995年(平成  7年) 4月　高専入学", "西暦 1997年(平成  9年)  　　高専中退" } },
        { "technical college struck off in year 4", technicalCollegeLeft(OUTCOME_STRUCK_OFF, 4),
          { "西暦 1995年(平成  7年) 4月　高専入学", "西暦 1998年(平成 10年)  　　高専除籍" } },
        // The kind of course names the school, not its length: a 4-year
        // course is a high school, a technical college without its last year
        // stays one.
        { "4-year high school",
          [](CHistoryData& h) {
              h.Stage(3).nMonths = 48;
              FinalStage(h, 3, OUTCOME_COMPLETED, 0);
          },
          { "西暦 1995年(平成  7年) 4月　高校入学", "西暦 1999年(平成 11年) 3月　高校卒業" } },
        { "technical college without its last year",
          [](CHistoryData& h) {
              TechnicalCollege(h, 60 - 12);
              FinalStage(h, 3, OUTCOME_COMPLETED, 0);
          },
          { "西暦 1995年(平成  7年) 4月　高専入学", "西暦 1999年(平成 11年) 3月　高専卒業" } },
        { "technical college without its last year, left in year 4",
          [](CHistoryData& h) {
              // 48 months still have a year 4, so the leave year is not capped and the line for
              // the first three years appears as in the full course.
              TechnicalCollege(h, 60 - 12);
              FinalStage(h, 3, OUTCOME_DROPPED_OUT, 4);
          },
          { "西暦 1995年(平成  7年) 4月　高専入学", "西暦 1998年(平成 10年) 3月　高等教育課程修了",
            "西暦 1998年(平成 10年)  　　高専中退" } },
        { "advanced course without its last year, then the master's course",
          [](CHistoryData& h) {
              // 84 - 12 = 72 months from April 1995 end in March 2001, and the master's course
              // moves one year forward with them.
              TechnicalCollege(h, 84 - 12);
              h.Stage(3).nNextStage = 7;
              FinalStage(h, 7, OUTCOME_COMPLETED, 0);
          },
          { "西暦 2001年(平成 13年) 3月　高専卒業", "西暦 2001年(平成 13年) 4月　大学院入学" } },
        { "transfer into year 3",
          [](CHistoryData& h) {
              // The entry line names the year of study entered, and the course has two years left,
              // up to March 2002.
              WorkedExample(h);
              TechnicalCollege(h, 60);
              h.Stage(3).nTransferYear = 3;
          },
          { "西暦 2000年(平成 12年) 3月　高専卒業", "西暦 2000年(平成 12年) 4月　大学3年編入",
            "西暦 2002年(平成 14年) 3月　大学卒業" } },
        { "final stage only entered", [](CHistoryData& h) { FinalStage(h, 6, OUTCOME_DROPPED_OUT, 0); },
          { "西暦 1998年(平成 10年) 4月　大学入学", "現在の年齢は39歳と96日です。" } },
        { "doctoral course only entered", [](CHistoryData& h) { FinalStage(h, 8, OUTCOME_DROPPED_OUT, 0); },
          { "西暦 2004年(平成 16年) 3月　大学院修士修了", "西暦 2004年(平成 16年) 4月　大学院博士",
            "現在の年齢は39歳と96日です。" } },
        { "doctoral course left", [](CHistoryData& h) { FinalStage(h, 8, OUTCOME_DROPPED_OUT, 2); },
          { "西暦 2004年(平成 16年) 3月　大学院修士修了", "西暦 2005年(平成 17年)  　　大学院博士中退" } },
        { "direct doctoral course completed",
          [](CHistoryData& h) {
              // The university line is followed directly by the doctoral completion, so the entry
              // line is left out here as well.
              h.Stage(6).nNextStage = 8;
              h.Stage(8).nMonths = 48;
          },
          { "西暦 2002年(平成 14年) 3月　大学卒業", "西暦 2006年(平成 18年) 3月　大学院博士修了" } },
        { "master dropped out", [](CHistoryData& h) { FinalStage(h, 7, OUTCOME_DROPPED_OUT, 2); },
          { "西暦 2002年(平成 14年) 4月　大学院入学", "西暦 2003年(平成 15年)  　　大学院修士中退" } },
        { "master only entered", [](CHistoryData& h) { FinalStage(h, 7, OUTCOME_DROPPED_OUT, 0); },
          { "西暦 2002年(平成 14年) 4月　大学院入学", "現在の年齢は39歳と96日です。" } },
        { "first year of Heisei", [](CHistoryData& h) { Born(h, 1976, 4, 2); },
          { "西暦 1983年(昭和 58年) 4月　小学校入学", "西暦 1989年(平成 元年) 3月　小学校卒業" } },
        // Shōwa began on 25 December 1926 and Taishō on 30 July 1912: in
        // those years the month decides.
        { "April 1926 is Taisho 15", [](CHistoryData& h) { Born(h, 1919, 4, 2); },
          { "西暦 1926年(大正 15年) 4月　小学校入学" } },
        { "December 1926 is the first year of Showa",
          [](CHistoryData& h) {
              // Born on 2 April 1919, the child enters in 1926. The month counts as a whole, so a
              // December entry is Showa although the era began late in that month.
              Born(h, 1919, 4, 2);
              h.Stage(1).nEntryMonth = 12;
          },
          { "西暦 1926年(昭和 元年)12月　小学校入学" } },
        { "leaving in 1926 goes by the exit month",
          [](CHistoryData& h) {
              // Leaving in year 1 gives the exit year 1926, and its exit month March still belongs
              // to Taisho.
              Born(h, 1919, 4, 2);
              FinalStage(h, 1, OUTCOME_DROPPED_OUT, 1);
          },
          { "西暦 1926年(大正 15年) 4月　小学校入学", "西暦 1926年(大正 15年)  　　小学校中退" } },
        { "Reiwa 2", [](CHistoryData& h) { Born(h, 2013, 4, 2); }, { "西暦 2020年(令和  2年) 4月　小学校入学" } },
        { "Taisho", [](CHistoryData& h) { Born(h, 1906, 4, 2); }, { "西暦 1913年(大正  2年) 4月　小学校入学" } },
        { "April 1912 is Meiji 45", [](CHistoryData& h) { Born(h, 1905, 4, 2); },
          { "西暦 1912年(明治 45年) 4月　小学校入学" } },
        { "March 1912 is Meiji 45", [](CHistoryData& h) { Born(h, 1899, 4, 2); },
          { "西暦 1912年(明治 45年) 3月　小学校卒業" } },
        { "July 1912 is the first year of Taisho",
          [](CHistoryData& h) {
              // July 1912 counts as Taisho as a whole month, although the era began on the 30th.
              // The June row below is the other side of this limit.
              Born(h, 1905, 4, 2);
              h.Stage(1).nEntryMonth = 7;
          },
          { "西暦 1912年(大正 元年) 7月　小学校入学" } },
        { "September 1912 completion is the first year of Taisho",
          [](CHistoryData& h) {
              // Entry in October 1906 and 72 months put the completion in September 1912.
              Born(h, 1899, 4, 2);
              h.Stage(1).nEntryMonth = 10;
          },
          { "西暦 1912年(大正 元年) 9月　小学校卒業" } },
        { "leaving in 1912 goes by the exit month",
          [](CHistoryData& h) {
              Born(h, 1905, 4, 2);
              FinalStage(h, 1, OUTCOME_STRUCK_OFF, 1);
          },
          { "西暦 1912年(明治 45年)  　　小学校除籍" } },
        { "June 1912 is Meiji 45",
          [](CHistoryData& h) {
              Born(h, 1905, 4, 2);
              h.Stage(1).nEntryMonth = 6;
          },
          { "西暦 1912年(明治 45年) 6月　小学校入学" } },
        { "Meiji", [](CHistoryData& h) { Born(h, 1900, 1, 1); }, { "西暦 1906年(明治 39年) 4月　小学校入学" } },
        { "October 2019 is Reiwa 1",
          [](CHistoryData& h) {
              // High school ends in March 2019 and university starts in October, so two lines of
              // the same year fall into different eras. The first year of Reiwa is written without
              // the space that the other eras have before 元年.
              Born(h, 2001, 1, 1);
              WorkedExample(h);
              h.Stage(6).nEntryMonth = 10;
          },
          { "西暦 2019年(平成 31年) 3月　高校卒業", "西暦 2019年(令和元年)10月　大学入学" } },
        { "April 2019 is Heisei 31",
          [](CHistoryData& h) {
              Born(h, 2001, 1, 1);
              WorkedExample(h);
          },
          { "西暦 2019年(平成 31年) 4月　大学入学" } },
        { "September 2019 completion is Reiwa 1",
          [](CHistoryData& h) {
              // Born in 1997, the student enters university in April 2015, and 54 months end in
              // September 2019.
              Born(h, 1997, 1, 1);
              WorkedExample(h);
              h.Stage(6).nMonths = 54;
          },
          { "西暦 2019年(令和元年) 9月　大学卒業" } },
        { "March 2019 completion is Heisei 31",
          [](CHistoryData& h) {
              Born(h, 1997, 1, 1);
              WorkedExample(h);
          },
          { "西暦 2019年(平成 31年) 3月　大学卒業" } },
        { "leaving in 2019 keeps Heisei 31",
          [](CHistoryData& h) {
              // The repeated year raises the cap to 5, so the exit is 2015 + 5 - 1 = 2019; without
              // it the cap would be 4 and the exit 2018. The exit month March keeps the line in
              // Heisei.
              Born(h, 1997, 1, 1);
              FinalStage(h, 6, OUTCOME_DROPPED_OUT, 5);
              h.Stage(6).nRepeatYears = 1;
          },
          { "西暦 2019年(平成 31年)  　　大学中退" } },
    };
    for (const TextCase& c : cases) {
        const std::vector<std::string> lines = SplitLines(Calculate(c.setup));
        bool bFound = false;
        // Tries each start position until one matches. The sum is compared instead of a
        // difference, which would wrap around when the result has fewer lines than expected.
        for (size_t first = 0; first + c.expectedLines.size() <= lines.size() && !bFound; ++first) {
            bFound = true;
            for (size_t i = 0; i < c.expectedLines.size(); ++i)
                bFound = bFound && lines[first + i] == c.expectedLines[i];
        }
        EXPECT_TRUE(bFound) << c.pszName;
    }
}

TEST(HistoryDataTest, AgeSuffixOnlyOnTheLastLineOfAPart)
{
    // Leaving in year 4 closes the stage with two lines, the one for the first three years and the
    // one for leaving. The age on 31 March 1998, 18, stands on the second alone.
    const std::vector<std::string> lines = SplitLines(Calculate(
        [](CHistoryData& h) {
            TechnicalCollege(h, 60);
            FinalStage(h, 3, OUTCOME_DROPPED_OUT, 4);
        },
        1));
    EXPECT_TRUE(Contains(lines, "西暦 1998年(平成 10年) 3月　高等教育課程修了"));
    EXPECT_TRUE(Contains(lines, "西暦 1998年(平成 10年)  　　高専中退(18歳)"));
}

TEST(HistoryDataTest, AgesAtEntryAndLeaving)
{
    struct Case
    {
        int nBirthMonth, nBirthDay;
        const char* pszEntry;
        const char* pszExit;
    };
    // With a birthday on 1 April the child turns 6 on the day of entry but is still 11 on 31 March
    // 1992, one day before turning 12. With 2 April the entry is a year later, one day before the
    // 7th birthday.
    const Case cases[] = {
        // Entry age on the 1st of the month, leaving age on the 31st.
        { 4, 1, "西暦 1986年(昭和 61年) 4月　小学校入学(6歳)", "西暦 1992年(平成  4年) 3月　小学校卒業(11歳)" },
        { 4, 2, "西暦 1987年(昭和 62年) 4月　小学校入学(6歳)", "西暦 1993年(平成  5年) 3月　小学校卒業(12歳)" },
        { 3, 31, "西暦 1986年(昭和 61年) 4月　小学校入学(6歳)", "西暦 1992年(平成  4年) 3月　小学校卒業(12歳)" },
        { 2, 29, "西暦 1986年(昭和 61年) 4月　小学校入学(6歳)", "西暦 1992年(平成  4年) 3月　小学校卒業(12歳)" },
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = SplitLines(Calculate(
            [&](CHistoryData& h) {
                Born(h, 1980, c.nBirthMonth, c.nBirthDay);
                FinalStage(h, 1, OUTCOME_COMPLETED, 0);
            },
            1));
        // Entry, completion and the present age.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], c.pszEntry);
        EXPECT_EQ(lines[1], c.pszExit);
    }
}

TEST(HistoryDataTest, AgeAt)
{
    // The age is the difference of the years, less one before the birthday in that year; the
    // birthday itself counts as reached.
    CHistoryData h;
    Born(h, 1980, 4, 15);
    EXPECT_EQ(h.AgeAt(2000, 4, 15), 20);
    EXPECT_EQ(h.AgeAt(2000, 4, 14), 19);
    EXPECT_EQ(h.AgeAt(2000, 3, 31), 19);
    EXPECT_EQ(h.AgeAt(2000, 5, 1), 20);
    // The smallest int has no literal of its own, hence the subtraction. The real difference does
    // not fit into an int, and the age stops at the largest one. AgeAt takes this year although
    // MakeHistory would refuse it.
    Born(h, -2147483647 - 1, 1, 1);
    EXPECT_EQ(h.AgeAt(2147483647, 12, 31), 2147483647);
}

struct CurrentAgeCase
{
    int nBirthYear, nBirthMonth, nBirthDay;
    int nYear, nMonth, nDay;
    const char* pszSentence;
};

TEST(HistoryDataTest, CurrentAge)
{
    // The days run from the last birthday: 1 January to 7 April 2019 is 31 + 28 + 31 + 6 = 96.
    // They reach 365 when a 29 February lies in between, as from 1 March 2019 to 29 February 2020.
    const CurrentAgeCase cases[] = {
        { 1980, 1, 1, 2019, 4, 7, "現在の年齢は39歳と96日です。" },
        { 1980, 4, 7, 2019, 4, 7, "現在の年齢は39歳と0日です。" },
        { 1980, 4, 8, 2019, 4, 7, "現在の年齢は38歳と364日です。" },
        { 1980, 3, 1, 2020, 2, 29, "現在の年齢は39歳と365日です。" },
        // February 29 birthdays: the anniversary of a common year is March 1.
        { 1980, 2, 29, 2019, 2, 28, "現在の年齢は38歳と364日です。" },
        { 1980, 2, 29, 2019, 3, 1, "現在の年齢は39歳と0日です。" },
        { 1980, 2, 29, 2020, 2, 29, "現在の年齢は40歳と0日です。" },
        // The first and the last birth date taken.
        { 1868, 1, 1, 2019, 4, 7, "現在の年齢は151歳と96日です。" },
        { 2019, 4, 7, 2019, 4, 7, "現在の年齢は0歳と0日です。" },
        // Beyond 2038, where a 32-bit time_t ends.
        { 1980, 1, 1, 2040, 4, 7, "現在の年齢は60歳と97日です。" },
    };
    for (const CurrentAgeCase& c : cases) {
        FixedToday today(c.nYear, c.nMonth, c.nDay);
        CHistoryData h;
        Born(h, c.nBirthYear, c.nBirthMonth, c.nBirthDay);
        CString strAge;
        // Needs just the birth date and today's date, so no MakeHistory comes first.
        h.GetCurrentAge(strAge);
        EXPECT_EQ(strAge, CString(c.pszSentence)) << c.nBirthYear << "-" << c.nBirthMonth << "-" << c.nBirthDay;
    }
}

// The days since the last birthday are calendar days, also where the span
// holds the start or the end of summer time.
TEST(HistoryDataTest, CurrentAgeInZonesWithSummerTime)
{
#ifdef _WIN32
    GTEST_SKIP() << "zone names are read by the C library of the Linux build only";
#else
    struct Case
    {
        const char* pszZone;
        int nBirthMonth, nBirthDay;
        int nYear, nMonth, nDay;
        const char* pszSentence;
    };
    // The spans hold a day of 23 or 25 hours. Dividing the elapsed seconds by 86400 would fail
    // where an hour is lost: New York would have 96 days less one hour, which truncates to 95.
    const Case cases[] = {
        { "America/New_York", 1, 1, 2019, 4, 7, "現在の年齢は39歳と96日です。" },  // summer time from March 10
        { "Europe/Berlin", 1, 1, 2019, 4, 7, "現在の年齢は39歳と96日です。" },     // from March 31
        { "Europe/Berlin", 10, 1, 2019, 11, 1, "現在の年齢は39歳と31日です。" },   // until October 27
        { "Australia/Sydney", 10, 1, 2019, 10, 10, "現在の年齢は39歳と9日です。" }, // from October 6
        { "Australia/Sydney", 4, 1, 2019, 4, 10, "現在の年齢は39歳と9日です。" },  // until April 7
    };
    const char* pszSavedZone = std::getenv("TZ");
    // Copied because setenv may overwrite the string that getenv points to. The pointer itself is
    // kept to tell an unset variable from an empty one.
    const std::string strSavedZone = pszSavedZone ? pszSavedZone : "";
    for (const Case& c : cases) {
        setenv("TZ", c.pszZone, 1);
        // Makes the C library take over the new TZ before a local time is worked out.
        tzset();
        // In UTC the days all have 24 hours, and the rows would pass without having tested summer
        // time.
        ASSERT_TRUE(HasSummerTime()) << c.pszZone << ": without the zone's data (tzdata) the C library uses UTC";
        FixedToday today(c.nYear, c.nMonth, c.nDay);
        CHistoryData h;
        Born(h, 1980, c.nBirthMonth, c.nBirthDay);
        CString strAge;
        h.GetCurrentAge(strAge);
        EXPECT_EQ(strAge, CString(c.pszSentence)) << c.pszZone << " " << c.nMonth << "-" << c.nDay;
    }
    if (pszSavedZone)
        setenv("TZ", strSavedZone.c_str(), 1);
    else
        unsetenv("TZ");
    // Puts the saved zone into force again for the tests that follow in this process.
    tzset();
#endif
}

// A birth date that does not exist, lies before the era table or after today
// is refused with the framework's date exception, and the model is left as
// it was.
TEST(HistoryDataTest, ImpossibleBirthDatesAreRefused)
{
    // Months and days out of range, days the month does not have, and the limits of the range:
    // 1900 is no leap year, 8 April 2019 is tomorrow, and 31 December 1867 is the day before the
    // first date taken. The extreme values must not overflow on the way.
    const int dates[][3] = {
        { 1980, 13, 1 },  { 1980, 0, 1 },   { 1980, -1, 1 }, { 1980, 1, 0 },    { 1980, 1, 32 },
        { 1980, 2, 30 },  { 1981, 2, 29 },  { 1900, 2, 29 }, { 1980, 4, 31 },   { 1980, 11, 31 },
        { 2019, 4, 8 },   { 2030, 1, 1 },   { 1867, 12, 31 }, { 0, 1, 1 },      { 2147483647, 2147483647, 2147483647 },
        { -2147483647 - 1, 1, 1 }, { 2147483647, 1, 1 },
    };
    for (const auto& date : dates) {
        FixedToday today(2019, 4, 7);
        CHistoryData h;
        // A successful calculation first, so that there is a text and a list of lines that the
        // refused one could damage.
        h.MakeHistory();
        const CString strBefore = h.m_strHistoryText;
        const CString strLinesBefore = HistoryText(h.m_lines, h.m_presentAge);
        Born(h, date[0], date[1], date[2]);
        try {
            h.MakeHistory();
            // Records the failure without leaving the test, so the remaining dates are still
            // tried.
            ADD_FAILURE() << date[0] << "-" << date[1] << "-" << date[2] << " was accepted";
        } catch (const COleException& e) {
            EXPECT_EQ(e.m_sc, E_FAIL);
        }
        EXPECT_EQ(h.m_strHistoryText, strBefore);
        // The stored lines and the present age are kept apart from the finished text, so they are
        // compared too, turned into text again.
        EXPECT_EQ(HistoryText(h.m_lines, h.m_presentAge), strLinesBefore);
    }
}

TEST(HistoryDataTest, LinksThatDoNotMoveForwardEndTheWalk)
{
    struct Case
    {
        int nStage, nNextStage;
        size_t nLines;
    };
    // A link is followed if it leads to a later stage that exists. Back to 2, to itself, past
    // stage 8 or to -1 ends the path there, and the stage still gets its closing line: three
    // stages give 3 * 2 + 1 = 7 lines, two give 5.
    const Case cases[] = { { 3, 2, 7u }, { 3, 3, 7u }, { 2, 9, 5u }, { 2, -1, 5u } };
    for (const Case& c : cases) {
        FixedToday today(2019, 4, 7);
        CHistoryData h;
        h.Stage(c.nStage).nNextStage = c.nNextStage;
        EXPECT_EQ(SplitLines(h.MakeHistory()).size(), c.nLines) << c.nStage << "->" << c.nNextStage;
    }
}

// The eras in force on some day of a year, as the converter lists them.
TEST(HistoryLinesTest, ErasOfYear)
{
    // A year in which the era changed gives both eras, the older one first; unlike in the history
    // lines no month decides between them. Years before 1868 give none, and the last era goes on
    // without an end: 9999 - 2018 = 7981.
    const struct
    {
        int nYear;
        std::string strEras;
    } cases[] = {
        { 1867, "" },          { 1868, "明治1" },       { 1911, "明治44" },        { 1912, "明治45 大正1" },
        { 1925, "大正14" },    { 1926, "大正15 昭和1" }, { 1988, "昭和63" },        { 1989, "昭和64 平成1" },
        { 2018, "平成30" },    { 2019, "平成31 令和1" }, { 2020, "令和2" },         { 9999, "令和7981" },
        { 0, "" },             { -5, "" },
    };
    for (const auto& c : cases) {
        HistoryLines::EraYear eras[2];
        // The return value tells how many entries were filled, and the loop reads no further than
        // that.
        const int nCount = HistoryLines::ErasOfYear(c.nYear, eras);
        std::string strEras;
        for (int i = 0; i < nCount; ++i)
            strEras += (i ? " " : "") + std::string(eras[i].pszName) + std::to_string(eras[i].nYear);
        EXPECT_EQ(strEras, c.strEras) << c.nYear;
    }
}
