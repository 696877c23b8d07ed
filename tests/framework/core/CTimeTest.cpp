#include "CException.h"
#include "CTime.h"
#include "FixedToday.h"

#include <gtest/gtest.h>

namespace {

HRESULT FailureOf(int nYear, int nMonth, int nDay)
{
    try {
        CTime time(nYear, nMonth, nDay, 0, 0, 0);
    } catch (const COleException& e) {
        return e.m_sc;
    }
    return 0;
}

} // namespace

TEST(CTimeTest, DateCheck)
{
    struct Case
    {
        int nYear, nMonth, nDay;
        HRESULT sc;
    };
    const Case cases[] = {
        { 2000, 1, 1, 0 },     { 2019, 4, 7, 0 },     { 1899, 12, 31, E_FAIL }, { 2019, 0, 1, E_FAIL },
        { 2019, 13, 1, E_FAIL }, { 2019, 1, 0, E_FAIL }, { 2019, 1, 32, E_FAIL }, { -2147483647 - 1, 1, 1, E_FAIL },
        { 2019, 2147483647, 1, E_FAIL },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureOf(c.nYear, c.nMonth, c.nDay), c.sc) << c.nYear << "-" << c.nMonth << "-" << c.nDay;
}

TEST(CTimeTest, DayBeyondMonthCarriesIntoNextMonth)
{
    const CTime april31(2019, 4, 31, 0, 0, 0);
    EXPECT_EQ(april31.GetMonth(), 5);
    EXPECT_EQ(april31.GetDay(), 1);
    const CTime feb29(2019, 2, 29, 0, 0, 0);
    EXPECT_EQ(feb29.GetMonth(), 3);
    EXPECT_EQ(feb29.GetDay(), 1);
}

TEST(CTimeTest, CurrentTimeComesFromTheClock)
{
    // 2040 lies beyond the end of a 32-bit time_t.
    for (int nYear : { 2019, 2040 }) {
        FixedToday today(nYear, 4, 7);
        const CTime now = CTime::GetCurrentTime();
        EXPECT_EQ(now.GetYear(), nYear);
        EXPECT_EQ(now.GetMonth(), 4);
        EXPECT_EQ(now.GetDay(), 7);
    }
}

TEST(CTimeTest, ExceptionMessageIsNotEmpty)
{
    EXPECT_FALSE(COleException(E_FAIL).GetErrorMessage().IsEmpty());
}
