// Conversion between the engine's Shift-JIS and UTF-8.
#include "TextCodec.h"

#include <gtest/gtest.h>

namespace {

std::string Utf8(const char8_t* psz)
{
    return reinterpret_cast<const char*>(psz);
}

TEST(TextCodecTest, BothWaysForTheProgramsTexts)
{
    const struct
    {
        std::string strCp932;
        std::string strUtf8;
    } cases[] = {
        { "西暦 1986年(昭和 61年) 4月　小学校入学(6歳)", Utf8(u8"西暦 1986年(昭和 61年) 4月　小学校入学(6歳)") },
        { "表示〜ｷｬﾝｾﾙ", Utf8(u8"表示～ｷｬﾝｾﾙ") }, // 0x5C as a trail byte; the wave dash as Windows maps it
        { "plain", "plain" },
        { "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextCodec::Convert(TextEncoding::Cp932, TextEncoding::Utf8, c.strCp932), c.strUtf8);
        EXPECT_EQ(TextCodec::Convert(TextEncoding::Utf8, TextEncoding::Cp932, c.strUtf8), c.strCp932);
    }
}

TEST(TextCodecTest, WhatCannotBeConvertedBecomesAQuestionMark)
{
    // Each character or broken sequence is one '?', the rest converts.
    const struct
    {
        TextEncoding from;
        std::string strText;
        std::string strExpected;
    } cases[] = {
        { TextEncoding::Utf8, "a\xF0\x9F\x98\x80z", "a?z" },           // beyond Shift-JIS
        { TextEncoding::Utf8, Utf8(u8"表☃"), "\x95\x5C?" },             // none in Shift-JIS
        { TextEncoding::Utf8, "\xE8\xA1z\x80\x80\xFF", "?z??" },         // cut short, stray, never UTF-8
        { TextEncoding::Utf8, "\xED\xA0\x80\xC0\xAF", "??" },           // a surrogate, an overlong '/'
        { TextEncoding::Utf8, "z\xE8\xA1", "z?" },                      // cut short by the end
        { TextEncoding::Cp932, "a\x81", "a?" },                          // a lead byte at the end
        { TextEncoding::Cp932, "\x81 \x82\xA0", Utf8(u8"? あ") },      // a lead byte without its trail
    };
    for (const auto& c : cases) {
        const TextEncoding to = c.from == TextEncoding::Utf8 ? TextEncoding::Cp932 : TextEncoding::Utf8;
        std::string strOut = "<";
        EXPECT_FALSE(TextCodec::Append(c.from, to, c.strText.data(), c.strText.size(), strOut)) << c.strText;
        EXPECT_EQ(strOut, "<" + c.strExpected) << c.strText;
    }
}

TEST(TextCodecTest, LongTextsConvertAcrossTheConvertersRoom)
{
    // Kana of three bytes in UTF-8, half-width kana of one byte in
    // Shift-JIS, and two-byte characters across every boundary of the room
    // the converters fill at a time.
    for (const std::string& strPiece : { Utf8(u8"あ"), Utf8(u8"ｱ"), Utf8(u8"a表") }) {
        std::string strUtf8 = "x";
        for (int i = 0; i < 700; ++i)
            strUtf8 += strPiece;
        const std::string strCp932 = TextCodec::Convert(TextEncoding::Utf8, TextEncoding::Cp932, strUtf8);
        EXPECT_EQ(TextCodec::Convert(TextEncoding::Cp932, TextEncoding::Utf8, strCp932), strUtf8) << strPiece;
    }
}

TEST(TextCodecTest, Utf8Check)
{
    const struct
    {
        std::string strBytes;
        bool bUtf8;
        bool bUtf8CutEnd;
    } cases[] = {
        { Utf8(u8"生年月日"), true, true },
        { "生年月日", false, false }, // Shift-JIS
        { "abc", true, true },
        { "\xE7\x94", false, true },  // cut short
        { "\xC0\xAF", false, false }, // overlong
        { "\xED\xA0\x80", false, false }, // surrogate
        { "\xF4\x90\x80\x80", false, false }, // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextCodec::IsUtf8(c.strBytes.data(), c.strBytes.size()), c.bUtf8) << c.strBytes;
        EXPECT_EQ(TextCodec::IsUtf8(c.strBytes.data(), c.strBytes.size(), true), c.bUtf8CutEnd) << c.strBytes;
    }
}

TEST(TextCodecTest, Cp932Check)
{
    const struct
    {
        std::string strBytes;
        bool bCp932;
    } cases[] = {
        { "生年月日", true },
        { "ﾆｼ ﾏｷ", true },             // half-width katakana, one byte each
        { "表", true },                // trail byte 0x5C
        { Utf8(u8"①"), false },
        { "\x81", false },             // a lead byte at the end
        { "\x81\x7F", false },         // not a trail byte
        { "\xA0", false },
        { "\xFD", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextCodec::IsCp932(c.strBytes.data(), c.strBytes.size()), c.bCp932) << c.strBytes;
}

TEST(TextCodecTest, GuessWeighsBothEncodingsOverTheWholeSample)
{
    const std::string strKanaFirst = "ID,ﾌﾘｶﾞﾅ\r\nD001,ﾆｼ ﾏｷ\r\nD002,ﾔﾏﾀﾞ\r\n";
    const struct
    {
        std::string strSample;
        TextEncoding encoding;
    } cases[] = {
        { "ﾆｼ ﾏｷ", TextEncoding::Cp932 },                 // well-formed UTF-8 by accident: Ƽ Ϸ
        { strKanaFirst + "D003,山田 太郎\r\n", TextEncoding::Cp932 },
        { Utf8(u8"ID,氏名\r\nD001,髙橋 ①\r\n"), TextEncoding::Utf8 },
        { Utf8(u8"生年月日"), TextEncoding::Utf8 },       // reads as Shift-JIS too; UTF-8 makes kanji of it
        { Utf8(u8"Renée,Zoë"), TextEncoding::Utf8 },      // Latin letters
        { "plain,ascii", TextEncoding::Utf8 },
        { Utf8(u8"氏名") + "\xE7\x94", TextEncoding::Utf8 }, // a character cut by the end of the sample
        // Mixed: the encoding most of the text reads in.
        { Utf8(u8"氏名,山田,佐藤,鈴木,") + "山田", TextEncoding::Utf8 },
        { "氏名,山田,佐藤,鈴木," + Utf8(u8"山田"), TextEncoding::Cp932 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextCodec::GuessEncoding(c.strSample.data(), c.strSample.size()), c.encoding) << c.strSample;
}

} // namespace
