/*
 * Checks that the current time follows a clock that FixedToday sets to a chosen date, and that a
 * COleException built from E_FAIL yields some message text.
 */
#include "CException.h"
#include "CTime.h"
#include "FixedToday.h"

#include <gtest/gtest.h>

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
