// The résumé form's rows from the history's records: calendars, names,
// 見込み, where the column starts, and its CSV.
#include "ResumeForm.h"

#include "ResultFormat.h"

#include <gtest/gtest.h>

namespace {

// Builds a record by aggregate initialisation, so the arguments must keep the order of
// HistoryLine's members. The last two members are fixed at false and 0 because no test here varies
// them.
HistoryLine Line(int nYear, LPCSTR pszEra, int nEraYear, int nMonth, int nStage, int nEvent, LPCSTR pszEvent)
{
    return { nYear, pszEra, nEraYear, nMonth, nStage, nEvent, pszEvent, false, 0 };
}

// Feeds hand-made records straight into MakeResumeRows. Only the lines and the technical-college
// flag of the result are filled in, so tests through this helper depend on neither the calculation
// nor the option parsing.
std::vector<ResumeRow> Rows(const std::vector<HistoryLine>& lines, const CalendarDay& today,
                            const ResumeSettings& settings, bool bTechnicalCollege = false)
{
    CalculationResult result;
    result.lines = lines;
    result.bTechnicalCollege = bTechnicalCollege;
    std::vector<ResumeRow> rows;
    MakeResumeRows(result, today, settings, rows);
    return rows;
}

// Drops the year and month, for tests where only the wording and the order of rows matter.
std::vector<std::string> Texts(const std::vector<ResumeRow>& rows)
{
    std::vector<std::string> texts;
    for (const ResumeRow& row : rows)
        texts.push_back(row.strText.GetString());
    return texts;
}

// Each row as "YEAR MONTH TEXT", for tables that check all three.
std::vector<std::string> Written(const std::vector<ResumeRow>& rows)
{
    std::vector<std::string> written;
    for (const ResumeRow& row : rows)
        written.push_back(std::string(row.strYear) + " " + row.strMonth.GetString() + " " + row.strText.GetString());
    return written;
}

// Starts the column at its earliest point, so that a lone elementary or junior high school record
// still gives a row and is not cut off by a later start.
ResumeSettings FromElementary()
{
    ResumeSettings settings;
    settings.nFrom = RESUME_FROM_ELEMENTARY;
    return settings;
}

// A fixed day keeps the expected rows independent of the clock. It lies between April 2026 and
// March 2027, so a graduation in March 2027 is still ahead while an entry in April 2026 is already
// past.
const CalendarDay kToday = { 2026, 12, 15 };

// One record with its year as written in each calendar. The month has a single field because it
// must come out the same in both.
struct EraCase
{
    HistoryLine line;
    const char* pszWestern;
    const char* pszJapanese;
    const char* pszMonth;
};

TEST(ResumeFormTest, YearInEitherCalendarAcrossTheEraChanges)
{
    // The era is taken from the record and not worked out from the date: the first two cases share
    // January 1989 and differ only in the era they carry, giving 昭和64 and 平成元. An era's first year
    // is written 元, later ones as numbers. Month 0 means the month is not known and leaves the
    // month column empty.
    const EraCase cases[] = {
        { Line(1989, "昭和", 64, 1, STAGE_ELEMENTARY, EVENT_ENTRY, "小学校入学"), "1989", "昭和64", "1" },
        { Line(1989, "平成", 1, 1, STAGE_ELEMENTARY, EVENT_ENTRY, "小学校入学"), "1989", "平成元", "1" },
        { Line(1989, "平成", 1, 4, STAGE_ELEMENTARY, EVENT_ENTRY, "小学校入学"), "1989", "平成元", "4" },
        { Line(2019, "平成", 31, 4, STAGE_UNIVERSITY, EVENT_ENTRY, "大学入学"), "2019", "平成31", "4" },
        { Line(2019, "令和", 1, 5, STAGE_UNIVERSITY, EVENT_ENTRY, "大学入学"), "2019", "令和元", "5" },
        { Line(2019, "令和", 1, 0, STAGE_UNIVERSITY, EVENT_DROPOUT, "大学中退"), "2019", "令和元", "" },
        { Line(2020, "令和", 2, 3, STAGE_HIGH_SCHOOL, EVENT_GRADUATION, "高校卒業"), "2020", "令和2", "3" },
        { Line(1926, "昭和", 1, 12, STAGE_ELEMENTARY, EVENT_ENTRY, "小学校入学"), "1926", "昭和元", "12" },
    };
    for (const EraCase& c : cases) {
        ResumeSettings settings = FromElementary();
        const std::vector<ResumeRow> western = Rows({ c.line }, kToday, settings);
        // Only the calendar changes between the two calls, so a difference between the two sets of
        // rows can come from nothing else.
        settings.nCalendar = RESUME_CALENDAR_JAPANESE;
        const std::vector<ResumeRow> japanese = Rows({ c.line }, kToday, settings);
        // The size is asserted, not just expected, because the lines below index the first row and
        // would read past the end of an empty vector.
        ASSERT_EQ(western.size(), 1u);
        ASSERT_EQ(japanese.size(), 1u);
        EXPECT_EQ(western[0].strYear, c.pszWestern);
        EXPECT_EQ(japanese[0].strYear, c.pszJapanese) << c.pszWestern;
        EXPECT_EQ(western[0].strMonth, c.pszMonth);
        EXPECT_EQ(japanese[0].strMonth, c.pszMonth);
    }
}

// The flag is needed beside the record because a technical college shares STAGE_HIGH_SCHOOL with
// the ordinary high school; the stage alone cannot tell 高等学校 from 高等専門学校.
struct KindCase
{
    HistoryLine line;
    bool bTechnicalCollege;
    const char* pszText;
};

// Guides never abbreviate: an unnamed school is written as its kind in full.
TEST(ResumeFormTest, AnUnnamedSchoolIsItsKindInFull)
{
    const KindCase cases[] = {
        { Line(1986, "昭和", 61, 4, STAGE_ELEMENTARY, EVENT_ENTRY, "小学校入学"), false, "小学校　入学" },
        { Line(1995, "平成", 7, 3, STAGE_JUNIOR_HIGH, EVENT_GRADUATION, "中学校卒業"), false, "中学校　卒業" },
        { Line(1995, "平成", 7, 4, STAGE_HIGH_SCHOOL, EVENT_ENTRY, "高校入学"), false, "高等学校　入学" },
        { Line(1998, "平成", 10, 3, STAGE_HIGH_SCHOOL, EVENT_GRADUATION, "高校卒業"), false, "高等学校　卒業" },
        { Line(1995, "平成", 7, 4, STAGE_HIGH_SCHOOL, EVENT_ENTRY, "高専入学"), true, "高等専門学校　入学" },
        { Line(2000, "平成", 12, 3, STAGE_HIGH_SCHOOL, EVENT_GRADUATION, "高専卒業"), true, "高等専門学校　卒業" },
        { Line(2000, "平成", 12, 3, STAGE_JUNIOR_COLLEGE, EVENT_GRADUATION, "短大卒業"), false, "短期大学　卒業" },
        { Line(2000, "平成", 12, 3, STAGE_VOCATIONAL, EVENT_GRADUATION, "専門学校卒業"), false, "専門学校　卒業" },
        { Line(2000, "平成", 12, 4, STAGE_UNIVERSITY, EVENT_TRANSFER_ENTRY, "大学3年編入"), false, "大学　3年次編入学" },
        { Line(2001, "平成", 13, 0, STAGE_UNIVERSITY, EVENT_DROPOUT, "大学中退"), false, "大学　中途退学" },
        { Line(2001, "平成", 13, 0, STAGE_UNIVERSITY, EVENT_STRUCK_OFF, "大学除籍"), false, "大学　除籍" },
        { Line(2002, "平成", 14, 4, STAGE_MASTER, EVENT_ENTRY, "大学院入学"), false, "大学院　修士課程　入学" },
        { Line(2004, "平成", 16, 3, STAGE_MASTER, EVENT_COMPLETION, "大学院修士修了"), false, "大学院　修士課程　修了" },
        { Line(2004, "平成", 16, 4, STAGE_DOCTOR, EVENT_ENTRY, "大学院博士"), false, "大学院　博士課程　入学" },
    };
    // One record must give exactly one row. Comparing whole vectors makes a surplus row fail as
    // well as a wrong text.
    for (const KindCase& c : cases)
        EXPECT_EQ(Texts(Rows({ c.line }, kToday, FromElementary(), c.bTechnicalCollege)),
                  std::vector<std::string>{ c.pszText })
            << c.line.strEvent.GetString();
}

// University from April 2023, then the master's course.
const std::vector<HistoryLine> kStudent = {
    Line(2023, "令和", 5, 4, STAGE_UNIVERSITY, EVENT_ENTRY, "大学入学"),
    Line(2027, "令和", 9, 3, STAGE_UNIVERSITY, EVENT_GRADUATION, "大学卒業"),
    Line(2027, "令和", 9, 4, STAGE_MASTER, EVENT_ENTRY, "大学院入学"),
    Line(2029, "令和", 11, 3, STAGE_MASTER, EVENT_COMPLETION, "大学院修士修了"),
};

// The records stay the same in each case; only the day and the 在学中 choice vary, so the table shows
// how the same history reads as time passes.
struct ExpectedCase
{
    CalendarDay today;
    bool bInSchool;
    std::vector<std::string> rows;
};

TEST(ResumeFormTest, WhatLiesAheadIsExpectedOrInSchoolAndNothingFollowsIt)
{
    // A graduation counts as done only when its month is over: on 2027-03-31 the row of March 2027
    // is still 卒業見込み, and a day later it is 卒業. An entry counts from the start of its month, so on
    // 2027-04-01 the master's entry of April 2027 is written plainly. The first exit still ahead
    // closes the list, which is why the master's course is missing while the university's
    // graduation is only expected.
    const ExpectedCase cases[] = {
        { { 2023, 5, 1 }, false, { "2023 4 大学　入学", "2027 3 大学　卒業見込み" } },   // first year
        { { 2026, 12, 15 }, false, { "2023 4 大学　入学", "2027 3 大学　卒業見込み" } }, // last year
        { { 2027, 3, 31 }, false, { "2023 4 大学　入学", "2027 3 大学　卒業見込み" } },  // the month itself
        { { 2027, 4, 1 }, false,
          { "2023 4 大学　入学", "2027 3 大学　卒業", "2027 4 大学院　修士課程　入学",
            "2029 3 大学院　修士課程　修了見込み" } },
        { { 2029, 4, 1 }, false,
          { "2023 4 大学　入学", "2027 3 大学　卒業", "2027 4 大学院　修士課程　入学",
            "2029 3 大学院　修士課程　修了" } },
        // 在学中 in place of 見込み, without a date; nothing changes once done.
        { { 2024, 5, 1 }, true, { "2023 4 大学　入学", "  大学　在学中" } },
        { { 2029, 4, 1 }, true,
          { "2023 4 大学　入学", "2027 3 大学　卒業", "2027 4 大学院　修士課程　入学",
            "2029 3 大学院　修士課程　修了" } },
    };
    for (const ExpectedCase& c : cases) {
        ResumeSettings settings;
        settings.bInSchool = c.bInSchool;
        EXPECT_EQ(Written(Rows(kStudent, c.today, settings)), c.rows) << c.today.nYear << "-" << c.today.nMonth;
    }
}

TEST(ResumeFormTest, ANamedSchoolIsExpectedUnderItsName)
{
    ResumeSettings settings;
    // The names are stored from index 0 while the stages count from 1, hence the subtraction.
    // Forgetting it would give the name to the next level.
    settings.strSchools[STAGE_UNIVERSITY - 1] = "○○大学　経済学部";
    settings.strSchools[STAGE_MASTER - 1] = "○○大学大学院　経済学研究科";
    // In January 2028 the university is finished and the master's course is under way, so only the
    // last row gets 見込み. The name stands in for the whole kind, course included: 修士課程 does not
    // appear once the graduate school is named.
    const std::vector<std::string> expected = { "○○大学　経済学部　入学", "○○大学　経済学部　卒業",
                                                "○○大学大学院　経済学研究科　入学",
                                                "○○大学大学院　経済学研究科　修了見込み" };
    EXPECT_EQ(Texts(Rows(kStudent, { 2028, 1, 1 }, settings)), expected);
}

// nSchool is already the index into strSchools, so the cases subtract 1 from the stage themselves.
struct NameCase
{
    HistoryLine line;
    int nSchool;
    const char* pszName;
    const char* pszText;
};

TEST(ResumeFormTest, ANamedSchoolsRowsSayWhatHappenedThere)
{
    // The name replaces only the kind; the wording of the event stays as it is for an unnamed
    // school. The last case gives an empty name, which counts as no name and falls back to 高等学校.
    const NameCase cases[] = {
        { Line(1996, "平成", 8, 4, STAGE_HIGH_SCHOOL, EVENT_ENTRY, "高校入学"), STAGE_HIGH_SCHOOL - 1,
          "東京都立○○高等学校", "東京都立○○高等学校　入学" },
        { Line(1999, "平成", 11, 3, STAGE_HIGH_SCHOOL, EVENT_GRADUATION, "高校卒業"), STAGE_HIGH_SCHOOL - 1,
          "東京都立○○高等学校", "東京都立○○高等学校　卒業" },
        { Line(2001, "平成", 13, 0, STAGE_UNIVERSITY, EVENT_DROPOUT, "大学中退"), STAGE_UNIVERSITY - 1,
          "○○大学　経済学部　経済学科", "○○大学　経済学部　経済学科　中途退学" },
        { Line(2001, "平成", 13, 0, STAGE_UNIVERSITY, EVENT_STRUCK_OFF, "大学除籍"), STAGE_UNIVERSITY - 1, "○○大学",
          "○○大学　除籍" },
        { Line(2001, "平成", 13, 4, STAGE_UNIVERSITY, EVENT_TRANSFER_ENTRY, "大学3年編入"), STAGE_UNIVERSITY - 1,
          "○○大学", "○○大学　3年次編入学" },
        { Line(2006, "平成", 18, 4, STAGE_DOCTOR, EVENT_ENTRY, "大学院博士"), STAGE_DOCTOR - 1,
          "○○大学大学院　博士課程", "○○大学大学院　博士課程　入学" },
        { Line(1999, "平成", 11, 3, STAGE_HIGH_SCHOOL, EVENT_GRADUATION, "高校卒業"), STAGE_HIGH_SCHOOL - 1, "",
          "高等学校　卒業" },
    };
    for (const NameCase& c : cases) {
        ResumeSettings settings;
        settings.strSchools[c.nSchool] = c.pszName;
        EXPECT_EQ(Texts(Rows({ c.line }, kToday, settings)), std::vector<std::string>{ c.pszText });
    }
}

// The names given to the two graduate levels, and the text expected for the entry into the
// doctoral course.
struct DoctorNameCase
{
    const char* pszMaster;
    const char* pszDoctor;
    const char* pszEntry;
};

// 進学 within one graduate school; 入学 when the doctoral course is named as
// another school.
TEST(ResumeFormTest, TheDoctoralCourseAfterTheMastersIsGoneOnToAtTheSameSchool)
{
    const std::vector<HistoryLine> lines = {
        Line(2004, "平成", 16, 4, STAGE_MASTER, EVENT_ENTRY, "大学院入学"),
        Line(2006, "平成", 18, 3, STAGE_MASTER, EVENT_COMPLETION, "大学院修士修了"),
        Line(2006, "平成", 18, 4, STAGE_DOCTOR, EVENT_ENTRY, "大学院博士"),
    };
    // The names need not be equal to count as one school: 博士前期課程 and 博士後期課程 of the same graduate
    // school still give 進学. An empty doctoral name also counts as the same school, even when the
    // master's course is named. Only the last case, with △△ against ○○, gives 入学.
    const DoctorNameCase cases[] = {
        { "○○大学大学院　博士前期課程", "○○大学大学院　博士後期課程", "○○大学大学院　博士後期課程　進学" },
        { "", "", "大学院　博士課程　進学" },
        { "○○大学大学院　理学研究科", "", "大学院　博士課程　進学" },
        { "○○大学大学院　理学研究科", "△△大学大学院　理学研究科", "△△大学大学院　理学研究科　入学" },
    };
    for (const DoctorNameCase& c : cases) {
        ResumeSettings settings;
        settings.strSchools[STAGE_MASTER - 1] = c.pszMaster;
        settings.strSchools[STAGE_DOCTOR - 1] = c.pszDoctor;
        // The doctoral entry is the last of the three records, so the last row is the one to
        // compare; the master's rows before it are not checked here.
        EXPECT_EQ(Texts(Rows(lines, kToday, settings)).back(), c.pszEntry) << c.pszDoctor;
    }
}

TEST(ResumeFormTest, TheHeadingComesFirstWhenChosen)
{
    for (bool bHeading : { false, true }) {
        ResumeSettings settings;
        settings.bHeading = bHeading;
        settings.nFrom = RESUME_FROM_LAST_SCHOOL;
        // By 2030 the master's course is finished and is the last school, which leaves its entry
        // and its completion. The heading adds a third row in front, with year and month empty.
        const std::vector<ResumeRow> rows = Rows(kStudent, { 2030, 1, 1 }, settings);
        ASSERT_EQ(rows.size(), bHeading ? 3u : 2u);
        EXPECT_EQ(rows.front().strText, bHeading ? "学歴" : "大学院　修士課程　入学");
        EXPECT_EQ(rows.front().strYear, bHeading ? "" : "2027");
        EXPECT_EQ(rows.front().strMonth, bHeading ? "" : "4");
    }
}

// Options go in as pairs of name and value, in the order they would be given. An nSchool of 0
// means that the case has no school name to check.
struct SettingsCase
{
    std::vector<std::pair<const char*, const char*>> options;
    bool bValid;
    int nCalendar;
    int nFrom;
    int nSchool; // SCHOOL_* + 1
    const char* pszName;
};

TEST(ResumeFormTest, OptionsAreReadOrRefusedByName)
{
    // Brings both sets of constants to one scale. The stages already count from 1, while
    // SCHOOL_TECHNICAL_COLLEGE is an index and needs 1 added; that leaves 0 free to mean no
    // school.
    const int HIGH_SCHOOL = STAGE_HIGH_SCHOOL, TECHNICAL_COLLEGE = SCHOOL_TECHNICAL_COLLEGE + 1;
    // A bare 0 for the calendar is the default, which the first case shows to be the western one.
    // In a school name a comma is kept, a tab becomes a space, and the later of two names for one
    // level wins. The refused cases cover unknown names, a missing "=" or a blank text after it,
    // month 13, a leave of 0 months or without a start month, a row dated by era, and a month of
    // leaving given with 卒業.
    const SettingsCase cases[] = {
        { {}, true, RESUME_CALENDAR_WESTERN, RESUME_FROM_JUNIOR_HIGH_EXIT, 0, "" },
        { { { "--calendar", "和暦" }, { "--from", "中学校卒業" } },
          true, RESUME_CALENDAR_JAPANESE, RESUME_FROM_JUNIOR_HIGH_EXIT, 0, "" },
        // The starts by their names, the short ones of before included.
        { { { "--from", "小学校" } }, true, 0, RESUME_FROM_ELEMENTARY, 0, "" },
        { { { "--from", "小学校から" } }, true, 0, RESUME_FROM_ELEMENTARY, 0, "" },
        { { { "--from", "高校" } }, true, 0, RESUME_FROM_HIGH_SCHOOL, 0, "" },
        { { { "--from", "高校入学から" } }, true, 0, RESUME_FROM_HIGH_SCHOOL, 0, "" },
        { { { "--from", "高校卒業から" } }, true, 0, RESUME_FROM_HIGH_SCHOOL_EXIT, 0, "" },
        { { { "--from", "最終学歴の一つ前から" } }, true, 0, RESUME_FROM_SCHOOL_BEFORE_LAST, 0, "" },
        { { { "--from", "最終学歴から" } }, true, 0, RESUME_FROM_LAST_SCHOOL, 0, "" },
        { { { "--from", "最終学歴" }, { "--school", "高校=東京都立○○高等学校" } },
          true, RESUME_CALENDAR_WESTERN, RESUME_FROM_LAST_SCHOOL, HIGH_SCHOOL, "東京都立○○高等学校" },
        // 高専 is a level of its own for names.
        { { { "--school", "高専=○○工業高等専門学校" } }, true, 0, RESUME_FROM_JUNIOR_HIGH_EXIT, TECHNICAL_COLLEGE,
          "○○工業高等専門学校" },
        { { { "--school", "修士課程=○○大学大学院" } }, true, 0, RESUME_FROM_JUNIOR_HIGH_EXIT, STAGE_MASTER,
          "○○大学大学院" },
        { { { "--school", "博士=○○大学大学院" } }, true, 0, RESUME_FROM_JUNIOR_HIGH_EXIT, STAGE_DOCTOR,
          "○○大学大学院" },
        { { { "--school", "大学=Ａ大学,経済学部" } }, true, 0, RESUME_FROM_JUNIOR_HIGH_EXIT, STAGE_UNIVERSITY,
          "Ａ大学,経済学部" },
        { { { "--school", "大学=旧名\t新名" } }, true, 0, RESUME_FROM_JUNIOR_HIGH_EXIT, STAGE_UNIVERSITY, "旧名 新名" },
        // Full-width spaces around a name are no part of it.
        { { { "--school", "大学=　○○大学　経済学部　" } }, true, 0, RESUME_FROM_JUNIOR_HIGH_EXIT, STAGE_UNIVERSITY,
          "○○大学　経済学部" },
        { { { "--school", "大学=Ａ大学" }, { "--school", "大学=Ｂ大学" } }, true, 0, RESUME_FROM_JUNIOR_HIGH_EXIT,
          STAGE_UNIVERSITY, "Ｂ大学" },
        { { { "--calendar", "旧暦" } }, false, 0, 0, 0, "" },
        { { { "--from", "大学" } }, false, 0, 0, 0, "" },
        { { { "--school", "東京都立○○高等学校" } }, false, 0, 0, 0, "" },
        { { { "--school", "幼稚園=○○幼稚園" } }, false, 0, 0, 0, "" },
        { { { "--outcome", "3年目に中退" }, { "--left", "2017-13" } }, false, 0, 0, 0, "" },
        { { { "--outcome", "卒業" }, { "--left", "2017-9" } }, false, 0, 0, 0, "" },
        { { { "--leave", "大学=12@2021" } }, false, 0, 0, 0, "" },
        { { { "--leave", "大学=0@2021-4" } }, false, 0, 0, 0, "" },
        { { { "--leave-reason", "留学" } }, false, 0, 0, 0, "" },
        { { { "--row", "2019-9" } }, false, 0, 0, 0, "" },
        { { { "--row", "2019-9=　" } }, false, 0, 0, 0, "" },
        { { { "--row", "令和元年=留学" } }, false, 0, 0, 0, "" },
    };
    for (const SettingsCase& c : cases) {
        // New for each case, so that options taken for one case cannot reach the next.
        RequestTexts texts;
        for (const auto& [pszName, pszValue] : c.options)
            TakeRequestOption(pszName, pszValue, texts);
        ResumeSettings settings;
        CString strError;
        // The last value labels the case in failure messages. The first case has no options, and
        // calling back() on an empty vector is undefined.
        const std::string strCase = c.options.empty() ? "" : c.options.back().second;
        ASSERT_EQ(BuildResumeSettings(texts, settings, strError), c.bValid) << strCase;
        if (!c.bValid) {
            // rfind with position 0 tests for a prefix: the message has to start with the name of
            // the option refused. Where a case gives two options, it is the last one that must be
            // named, so --left is blamed and not --outcome.
            EXPECT_EQ(std::string(strError.GetString()).rfind(c.options.back().first, 0), 0u) << strError.GetString();
            continue;
        }
        EXPECT_EQ(settings.nCalendar, c.nCalendar) << strCase;
        EXPECT_EQ(settings.nFrom, c.nFrom) << strCase;
        if (c.nSchool != 0) {
            EXPECT_EQ(settings.strSchools[c.nSchool - 1], c.pszName) << strCase;
        }
    }
}

// A value the résumé's lists do not take is refused with the values they take.
TEST(ResumeFormTest, ListRefusalsNameTheValuesTaken)
{
    // The messages are compared in full, so the wording and the order of the listed values are
    // fixed here too. The list gives the full names only; short ones such as 高校 are accepted
    // without being listed.
    const struct
    {
        const char* pszOption;
        const char* pszValue;
        const char* pszError;
    } cases[] = {
        { "--calendar", "旧暦", "--calendar「旧暦」: 一覧にありません。使える値: 西暦、和暦" },
        { "--from", "大学", "--from「大学」: 一覧にありません。使える値: 小学校から、中学校卒業から、高校入学から、"
                            "高校卒業から、最終学歴の一つ前から、最終学歴から" },
    };
    for (const auto& c : cases) {
        RequestTexts texts;
        TakeRequestOption(c.pszOption, c.pszValue, texts);
        ResumeSettings settings;
        CString strError;
        EXPECT_FALSE(BuildResumeSettings(texts, settings, strError));
        EXPECT_STREQ(strError.GetString(), c.pszError);
    }
}

// Through the calculation: the engine's records and stages.
using Options = std::vector<std::pair<const char*, const char*>>;

// Takes options all the way to rows: parsed into a request and settings, calculated, checked for
// dates that do not fit, then written. The result, settings and message stay in the members after
// Run, so a test can go on to look at warnings, refusals or the CSV of the same calculation.
class ResumeCalculationTest : public ::testing::Test
{
protected:
    // The rows; empty with m_strError set when the dates do not fit.
    std::vector<ResumeRow> Run(const Options& options, const CalendarDay& today = kToday)
    {
        RequestTexts texts;
        for (const auto& [pszName, pszValue] : options)
            TakeRequestOption(pszName, pszValue, texts);
        HistoryRequest request;
        // BuildRequest needs a day to be passed in, but the rows are made for Run's own today
        // argument, which keeps the expected rows fixed.
        CalendarDay unused;
        // Message and settings are reset because tests call Run in a loop on one fixture; a school
        // name or an error of the run before would otherwise show up in the next.
        m_strError = CString();
        m_settings = ResumeSettings();
        // The settings are built only if the request was accepted, so the message is that of the
        // first refusal. EXPECT is used because googletest's ASSERT macros return without a value
        // and do not compile in a function that returns the rows.
        EXPECT_TRUE(BuildRequest(texts, request, unused, m_strError)
                    && BuildResumeSettings(texts, m_settings, m_strError))
            << m_strError.GetString();
        EXPECT_TRUE(Calculate(request, m_history, m_result)) << m_result.strMessage;
        std::vector<ResumeRow> rows;
        // This check can come only after the calculation, since whether a month of leaving or a
        // leave's start fits depends on the calculated school years. A refusal skips the rows, and
        // the tests for refused dates rely on getting an empty vector.
        if (CheckResumeDates(m_result, m_settings, m_strError))
            MakeResumeRows(m_result, today, m_settings, rows);
        return rows;
    }

