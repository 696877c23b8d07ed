// CString in the web build's narrow encoding: compiled with UTF-8 literals.
#include "CString.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CStringUtf8Test, LiteralsAreUtf8Bytes)
{
    const CString str("年");
    ASSERT_EQ(str.GetLength(), 3);
    EXPECT_EQ(static_cast<unsigned char>(str.GetString()[0]), 0xE5);
}

TEST(CStringUtf8Test, CharLengthStepsWholeCharactersAndStopsAtTheEnd)
{
    const struct
    {
        const char* pszText;
        int nPos;
        int nLength;
    } cases[] = {
        { "a", 0, 1 },  { "é", 0, 2 },        { "年", 0, 3 }, { "\xF0\x9F\x98\x80", 0, 4 },
        { "\xE5\xB9", 0, 2 }, // cut off by the end
        { "年", 1, 1 },       // a continuation byte on its own
    };
    for (const auto& c : cases) {
        const int nTextLength = static_cast<int>(std::strlen(c.pszText));
        EXPECT_EQ(Utf8::CharLength(c.pszText, c.nPos, nTextLength), c.nLength) << c.pszText << " @" << c.nPos;
    }
}

TEST(CStringUtf8Test, ReplaceFollowsTheEncoding)
{
    const struct
    {
        const char* pszText;
        const char* pszOld;
        const char* pszNew;
        const char* pszExpected;
        int nCount;
    } cases[] = {
        { "平成  1年 1年", " 1年", "元年", "平成 元年元年", 2 },
        { "西暦 2019年(平成 31年)", "平成 31年", "令和元年", "西暦 2019年(令和元年)", 1 },
        // The last two bytes of 年 and the first of 平: no match across characters.
        { "年平", "\xB4\xE5", "x", "年平", 0 },
        { "　@", "@", "#", "　#", 1 },
    };
    for (const auto& c : cases) {
        CString str(c.pszText);
        EXPECT_EQ(str.Replace(c.pszOld, c.pszNew), c.nCount) << c.pszText;
        EXPECT_EQ(str, CString(c.pszExpected)) << c.pszText;
    }
}

TEST(CStringUtf8Test, CompareNoCaseFoldsAsciiOnly)
{
    EXPECT_EQ(CString("大学abc").CompareNoCase("大学ABC"), 0);
    EXPECT_NE(CString("大学").CompareNoCase("大字"), 0);
    EXPECT_LT(CString("大").CompareNoCase("大学"), 0);
}
