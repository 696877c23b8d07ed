// The console's pieces of text.
#include "Console.h"

#include <gtest/gtest.h>

#include <string>

TEST(ConsoleTest, PiecesNeverSplitASurrogatePair)
{
    const std::wstring strPair = { static_cast<wchar_t>(0xD842), static_cast<wchar_t>(0xDFB7) }; // 𠮷
    const struct
    {
        std::wstring strText;
        size_t nDone;
        size_t nExpected;
    } cases[] = {
        { L"abcdef", 0, 4 },                 // a plain piece of the largest size
        { L"abc" + strPair + L"d", 0, 3 },   // the pair would straddle the end: left for the next piece
        { L"ab" + strPair + L"cd", 0, 4 },   // the pair ends the piece whole
        { L"abc" + strPair + L"d", 3, 3 },   // the next piece starts with the pair
        { L"ab", 0, 2 },                     // the rest, shorter than a piece
        { L"abcd", 4, 0 },                   // nothing left
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConsolePieceLength(c.strText, c.nDone, 4), c.nExpected) << c.strText.size() << " from " << c.nDone;
}
