/*
 * Checks ConvertEraYear, which turns a year typed as text in one calendar into a text with that
 * year in the Western, Showa, Heisei and Reiwa counts. The rows give the calendar's number, the
 * typed text and the whole expected result, and a mismatch prints the inputs and lets the loop go
 * on.
 */
#include "EraConversion.h"

#include <gtest/gtest.h>

TEST(EraConversionTest, ConvertsBetweenTheFourCalendars)
{
    struct Case
    {
        int nEra;
        const char* pszYear;
        const char* pszResult;
    };
    // Calendar 0 is Western; 1 to 3 add 1925, 1988 and 2018, so Showa 64 is 64 + 1925 = 1989.
    // Empty text counts as 0, and reading stops at the first character that is no digit.
    const Case cases[] = {
        { 0, "2019", "西暦 2019年\r\n昭和 94年 平成 31年 令和元年" },
        { 1, "64", "西暦 1989年\r\n昭和 64年 平成元年 令和 -29年" },
        { 2, "1", "西暦 1989年\r\n昭和 64年 平成元年 令和 -29年" },
        { 2, "31", "西暦 2019年\r\n昭和 94年 平成 31年 令和元年" },
        { 3, "", "西暦 2018年\r\n昭和 93年 平成 30年 令和 0年" },
        { 0, "", "西暦 0年\r\n昭和 -1925年 平成 -1988年 令和 -2018年" },
        { 0, "1", "西暦元年\r\n昭和 -1924年 平成 -1987年 令和 -2017年" },
        { 1, "1", "西暦 1926年\r\n昭和元年 平成 -62年 令和 -92年" },
        { 1, "11", "西暦 1936年\r\n昭和 11年 平成 -52年 令和 -82年" },
        { 0, "2024", "西暦 2024年\r\n昭和 99年 平成 36年 令和 6年" },
        { 0, "12abc", "西暦 12年\r\n昭和 -1913年 平成 -1976年 令和 -2006年" },
        { 0, "-5", "西暦 -5年\r\n昭和 -1930年 平成 -1993年 令和 -2023年" },
        { 0, "-1", "西暦 -1年\r\n昭和 -1926年 平成 -1989年 令和 -2019年" },
        { 0, "1926", "西暦 1926年\r\n昭和元年 平成 -62年 令和 -92年" },
        // No selection counts as the Western calendar.
        { -1, "31", "西暦 31年\r\n昭和 -1894年 平成 -1957年 令和 -1987年" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertEraYear(c.pszYear, c.nEra), CString(c.pszResult)) << c.nEra << " " << c.pszYear;
}

TEST(EraConversionTest, LargeNumbersStayWithinTheRange)
{
    struct Case
    {
        int nEra;
        const char* pszYear;
        const char* pszResult;
    };
    // The Western year is limited first and the eras are taken from it, so Reiwa 2147483647 comes
    // back 2018 lower than typed.
    const Case cases[] = {
        { 0, "2147483647", "西暦 2147483647年\r\n昭和 2147481722年 平成 2147481659年 令和 2147481629年" },
        { 3, "2147483647", "西暦 2147483647年\r\n昭和 2147481722年 平成 2147481659年 令和 2147481629年" },
        { 3, "99999999999", "西暦 2147483647年\r\n昭和 2147481722年 平成 2147481659年 令和 2147481629年" },
        { 0, "-99999999999",
          "西暦 -2147483648年\r\n昭和 -2147483648年 平成 -2147483648年 令和 -2147483648年" },
        { 1, "-2147483648", "西暦 -2147481723年\r\n昭和 -2147483648年 平成 -2147483648年 令和 -2147483648年" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertEraYear(c.pszYear, c.nEra), CString(c.pszResult)) << c.nEra << " " << c.pszYear;
}
