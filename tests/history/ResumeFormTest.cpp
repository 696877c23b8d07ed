// The résumé form's rows from the history's records: calendars, names,
// 見込み, where the column starts, and its CSV.
#include "ResumeForm.h"

#include "ResultFormat.h"

#include <gtest/gtest.h>

namespace {

HistoryLine Line(int nYear, LPCSTR pszEra, int nEraYear, int nMonth, int nStage, int nEvent, LPCSTR pszEvent)
{
    return { nYear, pszEra, nEraYear, nMonth, nStage, nEvent, pszEvent, false, 0 };
}

std::vector<ResumeRow> Rows(const std::vector<HistoryLine>& lines, const CalendarDay& today,
                            const ResumeSettings& settings)
{
    std::vector<ResumeRow> rows;
    MakeResumeRows(lines, today, settings, rows);
    return rows;
}

std::vector<std::string> Texts(const std::vector<ResumeRow>& rows)
{
    std::vector<std::string> texts;
    for (const ResumeRow& row : rows)
        texts.push_back(row.strText.GetString());
    return texts;
}

const CalendarDay kToday = { 2026, 12, 15 };

struct EraCase
{
    HistoryLine line;
    const char* pszWestern;
    const char* pszJapanese;
    const char* pszMonth;
};

TEST(ResumeFormTest, YearInEitherCalendarAcrossTheEraChanges)
{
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
        ResumeSettings settings;
        const std::vector<ResumeRow> western = Rows({ c.line }, kToday, settings);
        settings.nCalendar = RESUME_CALENDAR_JAPANESE;
        const std::vector<ResumeRow> japanese = Rows({ c.line }, kToday, settings);
        ASSERT_EQ(western.size(), 1u);
        ASSERT_EQ(japanese.size(), 1u);
        EXPECT_EQ(western[0].strYear, c.pszWestern);
        EXPECT_EQ(japanese[0].strYear, c.pszJapanese) << c.pszWestern;
        EXPECT_EQ(western[0].strMonth, c.pszMonth);
        EXPECT_EQ(japanese[0].strMonth, c.pszMonth);
        EXPECT_EQ(japanese[0].strText, c.line.strEvent);
    }
}

// University from April 2023, then the master's course.
const std::vector<HistoryLine> kStudent = {
    Line(2023, "令和", 5, 4, STAGE_UNIVERSITY, EVENT_ENTRY, "大学入学"),
    Line(2027, "令和", 9, 3, STAGE_UNIVERSITY, EVENT_GRADUATION, "大学卒業"),
    Line(2027, "令和", 9, 4, STAGE_MASTER, EVENT_ENTRY, "大学院入学"),
    Line(2029, "令和", 11, 3, STAGE_MASTER, EVENT_COMPLETION, "大学院修士修了"),
};

struct ExpectedCase
{
    CalendarDay today;
    std::vector<std::string> texts;
};

TEST(ResumeFormTest, WhatLiesAheadIsExpectedAndNothingFollowsIt)
{
    const ExpectedCase cases[] = {
        { { 2023, 5, 1 }, { "大学入学", "大学卒業見込み" } },   // first year
        { { 2026, 12, 15 }, { "大学入学", "大学卒業見込み" } }, // last year
        { { 2027, 3, 31 }, { "大学入学", "大学卒業見込み" } },  // the month itself
        { { 2027, 4, 1 }, { "大学入学", "大学卒業", "大学院入学", "大学院修士修了見込み" } },
        { { 2029, 4, 1 }, { "大学入学", "大学卒業", "大学院入学", "大学院修士修了" } },
    };
    for (const ExpectedCase& c : cases)
        EXPECT_EQ(Texts(Rows(kStudent, c.today, ResumeSettings())), c.texts) << c.today.nYear << "-" << c.today.nMonth;
}

TEST(ResumeFormTest, ANamedSchoolIsExpectedUnderItsName)
{
    ResumeSettings settings;
    settings.strSchools[STAGE_UNIVERSITY - 1] = "○○大学　経済学部";
    settings.strSchools[STAGE_MASTER - 1] = "○○大学大学院　経済学研究科";
    const std::vector<std::string> expected = { "○○大学　経済学部　入学", "○○大学　経済学部　卒業",
                                                "○○大学大学院　経済学研究科　入学",
                                                "○○大学大学院　経済学研究科　修了見込み" };
    EXPECT_EQ(Texts(Rows(kStudent, { 2028, 1, 1 }, settings)), expected);
}

struct NameCase
{
    HistoryLine line;
    const char* pszName;
    const char* pszText;
};