    // Kept for all runs of one test; googletest creates a new fixture for each test, so nothing
    // carries over between tests.
    CHistoryData m_history;
    CalculationResult m_result;
    ResumeSettings m_settings;
    CString m_strError;
};

struct WrittenCase
{
    Options options;
    std::vector<std::string> rows;
};

// Joins the options of the case into the failure message, since the expected rows alone would not
// tell which case failed.
void ExpectWritten(const std::vector<ResumeRow>& rows, const WrittenCase& c)
{
    std::string strCase;
    for (const auto& option : c.options)
        strCase += std::string(option.first) + " " + option.second + " ";
    EXPECT_EQ(Written(rows), c.rows) << strCase;
}

// The doctoral course's entry is always written; the course left at its end
// without the degree is dated at the end of its length, and while that lies
// ahead only the entry is written.
TEST_F(ResumeCalculationTest, TheDoctoralEntryAndHowTheCourseEnded)
{
    // Someone born on 1980-01-01 enters university in 1998, the master's course in 2002 and the
    // doctoral course in 2004, ending in March 2007. A repeated year and twelve months of leave
    // add two years, giving March 2009. The second year begins in April 2005, so an undated
    // withdrawal from it is written 2005 without a month. Master's and doctoral course at one
    // graduate school count together as the last school, so the rows start in 2002.
    const WrittenCase cases[] = {
        { { { "--birth", "1980-01-01" }, { "--final", "博士" } },
          { "2002 4 大学院　修士課程　入学", "2004 3 大学院　修士課程　修了", "2004 4 大学院　博士課程　進学",
            "2007 3 大学院　博士課程　修了" } },
        { { { "--birth", "1980-01-01" }, { "--final", "博士" }, { "--outcome", "2年目に中退" } },
          { "2002 4 大学院　修士課程　入学", "2004 3 大学院　修士課程　修了", "2004 4 大学院　博士課程　進学",
            "2005  大学院　博士課程　中途退学" } },
        { { { "--birth", "1980-01-01" }, { "--final", "博士" }, { "--outcome", "単位取得満期退学" } },
          { "2002 4 大学院　修士課程　入学", "2004 3 大学院　修士課程　修了", "2004 4 大学院　博士課程　進学",
            "2007 3 大学院　博士課程　単位取得満期退学" } },
        // A repeated year and a year's leave move the course's end.
        { { { "--birth", "1980-01-01" }, { "--final", "博士" }, { "--outcome", "単位取得満期退学" },
            { "--repeat", "博士=1" }, { "--leave", "博士=12" } },
          { "2002 4 大学院　修士課程　入学", "2004 3 大学院　修士課程　修了", "2004 4 大学院　博士課程　進学",
            "2009 3 大学院　博士課程　単位取得満期退学" } },
        // Still ahead: the entry alone.
        { { { "--birth", "2000-01-01" }, { "--final", "博士" }, { "--outcome", "単位取得満期退学" } },
          { "2022 4 大学院　修士課程　入学", "2024 3 大学院　修士課程　修了", "2024 4 大学院　博士課程　進学" } },
        // Straight into a doctoral course: entered, not gone on to.
        // Straight into a doctoral course: entered, not gone on to; the
        // university is the school before it.
        { { { "--birth", "1980-01-01" }, { "--final", "博士" }, { "--option", "大学院がいきなり博士課程で4年制" },
            { "--from", "最終学歴の一つ前から" } },
          { "1998 4 大学　入学", "2002 3 大学　卒業", "2002 4 大学院　博士課程　入学", "2006 3 大学院　博士課程　修了" } },
        // Another graduate school is the last school.
        { { { "--birth", "1980-01-01" }, { "--final", "博士" }, { "--school", "修士課程=○○大学大学院　理学研究科" },
            { "--school", "博士課程=△△大学大学院　理学研究科" } },
          { "2004 4 △△大学大学院　理学研究科　入学", "2007 3 △△大学大学院　理学研究科　修了" } },
    };
    for (const WrittenCase& c : cases) {
        // The common start goes in first so that a case can override it: the later --from wins,
        // and the case that enters the doctoral course directly needs that to show its university.
        Options options = { { "--from", "最終学歴から" } };
        options.insert(options.end(), c.options.begin(), c.options.end());
        ExpectWritten(Run(options), c);
    }
}

TEST(ResumeFormTest, TheFullTermOutcomeIsTheDoctoralCoursesAlone)
{
    // These levels are refused while the request is being built, before any calculation, so the
    // plain test without the fixture is enough.
    for (const char* pszFinal : { "修士", "大学", "高専" }) {
        RequestTexts texts;
        for (const auto& [pszName, pszValue] :
             Options{ { "--birth", "1980-01-01" }, { "--final", pszFinal }, { "--outcome", "単位取得満期退学" } })
            TakeRequestOption(pszName, pszValue, texts);
        HistoryRequest request;
        CalendarDay today;
        CString strError;
        EXPECT_FALSE(BuildRequest(texts, request, today, strError)) << pszFinal;
        EXPECT_EQ(std::string(strError.GetString()).rfind("--outcome「単位取得満期退学」", 0), 0u) << strError.GetString();
    }
}

// The month of leaving picks its calendar year within the year the outcome
// names; a month before the entry month belongs to the next calendar year.
TEST_F(ResumeCalculationTest, AWithdrawalIsDatedWithinItsYear)
{
    // Born in June 1996, the student enters in April 2015, and the third year runs from April 2017
    // to March 2018: month 2 falls in 2018 (平成30), September in 2017 (平成29). With entry in October
    // 2019 the first year reaches into 2020, so month 3 is March 2020 (令和2). A reason gets により
    // added unless it already ends with it, as 学費未納により does.
    const WrittenCase cases[] = {
        // Undated, the era is never earlier than the entry's of the same year.
        { { { "--birth", "2000-06-01" }, { "--option", "大学は秋季入学" }, { "--outcome", "1年目に中退" } },
          { "令和元 10 大学　入学", "令和元  大学　中途退学" } },
        { { { "--birth", "2000-06-01" }, { "--option", "大学は秋季入学" }, { "--outcome", "1年目に中退" },
            { "--left", "3" } },
          { "令和元 10 大学　入学", "令和2 3 大学　中途退学" } },
        { { { "--birth", "2000-06-01" }, { "--option", "大学は秋季入学" }, { "--outcome", "1年目に中退" },
            { "--left", "2019-12" } },
          { "令和元 10 大学　入学", "令和元 12 大学　中途退学" } },
        // April 2019 is still Heisei, May on Reiwa.
        { { { "--birth", "2000-06-01" }, { "--outcome", "1年目に中退" }, { "--left", "4" } },
          { "平成31 4 大学　入学", "平成31 4 大学　中途退学" } },
        { { { "--birth", "2000-06-01" }, { "--outcome", "1年目に中退" }, { "--left", "5" } },
          { "平成31 4 大学　入学", "令和元 5 大学　中途退学" } },
        { { { "--birth", "1996-06-01" }, { "--outcome", "3年目に中退" }, { "--left", "2" },
            { "--reason", "一身上の都合" } },
          { "平成27 4 大学　入学", "平成30 2 大学　一身上の都合により中途退学" } },
        { { { "--birth", "1996-06-01" }, { "--outcome", "3年目に除籍" }, { "--left", "2017-9" },
            { "--reason", "学費未納により" }, { "--school", "大学=○○大学" } },
          { "平成27 4 ○○大学　入学", "平成29 9 ○○大学　学費未納により除籍" } },
    };
    for (const WrittenCase& c : cases) {
        Options options = c.options;
        options.push_back({ "--from", "最終学歴から" });
        options.push_back({ "--calendar", "和暦" });
        ExpectWritten(Run(options), c);
    }
}

TEST_F(ResumeCalculationTest, AMonthOfLeavingOutsideItsYearIsRefused)
{
    // September 2016 lies in the second year, not the third. The message has to give the range
    // that would have been accepted, counted from entry in April 2015.
    EXPECT_TRUE(Run({ { "--birth", "1996-06-01" }, { "--outcome", "3年目に中退" }, { "--left", "2016-9" } }).empty());
    EXPECT_EQ(std::string(m_strError.GetString()).rfind("--left「2016-9」: 3年目(2017年4月から2018年3月まで)", 0), 0u)
        << m_strError.GetString();
}

// A technical college with its 専攻科 graduates after five years; a
// drop-out from the fourth year on writes the year it completed.
TEST_F(ResumeCalculationTest, TechnicalCollegesMainCourseAndAdvancedCourse)
{
    // Born on 1990-01-01, the student enters in April 2005, graduates in March 2010 and completes
    // the 専攻科 in March 2012. Leaving in June of the fifth year, 2009, adds the fourth year's
    // completion in March 2009; leaving in the second year adds no such row. The sixth year is the
    // first of the 専攻科, so that withdrawal comes after the 卒業 row and belongs to the 専攻科. While
    // the graduation is still expected, the 専攻科 is not written at all.
    const WrittenCase cases[] = {
        { { { "--birth", "1990-01-01" }, { "--final", "高専" }, { "--high-school", "7年制(高専+専攻科)" } },
          { "2005 4 高等専門学校　入学", "2010 3 高等専門学校　卒業", "2010 4 高等専門学校　専攻科　入学",
            "2012 3 高等専門学校　専攻科　修了" } },
        { { { "--birth", "2008-01-01" }, { "--final", "高専" }, { "--high-school", "7年制(高専+専攻科)" },
            { "--school", "高専=○○工業高等専門学校" } },
          { "2023 4 ○○工業高等専門学校　入学", "2028 3 ○○工業高等専門学校　卒業見込み" } },
        { { { "--birth", "2003-01-01" }, { "--final", "高専" }, { "--high-school", "7年制(高専+専攻科)" } },
          { "2018 4 高等専門学校　入学", "2023 3 高等専門学校　卒業", "2023 4 高等専門学校　専攻科　入学",
            "2025 3 高等専門学校　専攻科　修了" } },
        { { { "--birth", "2005-01-01" }, { "--final", "修士" }, { "--high-school", "7年制(高専+専攻科)" },
            { "--path", "7" } },
          { "2020 4 高等専門学校　入学", "2025 3 高等専門学校　卒業", "2025 4 高等専門学校　専攻科　入学",
            "2027 3 高等専門学校　専攻科　修了見込み" } },
        { { { "--birth", "1990-01-01" }, { "--final", "高専" }, { "--outcome", "5年目に中退" }, { "--left", "6" } },
          { "2005 4 高等専門学校　入学", "2009 3 高等専門学校　第4学年修了", "2009 6 高等専門学校　中途退学" } },
        { { { "--birth", "1990-01-01" }, { "--final", "高専" }, { "--outcome", "2年目に中退" } },
          { "2005 4 高等専門学校　入学", "2006  高等専門学校　中途退学" } },
        { { { "--birth", "1990-01-01" }, { "--final", "高専" }, { "--high-school", "7年制(高専+専攻科)" },
            { "--outcome", "6年目に中退" } },
          { "2005 4 高等専門学校　入学", "2010 3 高等専門学校　卒業", "2010 4 高等専門学校　専攻科　入学",
            "2010  高等専門学校　専攻科　中途退学" } },
    };
    for (const WrittenCase& c : cases) {
        Options options = c.options;
        // The default start would put the junior high school's graduation in front of each list.
        options.push_back({ "--from", "高校入学から" });
        ExpectWritten(Run(options), c);
    }
}

struct StartCase
{
    const char* pszFrom;
    std::vector<std::string> doctor;    // the first two rows on a doctoral path
    std::vector<std::string> transfer;  // the first two rows from a technical college into university
};

TEST_F(ResumeCalculationTest, EveryStartOnADoctoralPathAndATechnicalCollegeTransfer)
{
    // On the doctoral path the graduate school is one school, so the one before the last is the
    // university; on the transfer path the university is the last and the technical college the
    // one before. Starting at 高校卒業 cuts between the two rows of one school, leaving its 卒業 as the
    // first row.
    const StartCase cases[] = {
        { "小学校から", { "小学校　入学", "小学校　卒業" }, { "小学校　入学", "小学校　卒業" } },
        { "小学校", { "小学校　入学", "小学校　卒業" }, { "小学校　入学", "小学校　卒業" } },
        { "中学校卒業から", { "中学校　卒業", "高等学校　入学" }, { "中学校　卒業", "高等専門学校　入学" } },
        { "高校入学から", { "高等学校　入学", "高等学校　卒業" }, { "高等専門学校　入学", "高等専門学校　卒業" } },
        { "高校卒業から", { "高等学校　卒業", "大学　入学" }, { "高等専門学校　卒業", "大学　3年次編入学" } },
        { "最終学歴の一つ前から", { "大学　入学", "大学　卒業" }, { "高等専門学校　入学", "高等専門学校　卒業" } },
        { "最終学歴から", { "大学院　修士課程　入学", "大学院　修士課程　修了" }, { "大学　3年次編入学", "大学　卒業" } },
        { "最終学歴", { "大学院　修士課程　入学", "大学院　修士課程　修了" }, { "大学　3年次編入学", "大学　卒業" } },
    };
    for (const StartCase& c : cases) {
        std::vector<std::string> doctor = Texts(Run({ { "--birth", "1980-01-01" }, { "--final", "博士" },
                                                      { "--from", c.pszFrom } }));
        // Checked before back() and resize(): back() on an empty vector is undefined, and
        // resize(2) would pad a shorter one with empty strings and blur the failure.
        ASSERT_GE(doctor.size(), 2u);
        // The end of the path is compared before the rows are cut to two, to show that the start
        // moves only the beginning of the column.
        EXPECT_EQ(doctor.back(), "大学院　博士課程　修了");
        doctor.resize(2);
        EXPECT_EQ(doctor, c.doctor) << c.pszFrom;
        std::vector<std::string> transfer =
            Texts(Run({ { "--birth", "1980-01-01" }, { "--high-school", "5年制(高専)" }, { "--path", "2" },
                        { "--from", c.pszFrom } }));
        ASSERT_GE(transfer.size(), 2u);
        transfer.resize(2);
        EXPECT_EQ(transfer, c.transfer) << c.pszFrom;
    }
}

// Compulsory schools give their 卒業 only, wherever else the column starts.
TEST_F(ResumeCalculationTest, CompulsorySchoolsGiveTheirGraduationOnly)
{
    // The entry is left out even when the junior high school is itself the last school, or the one
    // before the last. Only a start at 小学校 writes entries for compulsory schools. A drop-out has
    // no graduation, so its 中途退学 stands alone.
    EXPECT_EQ(Texts(Run({ { "--birth", "1980-01-01" }, { "--final", "中学校" }, { "--from", "最終学歴から" } })),
              std::vector<std::string>{ "中学校　卒業" });
    EXPECT_EQ(Texts(Run({ { "--birth", "1980-01-01" }, { "--final", "高校" }, { "--from", "最終学歴の一つ前から" } })),
              (std::vector<std::string>{ "中学校　卒業", "高等学校　入学", "高等学校　卒業" }));
    EXPECT_EQ(Texts(Run({ { "--birth", "1980-01-01" }, { "--final", "中学校" }, { "--outcome", "2年目に中退" } })),
              std::vector<std::string>{ "中学校　中途退学" });
}

// A leave with its start writes the leave and the return, the stay moved
// as before; without a start nothing but the dates changes. Rows the person
// adds go after the rows of their month, never after a 見込み row.
TEST_F(ResumeCalculationTest, LeavesAndAddedRowsInDateOrder)
{
    // Twelve months of leave move the graduation from March 2002 to March 2003 whether or not a
    // start is given; only a start adds 休学 and 復学. Four months from October 1999 count as six: the
    // return is in April 2000 and the graduation in September 2002. The two added rows are given
    // latest first and still come out by date, the one of March 2002 after the graduation of that
    // month.
    const WrittenCase cases[] = {
        { { { "--leave", "大学=12" } }, { "1998 4 大学　入学", "2003 3 大学　卒業" } },
        { { { "--leave", "大学=12@1999-4" }, { "--leave-reason", "大学=語学留学のため" } },
          { "1998 4 大学　入学", "1999 4 大学　語学留学のため休学", "2000 4 大学　復学", "2003 3 大学　卒業" } },
        // Four months at a university take a half-year term.
        { { { "--leave", "大学=4@1999-10" } },
          { "1998 4 大学　入学", "1999 10 大学　休学", "2000 4 大学　復学", "2002 9 大学　卒業" } },
        { { { "--row", "2002-3=○○賞受賞" }, { "--row", "1999-9=米国○○大学に語学留学(1年間)" } },
          { "1998 4 大学　入学", "1999 9 米国○○大学に語学留学(1年間)", "2002 3 大学　卒業", "2002 3 ○○賞受賞" } },
    };
    for (const WrittenCase& c : cases) {
        Options options = c.options;
        options.push_back({ "--birth", "1980-01-01" });
        options.push_back({ "--from", "最終学歴から" });
        ExpectWritten(Run(options), c);
    }
    // Entry in April 2023 and a year's leave put the graduation in March 2028 (令和10), still ahead
    // on kToday. The row added for that same month therefore goes before 卒業見込み, where it would
    // follow a graduation already past.
    const WrittenCase student = {
        { { "--birth", "2004-06-01" }, { "--from", "最終学歴から" }, { "--calendar", "和暦" },
          { "--leave", "大学=12@2024-4" }, { "--row", "2028-3=研究生として在籍予定" },
          { "--row", "2024-5=米国○○大学に語学留学" } },
        { "令和5 4 大学　入学", "令和6 4 大学　休学", "令和6 5 米国○○大学に語学留学", "令和7 4 大学　復学",
          "令和10 3 研究生として在籍予定", "令和10 3 大学　卒業見込み" }
    };
    ExpectWritten(Run(student.options), student);
}

TEST_F(ResumeCalculationTest, ALeaveStartOutsideItsSchoolIsRefused)
{
    // The university stay starts in April 1998 and, with the year's leave, ends in March 2003. The
    // first start lies before the entry, the second in the month of graduation, and the third
    // names a junior college that is not on the path.
    for (const char* pszLeave : { "大学=12@1997-4", "大学=12@2003-3", "短大=12@1999-4" }) {
        EXPECT_TRUE(Run({ { "--birth", "1980-01-01" }, { "--leave", pszLeave } }).empty()) << pszLeave;
        EXPECT_EQ(std::string(m_strError.GetString()).rfind("--leave", 0), 0u) << m_strError.GetString();
    }
}

TEST_F(ResumeCalculationTest, ANameForALevelOffThePathIsAWarning)
{
    // The path runs from a technical college into university. The name for 高専 is used, while 高校
    // gets a warning although both share one stage, so the two levels must be kept apart here as
    // well. The rows are ignored; the warnings are drawn from the members Run has filled.
    Run({ { "--birth", "1980-01-01" }, { "--high-school", "5年制(高専)" }, { "--path", "2" },
          { "--school", "高校=○○高等学校" }, { "--school", "高専=○○工業高等専門学校" },
          { "--school", "短大=○○短期大学" } });
    std::vector<CString> warnings;
    UnusedSchoolNames(m_result, m_settings, warnings);
    const std::vector<CString> expected = { "--school「高校=○○高等学校」: 学歴に高校がないため使いません",
                                            "--school「短大=○○短期大学」: 学歴に短大がないため使いません" };
    EXPECT_EQ(warnings, expected);
}

TEST_F(ResumeCalculationTest, ADropOutLeavesTheMonthEmpty)
{
    // The third year starts in April 2000, which is 平成12. No month of leaving is given, so the
    // month must stay empty and not be filled with a guess.
    const std::vector<ResumeRow> rows =
        Run({ { "--birth", "1980-01-01" }, { "--outcome", "3年目に中退" }, { "--calendar", "和暦" } });
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().strYear, "平成12");
    EXPECT_EQ(rows.back().strMonth, "");
}

