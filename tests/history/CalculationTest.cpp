// One calculation from texts, and the records of its lines.
#include "Calculation.h"

#include "FixedToday.h"
#include "HistoryLines.h"
#include "ResultFormat.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Follows a calculation from option texts to finished words: texts become a request, the request
// becomes line records or a refusal, and the records become the result box's lines or CSV rows.
// The fixture's Run covers the first steps, while the other tests fill requests or records by hand
// to reach one step alone. Today is shared state set through UseToday, so whoever sets it must
// take it back. UTF-8 output is held against the engine's own text put through ToUtf8.
std::string ToUtf8(const std::string& strEngineText)
{
    return TextCodec::Convert(ENGINE_ENCODING, TextEncoding::Utf8, strEngineText);
}

// GoogleTest makes a new fixture for each TEST_F, so texts never leak between tests. Within one
// test Run may be called again, and m_history and m_result then carry over.
class CalculationTest : public ::testing::Test
{
protected:
    // Calculates for the texts; today as given by them or 2026-12-15.
    bool Run()
    {
        HistoryRequest request;
        CalendarDay today;
        CString strError;
        // An ASSERT cannot be used in a function that returns bool. Texts that are refused are
        // therefore reported here with strError, and the calculation still goes on.
        EXPECT_TRUE(BuildRequest(m_texts, request, today, strError)) << strError.GetString();
        // A year of 0 means the texts named no day. The fixed day keeps the ages independent of
        // the clock.
        UseToday(today.nYear ? today : CalendarDay{ 2026, 12, 15 });
        const bool bDone = Calculate(request, m_history, m_result);
        UseToday(CalendarDay());
        return bDone;
    }

    RequestTexts m_texts;
    CHistoryData m_history;
    CalculationResult m_result;
};

TEST_F(CalculationTest, RecordsHoldWhatTheLinesSay)
{
    m_texts.birth = { "--birth", "1980-01-01" };
    m_texts.flags = { { "--ages", FLAG_SHOW_AGE, "1" } };
    ASSERT_TRUE(Run()) << m_result.strMessage;
    // Entry and graduation at four schools, from 小学校 to 大学, make 8 lines. This has to be an
    // ASSERT, since front() and back() below need a line to exist.
    ASSERT_EQ(m_result.lines.size(), 8u);
    const HistoryLine& first = m_result.lines.front();
    std::string strLine;
    HistoryLines::AppendLine(first, strLine);
    // 1986 is 昭和 61 because 1925 + 61 = 1986, and a child born on 1980-01-01 is 6 that April. The
    // last line's 平成 14 is 1988 + 14 = 2002.
    EXPECT_EQ(strLine, "西暦 1986年(昭和 61年) 4月　小学校入学(6歳)");
    EXPECT_EQ(first.nYear, 1986);
    EXPECT_STREQ(first.pszEra, "昭和");
    EXPECT_EQ(first.nEraYear, 61);
    EXPECT_EQ(first.nMonth, 4);
    EXPECT_EQ(first.nStage, STAGE_ELEMENTARY);
    EXPECT_EQ(first.nEvent, EVENT_ENTRY);
    EXPECT_EQ(first.strEvent, "小学校入学");
    EXPECT_TRUE(first.bAge);
    EXPECT_EQ(first.nAge, 6);
    const HistoryLine& last = m_result.lines.back();
    EXPECT_EQ(last.strEvent, "大学卒業");
    EXPECT_EQ(last.nEvent, EVENT_GRADUATION);
    EXPECT_EQ(last.nStage, STAGE_UNIVERSITY);
    EXPECT_STREQ(last.pszEra, "平成");
    EXPECT_EQ(last.nEraYear, 14);
    EXPECT_EQ(last.nMonth, 3);
    EXPECT_EQ(m_result.presentAge.nYears, 46);
    EXPECT_EQ(m_result.presentAge.nDays, 348);
    // The result box's text of the same day.
    const FixedToday today(2026, 12, 15);
    // Run has already taken back its fixed day, and MakeHistory also words the present age, so the
    // same day has to be in force again for the two texts to agree.
    EXPECT_EQ(HistoryText(m_result.lines, m_result.presentAge), m_history.MakeHistory());
}