TEST(ResumeFormTest, ANamedSchoolsRowsSayWhatHappenedThere)
{
    const NameCase cases[] = {
        { Line(1996, "平成", 8, 4, STAGE_HIGH_SCHOOL, EVENT_ENTRY, "高校入学"), "東京都立○○高等学校",
          "東京都立○○高等学校　入学" },
        { Line(1999, "平成", 11, 3, STAGE_HIGH_SCHOOL, EVENT_GRADUATION, "高校卒業"), "東京都立○○高等学校",
          "東京都立○○高等学校　卒業" },
        { Line(1996, "平成", 8, 4, STAGE_HIGH_SCHOOL, EVENT_ENTRY, "高専入学"), "○○工業高等専門学校",
          "○○工業高等専門学校　入学" },
        { Line(2001, "平成", 13, 0, STAGE_UNIVERSITY, EVENT_DROPOUT, "大学中退"), "○○大学　経済学部　経済学科",
          "○○大学　経済学部　経済学科　中途退学" },
        { Line(2001, "平成", 13, 0, STAGE_UNIVERSITY, EVENT_STRUCK_OFF, "大学除籍"), "○○大学", "○○大学　除籍" },
        { Line(2001, "平成", 13, 4, STAGE_UNIVERSITY, EVENT_TRANSFER_ENTRY, "大学3年編入"), "○○大学",
          "○○大学　3年次編入学" },
        { Line(2006, "平成", 18, 4, STAGE_DOCTOR, EVENT_ENTRY, "大学院博士"), "○○大学大学院　博士課程",
          "○○大学大学院　博士課程　入学" },
        { Line(2009, "平成", 21, 3, STAGE_DOCTOR, EVENT_COMPLETION, "大学院博士修了"), "○○大学大学院",
          "○○大学大学院　修了" },
        { Line(1999, "平成", 11, 3, STAGE_HIGH_SCHOOL, EVENT_UPPER_SECONDARY, "高等教育課程修了"), "○○高専",
          "○○高専　高等教育課程修了" },
        { Line(1999, "平成", 11, 3, STAGE_HIGH_SCHOOL, EVENT_GRADUATION, "高校卒業"), "", "高校卒業" },
    };
    for (const NameCase& c : cases) {
        ResumeSettings settings;
        settings.strSchools[c.line.nStage - 1] = c.pszName;
        EXPECT_EQ(Texts(Rows({ c.line }, kToday, settings)), std::vector<std::string>{ c.pszText });
    }
}

TEST(ResumeFormTest, TheDoctoralCourseAfterTheMastersIsGoneOnTo)
{
    ResumeSettings settings;
    settings.strSchools[STAGE_MASTER - 1] = "○○大学大学院　博士前期課程";
    settings.strSchools[STAGE_DOCTOR - 1] = "○○大学大学院　博士後期課程";
    const std::vector<HistoryLine> lines = {
        Line(2004, "平成", 16, 4, STAGE_MASTER, EVENT_ENTRY, "大学院入学"),
        Line(2006, "平成", 18, 3, STAGE_MASTER, EVENT_COMPLETION, "大学院修士修了"),
        Line(2006, "平成", 18, 4, STAGE_DOCTOR, EVENT_ENTRY, "大学院博士"),
    };
    EXPECT_EQ(Texts(Rows(lines, kToday, settings)),
              (std::vector<std::string>{ "○○大学大学院　博士前期課程　入学", "○○大学大学院　博士前期課程　修了",
                                         "○○大学大学院　博士後期課程　進学" }));
}

TEST(ResumeFormTest, TheHeadingComesFirstWhenChosen)
{
    for (bool bHeading : { false, true }) {
        ResumeSettings settings;
        settings.bHeading = bHeading;
        settings.nFrom = RESUME_FROM_LAST_SCHOOL;
        const std::vector<ResumeRow> rows = Rows(kStudent, { 2030, 1, 1 }, settings);
        ASSERT_EQ(rows.size(), bHeading ? 3u : 2u);
        EXPECT_EQ(rows.front().strText, bHeading ? "学歴" : "大学院入学");
        EXPECT_EQ(rows.front().strYear, bHeading ? "" : "2027");
        EXPECT_EQ(rows.front().strMonth, bHeading ? "" : "4");
    }
}

struct SettingsCase
{
    std::vector<std::pair<const char*, const char*>> options;
    bool bValid;
    int nCalendar;
    int nFrom;
    int nStage;
    const char* pszName;
};