// Checks years and texts as two columns and leaves out the months, which the tables of written
// rows cover.
struct CalculatedCase
{
    Options options;
    std::vector<std::string> years;
    std::vector<std::string> texts;
};

TEST_F(ResumeCalculationTest, StudentsAndEraChangesThroughTheEngine)
{
    // Someone born in June 2007 enters university in April 2026, so on kToday the last school is
    // the university even though a master's course is planned: the start is chosen from the
    // schools reached, not from the plan. Someone born in May 2012 enters primary school in April
    // 2019, still 平成31, and leaves it in March 2025, 令和7.
    const CalculatedCase cases[] = {
        // Last year at university on 2026-12-15.
        { { { "--birth", "2004-06-01" }, { "--from", "最終学歴" }, { "--calendar", "和暦" } },
          { "令和5", "令和9" }, { "大学　入学", "大学　卒業見込み" } },
        // First year; the master's course planned after it is not written.
        { { { "--birth", "2007-06-01" }, { "--final", "修士" }, { "--from", "最終学歴" } },
          { "2026", "2030" }, { "大学　入学", "大学　卒業見込み" } },
        // A named high school ahead.
        { { { "--birth", "2009-06-01" }, { "--from", "高校" }, { "--school", "高校=東京都立○○高等学校" } },
          { "2025", "2028" }, { "東京都立○○高等学校　入学", "東京都立○○高等学校　卒業見込み" } },
        // Primary school from April 1989, the first year of Heisei.
        { { { "--birth", "1982-05-01" }, { "--final", "小学校" }, { "--calendar", "和暦" }, { "--from", "小学校" } },
          { "平成元", "平成7" }, { "小学校　入学", "小学校　卒業" } },
        // April 2019 still counts to Heisei, its end of March too.
        { { { "--birth", "2012-05-01" }, { "--final", "小学校" }, { "--calendar", "和暦" }, { "--from", "小学校" } },
          { "平成31", "令和7" }, { "小学校　入学", "小学校　卒業" } },
    };
    for (const CalculatedCase& c : cases) {
        const std::vector<ResumeRow> rows = Run(c.options);
        std::vector<std::string> years;
        for (const ResumeRow& row : rows)
            years.push_back(row.strYear.GetString());
        EXPECT_EQ(years, c.years) << c.options.front().second;
        EXPECT_EQ(Texts(rows), c.texts) << c.options.front().second;
    }
}

