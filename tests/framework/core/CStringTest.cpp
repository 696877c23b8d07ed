/*
 * Checks CString's formatting and replacing, and CStringArray's indexing, on text compiled as
 * CP932. There a character may take two bytes, and the second can equal an ASCII character, so a
 * plain byte search would match inside characters. The first test pins the literal encoding on
 * which the byte-level cases rest.
 */
#include "CString.h"
#include "CStringArray.h"

#include <gtest/gtest.h>

TEST(CStringTest, LiteralsAreCp932Bytes)
{
    const CString str("年");
    ASSERT_EQ(str.GetLength(), 2);
    EXPECT_EQ(static_cast<unsigned char>(str.GetString()[0]), 0x94);
    EXPECT_EQ(static_cast<unsigned char>(str.GetString()[1]), 0x4E);
}

TEST(CStringTest, FormatReplacesContentAndPads)
{
    CString str("old");
    str.Format("西暦 %4d年(%s %2d年)", 998, "昭和", 5);
    // The width of 4 pads 998 to four places, which with the space in the format makes two spaces.
    EXPECT_EQ(str, CString("西暦  998年(昭和  5年)"));
    str.Format("%s", "");
    EXPECT_TRUE(str.IsEmpty());
}

TEST(CStringTest, FormatLongText)
{
    CString str;
    str.Format("%5000d|", 7);
    EXPECT_EQ(str.GetLength(), 5001);
}

struct ReplaceCase
{
    const char* pszText;
    const char* pszOld;
    const char* pszNew;
    const char* pszExpected;
    int nCount;
};

// Matches do not overlap: in "aaa" the first "aa" is used up, leaving one "a", so the count is 1.
TEST(CStringTest, ReplaceMatchesWholeCharactersOnly)
{
    const ReplaceCase cases[] = {
        { "平成  1年 1年", " 1年", "元年", "平成 元年元年", 2 },
        // 0x5C is the trail byte of 表 and ソ; it is no backslash there.
        { "表ソ\\", "\\", "/", "表ソ/", 1 },
        // 0x40 is the trail byte of the ideographic space.
        { "　@", "@", "#", "　#", 1 },
        { "平成 31年", "平成 31年", "令和元年", "令和元年", 1 },
        { "abc", "x", "y", "abc", 0 },
        { "aaa", "aa", "b", "ba", 1 },
        { "", "a", "b", "", 0 },
    };
    for (const ReplaceCase& c : cases) {
        CString str(c.pszText);
        EXPECT_EQ(str.Replace(c.pszOld, c.pszNew), c.nCount) << c.pszText;
        EXPECT_EQ(str, CString(c.pszExpected)) << c.pszText;
    }
}

TEST(CStringTest, ReplaceWithEmptyPatternChangesNothing)
{
    CString str("abc");
    EXPECT_EQ(str.Replace("", "x"), 0);
    EXPECT_EQ(str, CString("abc"));
}

TEST(CStringTest, LeadByteAtEndIsKept)
{
    // 0x94 is a lead byte with no trail byte after it here, so stepping two bytes would pass the
    // end.
    CString str("a\x94");
    EXPECT_EQ(str.Replace("a", "b"), 1);
    EXPECT_EQ(str, CString("b\x94"));
}

TEST(CStringArrayTest, AddAndIndex)
{
    CStringArray arr;
    EXPECT_EQ(arr.Add("西暦"), 0);
    EXPECT_EQ(arr.Add("昭和"), 1);
    EXPECT_EQ(arr.GetSize(), 2);
    EXPECT_EQ(arr[1], CString("昭和"));
    arr.RemoveAll();
    EXPECT_EQ(arr.GetSize(), 0);
}