TEST_F(CalculationTest, TheThreeRefusalsGiveTheWindowsMessages)
{
    const struct
    {
        LPCSTR pszFinal;
        LPCSTR pszUniversity;
        LPCSTR pszHighSchool;
        LPCSTR pszPath;
        int nRefusal;
    } cases[] = {
        { "大学院修士", "6ヶ月制(放送)", "", "", REFUSAL_BROADCAST_TO_GRADUATE },
        { "大学", "", "3年制", "1", REFUSAL_NOT_TECHNICAL_COLLEGE },
        { "修士", "", "5年制(高専)", "7", REFUSAL_NO_ADVANCED_COURSE },
    };
    for (const auto& c : cases) {
        m_texts = RequestTexts();
        m_texts.birth = { "--birth", "1980-01-01" };
        m_texts.finalLevel = { "--final", c.pszFinal };
        m_texts.universityCourse = { "--university", c.pszUniversity };
        m_texts.highSchoolCourse = { "--high-school", c.pszHighSchool };
        m_texts.path = { "--path", c.pszPath };
        // Run still expects BuildRequest to succeed: each text can be read by itself, and it is
        // their combination that Calculate refuses.
        EXPECT_FALSE(Run());
        EXPECT_FALSE(m_result.bDone);
        EXPECT_EQ(m_result.strMessage, RefusalMessage(c.nRefusal));
        EXPECT_EQ(m_result.nRefusal, c.nRefusal);
        EXPECT_TRUE(m_result.lines.empty());
    }
}

// A refused birth date comes with its reason, which kesvar-cli words.
TEST(CalculateTest, RefusedBirthDatesComeWithTheirReason)
{
    // The dates sit on both sides of each bound: 1867-12-31 and 1868-01-01, then the fixed today
    // and the day after it. 1981 is no leap year, so it has no 29 February.
    const struct
    {
        int nYear, nMonth, nDay;
        int nReason;
    } cases[] = {
        { 1981, 2, 29, BIRTH_IMPOSSIBLE },   { 1980, 13, 1, BIRTH_IMPOSSIBLE },
        { 1867, 12, 31, BIRTH_BEFORE_1868 }, { 2026, 12, 16, BIRTH_AFTER_TODAY },
        { 2026, 12, 15, BIRTH_ACCEPTED },    { 1868, 1, 1, BIRTH_ACCEPTED },
    };
    UseToday(CalendarDay{ 2026, 12, 15 });
    for (const auto& c : cases) {
        HistoryRequest request;
        request.nBirthYear = c.nYear;
        request.nBirthMonth = c.nMonth;
        request.nBirthDay = c.nDay;
        CHistoryData history;
        CalculationResult result;
        EXPECT_EQ(Calculate(request, history, result), c.nReason == BIRTH_ACCEPTED) << c.nYear << "-" << c.nMonth;
        EXPECT_EQ(result.nBirthRefusal, c.nReason) << c.nYear << "-" << c.nMonth;
        EXPECT_EQ(result.strMessage, BirthRefusalMessage(c.nReason)) << c.nYear << "-" << c.nMonth;
        // A child born today still gets lines, all of them in years to come.
        EXPECT_EQ(result.lines.empty(), c.nReason != BIRTH_ACCEPTED);
    }
    // The loop uses only EXPECT, which does not leave the test, so the day is taken back even
    // after a failed case.
    UseToday(CalendarDay());
}