TEST_F(ResumeCalculationTest, CsvQuotesNamesWithCommasAndCopiesColumns)
{
    // Run is called for m_result alone. The writer makes its own rows from that result and from
    // the settings handed to it below.
    Run({ { "--birth", "1980-01-01" } });
    OutputStyle style;
    style.format = OutputFormat::ResumeCsv;
    CResultWriter writer(style);
    // Separate from m_settings, so the name with a comma can be set directly without going through
    // the options.
    ResumeSettings settings;
    settings.nFrom = RESUME_FROM_LAST_SCHOOL;
    settings.strSchools[STAGE_UNIVERSITY - 1] = "Ａ大学,経済学部";
    writer.SetResume(settings);
    CopiedColumns copied;
    copied.encoding = ENGINE_ENCODING;
    // The column name is handed over already in UTF-8, while the persons' fields are given in the
    // encoding named in copied.encoding. Position 1 counts from 0 and picks the second field, so
    // the birth date is not copied.
    copied.names = { TextCodec::Convert(ENGINE_ENCODING, TextEncoding::Utf8, "氏名") };
    copied.positions = { 1 };
    std::string strOut;
    // The start has to be appended once and before the persons, because each call adds to the end
    // of the same string and the header must come first.
    writer.AppendStart(copied, strOut);
    writer.AppendPerson(1, copied, { "1980-01-01", "山田　太郎" }, &m_result, std::string(), strOut);
    // A null result stands for a person whose input was refused: one line with the copied name,
    // empty year, month and text, and the message in the last column.
    writer.AppendPerson(2, copied, { "x", "鈴木, 花子" }, nullptr,
                        TextCodec::Convert(ENGINE_ENCODING, TextEncoding::Utf8, "生年月日「x」: 正しくない"), strOut);
    const std::string strRows = "氏名,年,月,学歴,エラー\r\n"
                                "山田　太郎,1998,4,\"Ａ大学,経済学部　入学\",\r\n"
                                "山田　太郎,2002,3,\"Ａ大学,経済学部　卒業\",\r\n"
                                "\"鈴木, 花子\",,,,生年月日「x」: 正しくない\r\n";
    // The expected text is written in the encoding of the source's literals and converted as a
    // whole, with the byte order mark once at the very beginning.
    EXPECT_EQ(strOut, UTF8_BOM + TextCodec::Convert(ENGINE_ENCODING, TextEncoding::Utf8, strRows));
}

} // namespace
