// A sheet's header, its rows turned into output, the guess of its encoding,
// and the JSON Lines form.
#include "Batch.h"

#include "FixedToday.h"

#include <gtest/gtest.h>

namespace {

std::string U8(const char8_t* psz)
{
    return reinterpret_cast<const char*>(psz);
}

TEST(SheetLayoutTest, ColumnsAreNamedByTheWindowsLabelsOrTheOptionNames)
{
    const std::vector<std::string> header = {
        "氏名", "生年月日", " 最終学歴 ", "FINAL", "--outcome", "大学浪人", "修士留年", "大学は秋季入学",
        "年齢を表示する", "ages", "retake", "option", "進学・編入", "高校・高専は", "社員番号",
    };
    CSheetLayout layout;
    ASSERT_TRUE(layout.Read(header, TextEncoding::Cp932));
    const struct
    {
        int nKind;
        int nArgument;
    } expected[] = {
        { COLUMN_COPIED, 0 },      { COLUMN_BIRTH, 0 },  { COLUMN_FINAL, 0 },
        { COLUMN_FINAL, 0 },       { COLUMN_OUTCOME, 0 }, { COLUMN_RETAKE, STAGE_UNIVERSITY },
        { COLUMN_REPEAT, STAGE_MASTER }, { COLUMN_FLAG, OPTION_UNIVERSITY_AUTUMN }, { COLUMN_FLAG, FLAG_SHOW_AGE },
        { COLUMN_FLAG, FLAG_SHOW_AGE }, { COLUMN_RETAKE, 0 }, { COLUMN_FLAG, FLAG_BY_LABEL },
        { COLUMN_PATH, 0 },        { COLUMN_HIGH_SCHOOL, 0 }, { COLUMN_COPIED, 0 },
    };
    ASSERT_EQ(layout.Columns().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(layout.Columns()[i].nKind, expected[i].nKind) << header[i];
        if (expected[i].nKind != COLUMN_COPIED && expected[i].nKind != COLUMN_BIRTH) {
            EXPECT_EQ(layout.Columns()[i].nArgument, expected[i].nArgument) << header[i];
        }
    }
    EXPECT_EQ(layout.Copied().names, (std::vector<std::string>{ "氏名", "社員番号" }));
    EXPECT_EQ(layout.Copied().positions, (std::vector<size_t>{ 0, 14 }));

    EXPECT_FALSE(layout.Read({ "氏名", "誕生日" }, TextEncoding::Cp932));
}

TEST(SheetLayoutTest, LeaveColumnsNameTheirStage)
{
    const std::vector<std::string> header = { "生年月日", "高校休学", "短大休学", "専門休学", "大学休学",
                                              "修士休学", "博士休学", "LEAVE", "小学休学", "中学休学" };
    CSheetLayout layout;
    ASSERT_TRUE(layout.Read(header, TextEncoding::Cp932));
    const SheetColumn expected[] = {
        { COLUMN_BIRTH, 0 },
        { COLUMN_LEAVE, STAGE_HIGH_SCHOOL },
        { COLUMN_LEAVE, STAGE_JUNIOR_COLLEGE },
        { COLUMN_LEAVE, STAGE_VOCATIONAL },
        { COLUMN_LEAVE, STAGE_UNIVERSITY },
        { COLUMN_LEAVE, STAGE_MASTER },
        { COLUMN_LEAVE, STAGE_DOCTOR },
        { COLUMN_LEAVE, 0 },
        { COLUMN_COPIED, 0 }, // compulsory schooling has no leave
        { COLUMN_COPIED, 0 },
    };
    ASSERT_EQ(layout.Columns().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(layout.Columns()[i].nKind, expected[i].nKind) << header[i];
        EXPECT_EQ(layout.Columns()[i].nArgument, expected[i].nArgument) << header[i];
    }
}

TEST(EncodingGuessTest, DecidedByTheFirstRowBeyondAscii)
{
    const std::vector<std::string> ascii = { "birth", "1980-01-01" };
    const std::vector<std::string> utf8 = { U8(u8"山田"), "1980-01-01" };
    const std::vector<std::string> sjis = { "山田", "1980-01-01" };

    CEncodingGuess guess(false, TextEncoding::Utf8);
    EXPECT_EQ(guess.Of(ascii), TextEncoding::Utf8);
    EXPECT_EQ(guess.Of(sjis), TextEncoding::Cp932);
    EXPECT_EQ(guess.Of(utf8), TextEncoding::Cp932); // decided once
    CEncodingGuess fromUtf8(false, TextEncoding::Utf8);
    EXPECT_EQ(fromUtf8.Of(utf8), TextEncoding::Utf8);
    EXPECT_EQ(fromUtf8.Of(sjis), TextEncoding::Utf8);
    CEncodingGuess afterBom(false, TextEncoding::Utf8);
    afterBom.SawBom();
    EXPECT_EQ(afterBom.Of(sjis), TextEncoding::Utf8);
    CEncodingGuess forced(true, TextEncoding::Cp932);
    EXPECT_EQ(forced.Of(utf8), TextEncoding::Cp932);
}

class PersonJobTest : public ::testing::Test
{
protected:
    // The output of one row under the header, in the style.
    std::string Run(const std::vector<std::string>& header, const std::vector<std::string>& row, OutputStyle style)
    {
        CSheetLayout layout;
        EXPECT_TRUE(layout.Read(header, TextEncoding::Cp932));
        CPersonJob job(layout, m_base, style);
        std::string strOut;
        job.Run(row, 2, TextEncoding::Cp932, strOut, m_counts);
        return strOut;
    }

