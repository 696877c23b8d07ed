#include "Numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

TEST(NumbersTest, ParseIntReadsLeadingDigits)
{
    struct Case
    {
        const char* pszText;
        int nValue;
    };
    const Case cases[] = {
        { "1980", 1980 },         { "", 0 },
        { "  42", 42 },           { "-5", -5 },
        { "+7", 7 },              { "12abc", 12 },
        { "abc", 0 },             { "2147483647", INT_MAX },
        { "2147483648", INT_MAX }, { "99999999999999999999999", INT_MAX },
        { "-2147483648", INT_MIN }, { "-99999999999", INT_MIN },
        { "0x10", 0 },
        // Full-width digits, as an input method in full-width mode types them.
        { "２０００", 2000 },      { "１9８0", 1980 },
        { " -１２", -12 },         { "４年", 4 },
        { "２１４７４８３６４８", INT_MAX },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfxParseInt(c.pszText), c.nValue) << c.pszText;
    EXPECT_EQ(AfxParseInt(nullptr), 0);
}

TEST(NumbersTest, AsciiDigitsReplacesOnlyFullWidthDigits)
{
    struct Case
    {
        const char* pszText;
        const char* pszAscii;
    };
    const Case cases[] = {
        { "０１２３４５６７８９", "0123456789" },
        { "", "" },
        { "abc 12", "abc 12" },
        // Neighbours of the digits in the same row of the code page stay.
        { "\x82\x4E\x82\x59", "\x82\x4E\x82\x59" },
        // ...and in UTF-8, where "／" and "：" are next to them.
        { "／０９：", "／09：" },
        // The trail byte 0x82 of one character and the "O" (0x4F) after it
        // are no digit.
        { "\x81\x82O", "\x81\x82O" },
        // A lead byte at the very end stands alone.
        { "1\x82", "1\x82" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfxAsciiDigits(c.pszText), c.pszAscii) << c.pszText;
}

TEST(NumbersTest, ReadNumbersStopsAtTheFirstNonNumber)
{
    struct Case
    {
        const char* pszText;
        int nRead;
        std::vector<int> values; // 7 marks a value left as it was
    };
    const Case cases[] = {
        { "1980 1 1 0 0", 5, { 1980, 1, 1, 0, 0 } },
        { "1990", 1, { 1990, 7, 7, 7, 7 } },
        { "", 0, { 7, 7, 7, 7, 7 } },
        { "  1\t2\r\n3 ", 3, { 1, 2, 3, 7, 7 } },
        { "1 x 3", 1, { 1, 7, 7, 7, 7 } },
        { "12abc 5", 1, { 12, 7, 7, 7, 7 } },
        { "1-2+3", 3, { 1, -2, 3, 7, 7 } },
        { "1 - 2", 1, { 1, 7, 7, 7, 7 } },
        { "1 2 3 4 5 6 7", 5, { 1, 2, 3, 4, 5 } },
        { "99999999999 -99999999999", 2, { INT_MAX, INT_MIN, 7, 7, 7 } },
    };
    for (const Case& c : cases) {
        int values[5] = { 7, 7, 7, 7, 7 };
        int* const pointers[5] = { &values[0], &values[1], &values[2], &values[3], &values[4] };
        EXPECT_EQ(AfxReadNumbers(c.pszText, pointers, 5), c.nRead) << c.pszText;
        EXPECT_EQ(std::vector<int>(values, values + 5), c.values) << c.pszText;
    }
}