TEST(ResumeFormTest, OptionsAreReadOrRefusedByName)
{
    const SettingsCase cases[] = {
        { {}, true, RESUME_CALENDAR_WESTERN, RESUME_FROM_ELEMENTARY, 0, "" },
        { { { "--calendar", "和暦" }, { "--from", "中学校卒業" } },
          true, RESUME_CALENDAR_JAPANESE, RESUME_FROM_JUNIOR_HIGH_EXIT, 0, "" },
        { { { "--from", "最終学歴" }, { "--school", "高校=東京都立○○高等学校" } },
          true, RESUME_CALENDAR_WESTERN, RESUME_FROM_LAST_SCHOOL, STAGE_HIGH_SCHOOL, "東京都立○○高等学校" },
        { { { "--school", "高専=○○工業高等専門学校" } }, true, 0, 0, STAGE_HIGH_SCHOOL, "○○工業高等専門学校" },
        { { { "--school", "修士課程=○○大学大学院" } }, true, 0, 0, STAGE_MASTER, "○○大学大学院" },
        { { { "--school", "博士=○○大学大学院" } }, true, 0, 0, STAGE_DOCTOR, "○○大学大学院" },
        { { { "--school", "大学=Ａ大学,経済学部" } }, true, 0, 0, STAGE_UNIVERSITY, "Ａ大学,経済学部" },
        { { { "--school", "大学=旧名\t新名" } }, true, 0, 0, STAGE_UNIVERSITY, "旧名 新名" },
        { { { "--school", "大学=Ａ大学" }, { "--school", "大学=Ｂ大学" } }, true, 0, 0, STAGE_UNIVERSITY, "Ｂ大学" },
        { { { "--calendar", "旧暦" } }, false, 0, 0, 0, "" },
        { { { "--from", "大学" } }, false, 0, 0, 0, "" },
        { { { "--school", "東京都立○○高等学校" } }, false, 0, 0, 0, "" },
        { { { "--school", "幼稚園=○○幼稚園" } }, false, 0, 0, 0, "" },
    };
    for (const SettingsCase& c : cases) {
        RequestTexts texts;
        for (const auto& [pszName, pszValue] : c.options)
            TakeRequestOption(pszName, pszValue, texts);
        ResumeSettings settings;
        CString strError;
        const std::string strCase = c.options.empty() ? "" : c.options.back().second;
        ASSERT_EQ(BuildResumeSettings(texts, settings, strError), c.bValid) << strCase;
        if (!c.bValid) {
            EXPECT_EQ(std::string(strError.GetString()).rfind(c.options.back().first, 0), 0u) << strError.GetString();
            continue;
        }
        EXPECT_EQ(settings.nCalendar, c.nCalendar) << strCase;
        EXPECT_EQ(settings.nFrom, c.nFrom) << strCase;
        if (c.nStage != 0) {
            EXPECT_EQ(settings.strSchools[c.nStage - 1], c.pszName) << strCase;
        }
    }
}

// Through the calculation: the engine's records.
class ResumeCalculationTest : public ::testing::Test
{
protected:
    std::vector<ResumeRow> Run(const std::vector<std::pair<const char*, const char*>>& options,
                               const CalendarDay& today = kToday)
    {
        RequestTexts texts;
        for (const auto& [pszName, pszValue] : options)
            TakeRequestOption(pszName, pszValue, texts);
        HistoryRequest request;
        CalendarDay unused;
        CString strError;
        ResumeSettings settings;
        EXPECT_TRUE(BuildRequest(texts, request, unused, strError) && BuildResumeSettings(texts, settings, strError))
            << strError.GetString();
        EXPECT_TRUE(Calculate(request, m_history, m_result)) << m_result.strMessage;
        return Rows(m_result.lines, today, settings);
    }

    CHistoryData m_history;
    CalculationResult m_result;
};

struct StartCase
{
    const char* pszFinal;
    const char* pszOutcome;
    const char* pszFrom;
    const char* pszFirst;
    const char* pszLast;
};