    FixedToday m_today{ 2026, 12, 15 };
    RequestTexts m_base;
    BatchCounts m_counts;
};

TEST_F(PersonJobTest, ListColumnsAndCommandLineDefaults)
{
    // The command line ticks 年齢を表示する; the sheet's lists add a retake
    // year at university and an autumn entry.
    m_base.flags = { { "--ages", FLAG_SHOW_AGE, "1" } };
    const OutputStyle csv = { OutputFormat::Csv, TextEncoding::Cp932, "\n" };
    const std::string strOut = Run({ "生年月日", "retake", "option", "年齢を表示する" },
                                   { "1980-01-01", "大学=1;高校=0", "大学は秋季入学", "" }, csv);
    EXPECT_NE(strOut.find("西暦 1999年(平成 11年)10月　大学入学(19歳),1999,平成11年,10,大学入学,19,\r\n"),
              std::string::npos)
        << strOut;
    EXPECT_EQ(m_counts.nPersons, 1);
    EXPECT_EQ(m_counts.nErrors, 0);

    // An empty row is no person.
    Run({ "生年月日" }, { "" }, csv);
    EXPECT_EQ(m_counts.nPersons, 1);
}

TEST_F(PersonJobTest, LeaveColumnsAndTheCommandLines)
{
    // The command line gives a year's leave at high school and half a year
    // at university; the row's empty 大学休学 cell keeps the latter, its
    // leave list adds four months at the master's course.
    m_base.counts[COUNT_LEAVE] = { { "--leave", 0, "高校=12" }, { "--leave", 0, "大学=6" } };
    const OutputStyle csv = { OutputFormat::Csv, TextEncoding::Cp932, "\n" };
    const std::string strOut = Run({ "生年月日", "最終学歴", "大学休学", "leave" },
                                   { "1980-01-01", "修士", "", "修士=4" }, csv);
    for (const char* pszLine : {
             "西暦 1999年(平成 11年) 3月　高校卒業,1999,平成11年,3,高校卒業,,\r\n",
             "西暦 2003年(平成 15年) 9月　大学卒業,2003,平成15年,9,大学卒業,,\r\n",
             "西暦 2004年(平成 16年) 4月　大学院入学,2004,平成16年,4,大学院入学,,\r\n",
             "西暦 2006年(平成 18年) 9月　大学院修士修了,2006,平成18年,9,大学院修士修了,,\r\n",
         })
        EXPECT_NE(strOut.find(pszLine), std::string::npos) << pszLine << "\n" << strOut;

    EXPECT_EQ(Run({ "生年月日", "大学休学" }, { "1980-01-01", "121" }, csv),
              ",,,,,,大学休学「121」: 0 から 120 までの整数ではありません\r\n");
    EXPECT_EQ(m_counts.nErrors, 1);
}

TEST_F(PersonJobTest, JsonLinesEscapeAndConvert)
{
    const OutputStyle jsonl = { OutputFormat::Jsonl, TextEncoding::Utf8, "\n" };
    EXPECT_EQ(Run({ "氏名", "生年月日", "最終学歴" }, { "表\"\\", "1980-01-01", "大学院" }, jsonl),
              U8(u8"{\"row\":2,\"columns\":{\"氏名\":\"表\\\"\\\\\"},\"lines\":[],\"present_age\":null,"
                 u8"\"error\":\"最終学歴「大学院」: 学歴の一覧にありません\"}\n"));
    EXPECT_EQ(m_counts.nErrors, 1);

    // Shift-JIS out: 表 keeps its trail byte 0x5C, which is no backslash to escape.
    const OutputStyle sjis = { OutputFormat::Jsonl, TextEncoding::Cp932, "\n" };
    const std::string strOut = Run({ "氏名", "生年月日", "最終学歴" }, { "表", "1980-01-01", "中学" }, sjis);
    EXPECT_EQ(strOut.rfind("{\"row\":2,\"columns\":{\"氏名\":\"表\"},\"lines\":[{\"text\":\"西暦 1986年(昭和 61年) 4月　"
                           "小学校入学\",\"year\":1986,\"era\":\"昭和61年\",\"month\":4,\"event\":\"小学校入学\","
                           "\"age\":null},",
                           0),
              0u)
        << strOut;
    EXPECT_NE(strOut.find("\"present_age\":\"現在の年齢は46歳と348日です。\",\"error\":null}\n"), std::string::npos);
}

TEST_F(PersonJobTest, RefusalsAndRaggedRowsAreErrorRows)
{
    const OutputStyle csv = { OutputFormat::Csv, TextEncoding::Cp932, "\n" };
    const std::vector<std::string> header = { "氏名", "生年月日", "最終学歴", "高校・高専は", "進学・編入" };
    EXPECT_EQ(Run(header, { "甲", "1980-01-01", "大学", "3年制", "1" }, csv),
              "甲,,,,,,,\"高専卒でないのに「高専から大学へ編入する」選択がされています。\n\n正しい選択かどうか"
              "確認してください\"\r\n");
    EXPECT_EQ(Run(header, { "乙", "1980-01-01" }, csv), "乙,,,,,,,列の数が2個です(見出しは5個)\r\n");
    EXPECT_EQ(m_counts.nErrors, 2);
    EXPECT_EQ(m_counts.nLines, 0);
}

} // namespace