// The wording of records: era years written 元年, the relabelled first
// year of Reiwa, a line without a month, a negative age.
TEST(HistoryLinesTest, RecordsFormatAsTheResultBoxShowsThem)
{
    const struct
    {
        // In order: Western year, era, year of the era, month (0 for none), stage, kind of event,
        // its words, whether an age is shown, and the age. The line pads its numbers to keep
        // columns, while the era year alone is written without blanks: 平成 元年 against 平成元年.
        HistoryLine line;
        LPCSTR pszLine;
        LPCSTR pszEraYear;
    } cases[] = {
        { { 2019, "令和", 1, 10, STAGE_UNIVERSITY, EVENT_ENTRY, "大学入学", false, 0 },
          "西暦 2019年(令和元年)10月　大学入学", "令和元年" },
        { { 1989, "平成", 1, 4, STAGE_HIGH_SCHOOL, EVENT_ENTRY, "高校入学", true, 15 },
          "西暦 1989年(平成 元年) 4月　高校入学(15歳)", "平成元年" },
        { { 2004, "平成", 16, 0, STAGE_UNIVERSITY, EVENT_DROPOUT, "大学中退", true, 24 },
          "西暦 2004年(平成 16年)  　　大学中退(24歳)", "平成16年" },
        { { 1926, "大正", 15, 4, STAGE_UNIVERSITY, EVENT_TRANSFER_ENTRY, "高専5年編入", true, -2 },
          "西暦 1926年(大正 15年) 4月　高専5年編入(-2歳)", "大正15年" },
        { { 1868, "明治", 1, 0, STAGE_JUNIOR_HIGH, EVENT_STRUCK_OFF, "中学校除籍", false, 0 },
          "西暦 1868年(明治 元年)  　　中学校除籍", "明治元年" },
        // A Western year 1, as only a damaged count could give, takes 元年 too.
        { { 1, "明治", -1866, 4, STAGE_UNIVERSITY, EVENT_ENTRY, "大学入学", false, 0 },
          "西暦   元年(明治 -1866年) 4月　大学入学", "明治-1866年" },
    };
    for (const auto& c : cases) {
        std::string strLine;
        HistoryLines::AppendLine(c.line, strLine);
        EXPECT_EQ(strLine, c.pszLine);
        std::string strEraYear;
        HistoryLines::AppendEraYear(c.line, strEraYear);
        EXPECT_EQ(strEraYear, c.pszEraYear);

        // The same words in UTF-8 give the lines' conversions.
        std::string strUtf8Line, strUtf8EraYear;
        {
            const std::string strEvent = ToUtf8(c.line.strEvent.GetString());
            // The inner block ends the life of both CTextPieces before the strings they write to
            // are compared.
            CTextPieces line(strUtf8Line), eraYear(strUtf8EraYear);
            HistoryLines::AppendLine(c.line, strEvent, HistoryLines::UTF8_WORDS, line);
            HistoryLines::AppendEraYear(c.line, HistoryLines::UTF8_WORDS, eraYear);
        }
        EXPECT_EQ(strUtf8Line, ToUtf8(c.pszLine));
        EXPECT_EQ(strUtf8EraYear, ToUtf8(c.pszEraYear));
    }
    EXPECT_EQ(HistoryText({}, { 7, 0 }), "現在の年齢は7歳と0日です。");
    std::string strAge;
    {
        CTextPieces age(strAge);
        HistoryLines::AppendPresentAge({ 7, 0 }, HistoryLines::UTF8_WORDS, age);
    }
    EXPECT_EQ(strAge, ToUtf8("現在の年齢は7歳と0日です。"));
}

// The CSV rows of a person in UTF-8 are those in Shift-JIS converted, with
// events that need quotes, that change under one stage and kind, that
// outgrow the writer's room, and extreme numbers.
TEST(ResultCsvTest, RowsInUtf8AreTheShiftJisRowsConverted)
{
    const std::string strLong(150, 'x');
    CalculationResult result;
    result.bDone = true;
    // The second and third records share date, stage and kind but not their words, so words
    // remembered by stage and kind alone would come out wrong in one of the two rows.
    result.lines = {
        { 1986, "昭和", 61, 4, STAGE_ELEMENTARY, EVENT_ENTRY, "小学校入学", true, 6 },
        { 1992, "平成", 4, 3, STAGE_ELEMENTARY, EVENT_GRADUATION, "表,\"卒業\"", true, 12 },
        { 1992, "平成", 4, 3, STAGE_ELEMENTARY, EVENT_GRADUATION, "小学校卒業", false, 0 },
        { 2019, "令和", 1, 0, STAGE_UNIVERSITY, EVENT_DROPOUT, ("大学" + strLong).c_str(), true, INT_MIN },
        { INT_MAX, "令和", INT_MAX, 12, STAGE_DOCTOR, EVENT_COMPLETION, "博士課程修了", false, 0 },
    };
    result.presentAge = { 46, 348 };
    std::string strRows[2];
    for (int i = 0; i < 2; ++i) {
        const OutputStyle style = { OutputFormat::Csv, i == 0 ? TextEncoding::Cp932 : TextEncoding::Utf8, "\n" };
        CResultWriter writer(style);
        CopiedColumns copied;
        // The copied fields are Cp932 for both outputs, so the UTF-8 run has to convert them. In
        // Cp932 both 表 and ソ end in byte 0x5C, the code of the ASCII backslash.
        copied.encoding = TextEncoding::Cp932;
        copied.positions = { 0, 1 };
        writer.AppendPerson(2, copied, { "甲", "表,\"ソ\"" }, &result, std::string(), strRows[i]);
    }
    // A field with a comma or a quote is enclosed in quotes and its own quotes are doubled: 表,"ソ"
    // becomes "表,""ソ""". The line's text holds the event, so it is quoted for the same reason.
    // Rows end in CR LF although the style carries "\n".
    EXPECT_NE(strRows[0].find("甲,\"表,\"\"ソ\"\"\",\"西暦 1992年(平成  4年) 3月　表,\"\"卒業\"\"(12歳)\",1992,平成4年,3,\"表,\"\"卒業\"\"\",12,\r\n"
                              "甲,\"表,\"\"ソ\"\"\",西暦 1992年(平成  4年) 3月　小学校卒業,1992,平成4年,3,小学校卒業,,\r\n"),
              std::string::npos)
        << strRows[0];
    EXPECT_NE(strRows[0].find("(-2147483648歳),2019,令和元年,,大学" + strLong + ",-2147483648,\r\n"), std::string::npos);
    EXPECT_NE(strRows[0].find("甲,\"表,\"\"ソ\"\"\",現在の年齢は46歳と348日です。,,,,,,\r\n"), std::string::npos);
    EXPECT_EQ(strRows[1], ToUtf8(strRows[0]));
}