TEST_F(ResumeCalculationTest, EveryStartOnADoctoralPathAndOnADropOut)
{
    const StartCase cases[] = {
        { "大学院博士", "卒業", "小学校", "小学校入学", "大学院博士修了" },
        { "大学院博士", "卒業", "中学校卒業", "中学校卒業", "大学院博士修了" },
        { "大学院博士", "卒業", "高校", "高校入学", "大学院博士修了" },
        { "大学院博士", "卒業", "最終学歴", "大学院入学", "大学院博士修了" },
        { "大学院博士", "入学", "最終学歴", "大学院入学", "大学院博士" },
        { "大学", "3年目に中退", "小学校", "小学校入学", "大学中退" },
        { "大学", "3年目に中退", "中学校卒業", "中学校卒業", "大学中退" },
        { "大学", "3年目に中退", "高校", "高校入学", "大学中退" },
        { "大学", "3年目に中退", "最終学歴", "大学入学", "大学中退" },
        { "中学校", "2年目に中退", "中学校卒業", "中学校中退", "中学校中退" },
        { "中学校", "2年目に中退", "高校", "中学校入学", "中学校中退" },
        { "中学校", "2年目に中退", "最終学歴", "中学校入学", "中学校中退" },
    };
    for (const StartCase& c : cases) {
        const std::vector<ResumeRow> rows = Run({ { "--birth", "1980-01-01" }, { "--final", c.pszFinal },
                                                  { "--outcome", c.pszOutcome }, { "--from", c.pszFrom } });
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().strText, c.pszFirst) << c.pszFinal << c.pszOutcome << c.pszFrom;
        EXPECT_EQ(rows.back().strText, c.pszLast) << c.pszFinal << c.pszOutcome << c.pszFrom;
    }
}

TEST_F(ResumeCalculationTest, ADropOutLeavesTheMonthEmpty)
{
    const std::vector<ResumeRow> rows =
        Run({ { "--birth", "1980-01-01" }, { "--outcome", "3年目に中退" }, { "--calendar", "和暦" } });
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().strYear, "平成12");
    EXPECT_EQ(rows.back().strMonth, "");
}

struct CalculatedCase
{
    std::vector<std::pair<const char*, const char*>> options;
    std::vector<std::string> years;
    std::vector<std::string> texts;
};

TEST_F(ResumeCalculationTest, StudentsAndEraChangesThroughTheEngine)
{
    const CalculatedCase cases[] = {
        // Last year at university on 2026-12-15.
        { { { "--birth", "2004-06-01" }, { "--from", "最終学歴" }, { "--calendar", "和暦" } },
          { "令和5", "令和9" }, { "大学入学", "大学卒業見込み" } },
        // First year; the master's course planned after it is not written.
        { { { "--birth", "2007-06-01" }, { "--final", "修士" }, { "--from", "最終学歴" } },
          { "2026", "2030" }, { "大学入学", "大学卒業見込み" } },
        // A named high school ahead.
        { { { "--birth", "2009-06-01" }, { "--from", "高校" }, { "--school", "高校=東京都立○○高等学校" } },
          { "2025", "2028" }, { "東京都立○○高等学校　入学", "東京都立○○高等学校　卒業見込み" } },
        // Primary school from April 1989, the first year of Heisei.
        { { { "--birth", "1982-05-01" }, { "--final", "小学校" }, { "--calendar", "和暦" } },
          { "平成元", "平成7" }, { "小学校入学", "小学校卒業" } },
        // April 2019 still counts to Heisei, its end of March too.
        { { { "--birth", "2012-05-01" }, { "--final", "小学校" }, { "--calendar", "和暦" } },
          { "平成31", "令和7" }, { "小学校入学", "小学校卒業" } },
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
    Run({ { "--birth", "1980-01-01" } });
    OutputStyle style;
    style.format = OutputFormat::ResumeCsv;
    CResultWriter writer(style);
    ResumeSettings settings;
    settings.nFrom = RESUME_FROM_LAST_SCHOOL;
    settings.strSchools[STAGE_UNIVERSITY - 1] = "Ａ大学,経済学部";
    writer.SetResume(settings);
    CopiedColumns copied;
    copied.encoding = ENGINE_ENCODING;
    copied.names = { TextCodec::Convert(ENGINE_ENCODING, TextEncoding::Utf8, "氏名") };
    copied.positions = { 1 };
    std::string strOut;
    writer.AppendStart(copied, strOut);
    writer.AppendPerson(1, copied, { "1980-01-01", "山田　太郎" }, &m_result, std::string(), strOut);
    writer.AppendPerson(2, copied, { "x", "鈴木, 花子" }, nullptr, "生年月日「x」: 正しくない", strOut);
    const std::string strRows = "氏名,年,月,学歴,エラー\r\n"
                                "山田　太郎,1998,4,\"Ａ大学,経済学部　入学\",\r\n"
                                "山田　太郎,2002,3,\"Ａ大学,経済学部　卒業\",\r\n"
                                "\"鈴木, 花子\",,,,生年月日「x」: 正しくない\r\n";
    EXPECT_EQ(strOut, UTF8_BOM + TextCodec::Convert(ENGINE_ENCODING, TextEncoding::Utf8, strRows));
}

} // namespace
