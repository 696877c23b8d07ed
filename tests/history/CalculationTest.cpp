// One calculation from texts, and the result box's text taken apart.
#include "Calculation.h"

#include "FixedToday.h"

#include <gtest/gtest.h>

namespace {

class CalculationTest : public ::testing::Test
{
protected:
    // Calculates for the texts; today as given by them or 2026-12-15.
    bool Run()
    {
        HistoryRequest request;
        CalendarDay today;
        CString strError;
        EXPECT_TRUE(BuildRequest(m_texts, request, today, strError)) << strError.GetString();
        UseToday(today.nYear ? today : CalendarDay{ 2026, 12, 15 });
        const bool bDone = Calculate(request, m_history, m_result);
        UseToday(CalendarDay());
        return bDone;
    }

    RequestTexts m_texts;
    CHistoryData m_history;
    CalculationResult m_result;
};

TEST_F(CalculationTest, RowsHoldTheLinesAndWhatTheySay)
{
    m_texts.birth = { "--birth", "1980-01-01" };
    m_texts.flags = { { "--ages", FLAG_SHOW_AGE, "1" } };
    ASSERT_TRUE(Run()) << m_result.strMessage;
    ASSERT_EQ(m_result.rows.size(), 8u);
    const HistoryRow& first = m_result.rows.front();
    EXPECT_EQ(first.strText, "西暦 1986年(昭和 61年) 4月　小学校入学(6歳)");
    EXPECT_EQ(first.nYear, 1986);
    EXPECT_EQ(first.strEraYear, "昭和61年");
    EXPECT_EQ(first.nMonth, 4);
    EXPECT_EQ(first.strEvent, "小学校入学");
    EXPECT_TRUE(first.bAge);
    EXPECT_EQ(first.nAge, 6);
    const HistoryRow& last = m_result.rows.back();
    EXPECT_EQ(last.strEvent, "大学卒業");
    EXPECT_EQ(last.strEraYear, "平成14年");
    EXPECT_EQ(last.nMonth, 3);
    EXPECT_EQ(m_result.strPresentAge, "現在の年齢は46歳と348日です。");

    // The rows and the sentence are the result box's text, line by line.
    std::string strJoined;
    for (const HistoryRow& row : m_result.rows)
        strJoined += row.strText + "\r\n";
    EXPECT_EQ(strJoined + m_result.strPresentAge, m_result.strText.GetString());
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
        EXPECT_FALSE(Run());
        EXPECT_FALSE(m_result.bDone);
        EXPECT_EQ(m_result.strMessage, RefusalMessage(c.nRefusal));
        EXPECT_TRUE(m_result.rows.empty());
    }
}

TEST(ReadHistoryTextTest, MonthsErasAndAges)
{
    CalculationResult result;
    ReadHistoryText("西暦 2019年(令和元年)10月　大学入学\r\n"
                    "西暦 2004年(平成 16年)  　　大学中退(24歳)\r\n"
                    "西暦 1926年(大正 15年) 4月　高専5年編入(-2歳)\r\n"
                    "現在の年齢は7歳と0日です。",
                    result);
    ASSERT_EQ(result.rows.size(), 3u);
    const struct
    {
        int nYear;
        LPCSTR pszEra;
        int nMonth;
        LPCSTR pszEvent;
        bool bAge;
        int nAge;
    } expected[] = {
        { 2019, "令和元年", 10, "大学入学", false, 0 },
        { 2004, "平成16年", 0, "大学中退", true, 24 },
        { 1926, "大正15年", 4, "高専5年編入", true, -2 },
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(result.rows[i].nYear, expected[i].nYear);
        EXPECT_EQ(result.rows[i].strEraYear, expected[i].pszEra);
        EXPECT_EQ(result.rows[i].nMonth, expected[i].nMonth);
        EXPECT_EQ(result.rows[i].strEvent, expected[i].pszEvent);
        EXPECT_EQ(result.rows[i].bAge, expected[i].bAge);
        EXPECT_EQ(result.rows[i].nAge, expected[i].nAge);
    }
    EXPECT_EQ(result.strPresentAge, "現在の年齢は7歳と0日です。");
}

} // namespace