// The writer keeps what it wrote of each date and event for the persons
// after: whatever came before, each person's rows are those a writer of its
// own writes. The lines change one thing at a time (the Western year, the
// era, the era's year, the event, the era's address), 3043 in the slot of
// March 2019.
TEST(ResultCsvTest, EachPersonsRowsAreTheirOwnWhateverCameBefore)
{
    // Same characters as the literal but at another address, so two of the records differ in
    // nothing but the pointer pszEra. The string must outlive kLines, which keeps only that
    // pointer.
    const std::string strShowa = "昭和";
    // 3043 is 2019 + 1024. The last record repeats the first, so the writer comes back to a date
    // after others have been written in between.
    const HistoryLine kLines[] = {
        { 2019, "平成", 31, 3, STAGE_UNIVERSITY, EVENT_GRADUATION, "大学卒業", false, 0 },
        { 2019, "令和", 31, 3, STAGE_UNIVERSITY, EVENT_GRADUATION, "大学卒業", false, 0 },
        { 2019, "令和", 1, 3, STAGE_UNIVERSITY, EVENT_GRADUATION, "大学卒業", false, 0 },
        { 3043, "令和", 1, 3, STAGE_UNIVERSITY, EVENT_GRADUATION, "大学卒業", false, 0 },
        { 3043, "令和", 1, 0, STAGE_UNIVERSITY, EVENT_GRADUATION, "大学中退", true, 22 },
        { 1926, "昭和", 1, 12, STAGE_ELEMENTARY, EVENT_ENTRY, "小学校入学", true, 6 },
        { 1926, strShowa.c_str(), 1, 12, STAGE_ELEMENTARY, EVENT_ENTRY, "小学校入学", true, 6 },
        { 2019, "平成", 31, 3, STAGE_UNIVERSITY, EVENT_GRADUATION, "大学卒業", false, 0 },
    };
    for (const TextEncoding encoding : { TextEncoding::Cp932, TextEncoding::Utf8 }) {
        const OutputStyle style = { OutputFormat::Csv, encoding, "\n" };
        // One writer serves all the lines of an encoding, while the one compared with it is made
        // anew for every line and so has nothing remembered.
        CResultWriter shared(style);
        const CopiedColumns none;
        for (const HistoryLine& line : kLines) {
            CalculationResult result;
            result.bDone = true;
            result.lines = { line };
            result.presentAge = { 22, 0 };
            std::string strShared, strAlone;
            shared.AppendPerson(1, none, {}, &result, std::string(), strShared);
            CResultWriter(style).AppendPerson(1, none, {}, &result, std::string(), strAlone);
            EXPECT_EQ(strShared, strAlone) << line.nYear << line.pszEra << line.nEraYear;
        }
    }
}

} // namespace
