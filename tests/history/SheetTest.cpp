// A sheet's header, its rows turned into output, the guess of its encoding,
// and the JSON Lines form.
#include "Batch.h"

#include "FixedToday.h"

#include <gtest/gtest.h>

namespace {

// Ordinary literals in these tests are passed with TextEncoding::Cp932, so they hold the bytes
// they claim only if the build encodes them in Shift-JIS. Text that must be UTF-8 whatever the
// build does is written as u8"" and goes through here.
std::string U8(const char8_t* psz)
{
    // In C++20 a u8 literal is made of char8_t, which std::string does not take. The cast leaves
    // the bytes as they are, and the copy stops at the first NUL, so a cell with a NUL inside
    // cannot be built this way.
    return reinterpret_cast<const char*>(psz);
}

// Mixes labels, option names with and without the dashes, and a name with a half-width blank
// before and a full-width one after it. A retake or repeat column carries the stage as its
// argument, a ticked option its flag; a bare "retake" or "option" column, whose cells are lists,
// carries 0 or FLAG_BY_LABEL instead.
TEST(SheetLayoutTest, ColumnsAreNamedByTheWindowsLabelsOrTheOptionNames)
{
    const std::vector<std::string> header = {
        "氏名", "生年月日", " 最終学歴　", "University", "--outcome", "大学浪人", "修士留年", "大学は秋季入学",
        "年齢を表示する", "修士課程1年短縮", "retake", "option", "進学・編入", "高校・高専は", "社員番号",
    };
    CSheetLayout layout;
    CString strProblem;
    ASSERT_EQ(layout.Read(header, TextEncoding::Cp932, strProblem), LAYOUT_FINE);
    // Parallel to the header above: entry i is what column i must become. A column added to one
    // must be added at the same place in the other.
    const struct
    {
        int nKind;
        int nArgument;
    } expected[] = {
        { COLUMN_COPIED, 0 },      { COLUMN_BIRTH, 0 },  { COLUMN_FINAL, 0 },
        { COLUMN_UNIVERSITY, 0 },  { COLUMN_OUTCOME, 0 }, { COLUMN_RETAKE, STAGE_UNIVERSITY },
        { COLUMN_REPEAT, STAGE_MASTER }, { COLUMN_FLAG, OPTION_UNIVERSITY_AUTUMN }, { COLUMN_FLAG, FLAG_SHOW_AGE },
        { COLUMN_FLAG, OPTION_SHORTEN_MASTER }, { COLUMN_RETAKE, 0 }, { COLUMN_FLAG, FLAG_BY_LABEL },
        { COLUMN_PATH, 0 },        { COLUMN_HIGH_SCHOOL, 0 }, { COLUMN_COPIED, 0 },
    };
    // Fatal, because the loop below indexes Columns() by the positions of the expected table.
    ASSERT_EQ(layout.Columns().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(layout.Columns()[i].nKind, expected[i].nKind) << header[i];
        // The argument is compared only for kinds other than copied and birth;
        // LeaveColumnsNameTheirStage is where 0 is expected for those two.
        if (expected[i].nKind != COLUMN_COPIED && expected[i].nKind != COLUMN_BIRTH) {
            EXPECT_EQ(layout.Columns()[i].nArgument, expected[i].nArgument) << header[i];
        }
    }
    std::vector<size_t> all(header.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    EXPECT_EQ(layout.Copied().positions, all); // every column, recognised or not

    // 誕生日 is not taken for the birth date, so this sheet has no birth column and is refused. The
    // same layout object is read a second time here, after a successful read.
    EXPECT_EQ(layout.Read({ "氏名", "誕生日" }, TextEncoding::Cp932, strProblem), LAYOUT_NO_BIRTH);
}

// Matching sees through a line break inside the cell, 【】 around the name, full-width Latin
// letters, a blank in the middle and a unit in half-width or full-width brackets. It does not
// stretch to part of a name: 大学 and 大学名 stay plain copied columns, and so does a unit standing
// alone.
TEST(SheetLayoutTest, HeadersAreMatchedAsOfficesWriteThem)
{
    const struct
    {
        const char* pszHeader;
        int nKind;
        int nArgument;
    } cases[] = {
        { "学歴", COLUMN_FINAL, 0 },           { "最終\r\n学歴", COLUMN_FINAL, 0 },
        { "【最終学歴】", COLUMN_FINAL, 0 },   { "ＦＩＮＡＬ", COLUMN_FINAL, 0 },
        { "卒業区分", COLUMN_OUTCOME, 0 },     { "修了区分", COLUMN_OUTCOME, 0 },
        { "大学浪人（年）", COLUMN_RETAKE, STAGE_UNIVERSITY }, { "高校 留年(年)", COLUMN_REPEAT, STAGE_HIGH_SCHOOL },
        { "修士留年（回）", COLUMN_REPEAT, STAGE_MASTER },     { "大学休学（か月）", COLUMN_LEAVE, STAGE_UNIVERSITY },
        { "博士休学(月)", COLUMN_LEAVE, STAGE_DOCTOR },        { "短大休学（ヶ月）", COLUMN_LEAVE, STAGE_JUNIOR_COLLEGE },
        { "社員番号", COLUMN_COPIED, 0 },      { "大学名", COLUMN_COPIED, 0 },
        { "大学", COLUMN_COPIED, 0 },          { "(年)", COLUMN_COPIED, 0 },
    };
    // A sheet without a birth column is refused, so 生年月日 goes first and the header under test is
    // column 1.
    for (const auto& c : cases) {
        CSheetLayout layout;
        CString strProblem;
        // A fresh layout for each header, and a fatal check, since Columns()[1] is read next.
        ASSERT_EQ(layout.Read({ "生年月日", c.pszHeader }, TextEncoding::Cp932, strProblem), LAYOUT_FINE)
            << c.pszHeader;
        EXPECT_EQ(layout.Columns()[1].nKind, c.nKind) << c.pszHeader;
        if (c.nKind != COLUMN_COPIED) {
            EXPECT_EQ(layout.Columns()[1].nArgument, c.nArgument) << c.pszHeader;
        }
    }
    // Headers that speak of an input but name none are refused with what they may mean.
    const struct
    {
        const char* pszHeader;
        const char* pszProblem;
    } lookAlikes[] = {
        { "浪人", "列「浪人」がどの入力か分かりません(候補: 小学浪人, 中学浪人, 高校浪人, 短大浪人, 専門浪人, 大学浪人, "
                  "修士浪人, 博士浪人)" },
        { "大学院留年", "列「大学院留年」がどの入力か分かりません(候補: 修士留年, 博士留年)" },
        { "生年月日2", "列「生年月日2」がどの入力か分かりません(候補: 生年月日)" },
        { "課程", "列「課程」がどの入力か分かりません(候補: 高校・高専は, 専門学校は, 大学は)" },
    };
    // The message is compared whole, so the order of the candidates counts too: they run from the
    // lowest stage to the highest. 大学院留年 offers just the master's and doctor's courses, while 浪人
    // names no stage and offers all eight.
    for (const auto& c : lookAlikes) {
        CSheetLayout layout;
        CString strProblem;
        EXPECT_EQ(layout.Read({ "生年月日", c.pszHeader }, TextEncoding::Cp932, strProblem), LAYOUT_LOOKS_LIKE_INPUT);
        EXPECT_STREQ(strProblem, c.pszProblem);
    }
}

// Reads one header twice, with and without the resume flag. Only with it do the school name
// columns become COLUMN_SCHOOL with their stage; without it they are ordinary copied columns.
TEST(SheetLayoutTest, SchoolNamesAreReadForTheResumeFormAndOtherwiseCopied)
{
    const std::vector<std::string> header = { "氏名", "生年月日", "小学校名", "高校名", "修士課程名", "博士課程名",
                                              "年", "月" };
    for (bool bResume : { false, true }) {
        CSheetLayout layout;
        CString strProblem;
        ASSERT_EQ(layout.Read(header, TextEncoding::Cp932, strProblem, bResume), LAYOUT_FINE);
        const int nStages[] = { STAGE_ELEMENTARY, STAGE_HIGH_SCHOOL, STAGE_MASTER, STAGE_DOCTOR };
        for (size_t i = 0; i < std::size(nStages); ++i) {
            // The school columns start at index 2, after 氏名 and 生年月日.
            const SheetColumn& column = layout.Columns()[i + 2];
            EXPECT_EQ(column.nKind, bResume ? COLUMN_SCHOOL : COLUMN_COPIED) << header[i + 2];
            if (bResume) {
                EXPECT_EQ(column.nArgument, nStages[i]) << header[i + 2];
            }
        }
        // Being read as a school name does not take a column out of the copied ones: the count
        // equals the header's in both passes.
        EXPECT_EQ(layout.Copied().positions.size(), header.size());
        // The copied names stay clear of the columns of the form written.
        const std::vector<std::string> tail(layout.Copied().names.end() - 2, layout.Copied().names.end());
        // 月 is a column of both forms and gets the suffix either way. 年 clashes only with the
        // resume form, so without the flag it keeps its name.
        EXPECT_EQ(tail, bResume ? (std::vector<std::string>{ U8(u8"年(入力)"), U8(u8"月(入力)") })
                                : (std::vector<std::string>{ U8(u8"年"), U8(u8"月(入力)") }));
    }
}

// The stage in the name becomes the argument. LEAVE, matched regardless of case, names no stage:
// its argument is 0 and its cells are lists such as 修士=4.
TEST(SheetLayoutTest, LeaveColumnsNameTheirStage)
{
    const std::vector<std::string> header = { "生年月日", "高校休学", "短大休学", "専門休学", "大学休学",
                                              "修士休学", "博士休学", "LEAVE", "小学休学", "中学休学" };
    CSheetLayout layout;
    CString strProblem;
    ASSERT_EQ(layout.Read(header, TextEncoding::Cp932, strProblem), LAYOUT_FINE);
    const std::pair<int, int> expected[] = {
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
        EXPECT_EQ(layout.Columns()[i].nKind, expected[i].first) << header[i];
        EXPECT_EQ(layout.Columns()[i].nArgument, expected[i].second) << header[i];
    }
}

TEST(SheetLayoutTest, TwoColumnsForOneInputAreRefusedWithBothNames)
{
    const struct
    {
        std::vector<std::string> header;
        const char* pszProblem; // null: taken
    } cases[] = {
        { { "生年月日", "氏名", "birth" }, "列「生年月日」と列「birth」が同じ入力を指定しています" },
        { { "生年月日", "最終学歴", "final" }, "列「最終学歴」と列「final」が同じ入力を指定しています" },
        { { "生年月日", "大学浪人", "大学浪人" }, "列「大学浪人」と列「大学浪人」が同じ入力を指定しています" },
        { { "生年月日", "ages", "年齢を表示する" }, "列「ages」と列「年齢を表示する」が同じ入力を指定しています" },
        { { "生年月日", "--outcome", "状態　" }, "列「--outcome」と列「状態」が同じ入力を指定しています" },
        { { "生年月日", "retake", "retake", "option", "option", "大学浪人", "高校浪人" }, nullptr },
        { { "生年月日", "備考", "備考" }, nullptr },
    };
    for (const auto& c : cases) {
        CSheetLayout layout;
        CString strProblem;
        EXPECT_EQ(layout.Read(c.header, TextEncoding::Cp932, strProblem),
                  c.pszProblem ? LAYOUT_INPUT_TWICE : LAYOUT_FINE)
            << c.header.back();
        if (c.pszProblem) {
            EXPECT_STREQ(strProblem, c.pszProblem);
        }
    }
}

// A name that clashes with an output column gets (入力), and one already used gets a number from (2)
// on. Both can meet: 年齢 becomes 年齢(入力), so the sheet's own 年齢(入力) has to become 年齢(入力)(2). Empty
// names, blanks included, are dropped only at the end of the header; one in the middle keeps its
// place. A name that cannot be decoded is replaced by its position, counted from 1.
TEST(SheetLayoutTest, CopiedNamesAreUniqueAndTrailingEmptyNamesAreNoColumns)
{
    const struct
    {
        std::vector<std::string> header;
        std::vector<std::string> names; // UTF-8
    } cases[] = {
        { { "生年月日", "年齢", "エラー" }, { U8(u8"生年月日"), U8(u8"年齢(入力)"), U8(u8"エラー(入力)") } },
        { { "備考", "生年月日", "備考", "備考" }, { U8(u8"備考"), U8(u8"生年月日"), U8(u8"備考(2)"), U8(u8"備考(3)") } },
        { { "年齢", "年齢(入力)", "生年月日" }, { U8(u8"年齢(入力)"), U8(u8"年齢(入力)(2)"), U8(u8"生年月日") } },
        { { "生年月日", "氏名", "", " ", "　" }, { U8(u8"生年月日"), U8(u8"氏名") } },
        { { "生年月日", "", "氏名", "" }, { U8(u8"生年月日"), "", U8(u8"氏名") } },
        { { "生年月日", "\xFF\xFE" }, { U8(u8"生年月日"), U8(u8"2列目") } }, // not Shift-JIS
    };
    for (const auto& c : cases) {
        CSheetLayout layout;
        CString strProblem;
        ASSERT_EQ(layout.Read(c.header, TextEncoding::Cp932, strProblem), LAYOUT_FINE);
        // The names come out in UTF-8 although the header was read as Shift-JIS, which is why the
        // expected ones are built with U8.
        EXPECT_EQ(layout.Copied().names, c.names);
        // Dropped trailing columns must vanish from Columns() as well, or the two lists would no
        // longer line up.
        EXPECT_EQ(layout.Columns().size(), c.names.size());
    }
}

// Each call of Run builds its own layout and job, so nothing remembered from one row can reach the
// next. What the calls in a test do share is m_base, read as it stands at the call, and m_counts,
// which keeps adding up until the test resets it.
class PersonJobTest : public ::testing::Test
{
protected:
    // The output of one row under the header, in the style.
    std::string Run(const std::vector<std::string>& header, const std::vector<std::string>& row, OutputStyle style)
    {
        // An empty CsvProblem stands for a row that was parsed without trouble.
        return Run(header, row, style, CsvProblem());
    }

    std::string Run(const std::vector<std::string>& header, const std::vector<std::string>& row, OutputStyle style,
                    const CsvProblem& problem, TextEncoding encoding = TextEncoding::Cp932)
    {
        CSheetLayout layout;
        CString strProblem;
        // ASSERT_EQ returns without a value and so does not compile in a function that returns a
        // string; a refused header is reported here and the run goes on.
        EXPECT_EQ(layout.Read(header, encoding, strProblem), LAYOUT_FINE);
        CPersonJob job(layout, m_base, style);
        std::string strOut;
        job.Run(row, 2, problem, strOut, m_counts);
        return strOut;
    }

    // The expected ages and the refusals of future dates rest on this day. A person born on
    // 1980-01-01 is 46 years and 348 days old on it, and 2030-01-01 is still to come.
    FixedToday m_today{ 2026, 12, 15 };
    // Plays the command line: values set here apply where the sheet leaves its cells empty.
    RequestTexts m_base;
    BatchCounts m_counts;
};

TEST_F(PersonJobTest, ListColumnsAndCommandLineDefaults)
{
    // The command line ticks 年齢を表示する; the sheet's lists add a retake
    // year at university and an autumn entry.
    m_base.flags = { { "--ages", FLAG_SHOW_AGE, "1" } };
    const OutputStyle csv = { OutputFormat::Csv, TextEncoding::Cp932, "\n" };
    // The last cell is empty, and an empty cell does not untick the option given on the command
    // line.
    const std::string strOut = Run({ "生年月日", "retake", "option", "年齢を表示する" },
                                   { "1980-01-01", "大学=1;高校=0", "大学は秋季入学", "" }, csv);
    // Born on 1980-01-01, the person would enter university in April 1998. One retake year makes
    // it 1999 and the autumn entry October, at the age of 19. After the copied cells a CSV row has
    // seven fields: the whole line, year, era, month, event, age and error. CSV rows end in CRLF
    // even though the style says "\n".
    EXPECT_NE(strOut.find("西暦 1999年(平成 11年)10月　大学入学(19歳),1999,平成11年,10,大学入学,19,\r\n"),
              std::string::npos)
        << strOut;
    EXPECT_EQ(m_counts.nPersons, 1);
    EXPECT_EQ(m_counts.nErrors, 0);

    // An empty row is no person.
    Run({ "生年月日" }, { "" }, csv);
    // Both counts still stand at 1 from the first row, so the empty row is not even counted as
    // read.
    EXPECT_EQ(m_counts.nRead, 1);
    EXPECT_EQ(m_counts.nPersons, 1);
}

TEST_F(PersonJobTest, LeaveColumnsAndTheCommandLines)
{
    // The command line gives a year's leave at high school and half a year
    // at university; the row's empty 大学休学 cell keeps the latter, its
    // leave list adds four months at the master's course.
    m_base.counts[COUNT_LEAVE] = { { "--leave", 0, "高校=12" }, { "--leave", 0, "大学=6" } };
    const OutputStyle csv = { OutputFormat::Csv, TextEncoding::Cp932, "\n" };
    // High school would end in March 1998; twelve months of leave make it March 1999. University
    // then runs from April 1999 to March 2003, and six months more give September 2003. The
    // master's course waits for the next April, 2004, and its four months move the end from March
    // 2006 to September, not July.
    const std::string strOut = Run({ "生年月日", "最終学歴", "大学休学", "leave" },
                                   { "1980-01-01", "修士", "", "修士=4" }, csv);
    for (const char* pszLine : {
             "西暦 1999年(平成 11年) 3月　高校卒業,1999,平成11年,3,高校卒業,,\r\n",
             "西暦 2003年(平成 15年) 9月　大学卒業,2003,平成15年,9,大学卒業,,\r\n",
             "西暦 2004年(平成 16年) 4月　大学院入学,2004,平成16年,4,大学院入学,,\r\n",
             "西暦 2006年(平成 18年) 9月　大学院修士修了,2006,平成18年,9,大学院修士修了,,\r\n",
         })
        EXPECT_NE(strOut.find(pszLine), std::string::npos) << pszLine << "\n" << strOut;

    // 121 is one past the upper limit. A refused row keeps its copied cells, leaves the six fields
    // of a line empty and puts the message in the last one, so the columns still line up.
    EXPECT_EQ(Run({ "生年月日", "大学休学" }, { "1980-01-01", "121" }, csv),
              "1980-01-01,121,,,,,,,大学休学「121」: 0 から 120 までの整数ではありません\r\n");
    EXPECT_EQ(m_counts.nErrors, 1);
}

TEST_F(PersonJobTest, JsonLinesEscapeAndConvert)
{
    const OutputStyle jsonl = { OutputFormat::Jsonl, TextEncoding::Utf8, "\n" };
    // A refused row has the same keys as a good one, with an empty "lines" and a null
    // "present_age". Quote and backslash in the cell are escaped. Unlike CSV, the record ends in
    // the style's "\n".
    EXPECT_EQ(Run({ "氏名", "生年月日", "最終学歴" }, { "表\"\\", "1980-01-01", "大学院" }, jsonl),
              U8(u8"{\"row\":2,\"columns\":{\"氏名\":\"表\\\"\\\\\",\"生年月日\":\"1980-01-01\",\"最終学歴\":\"大学院\"},"
                 u8"\"lines\":[],\"present_age\":null,"
                 u8"\"error\":\"最終学歴「大学院」: 修士か博士かを書いてください\"}\n"));
    EXPECT_EQ(m_counts.nErrors, 1);

    // Shift-JIS out: 表 keeps its trail byte 0x5C, which is no backslash to escape.
    const OutputStyle sjis = { OutputFormat::Jsonl, TextEncoding::Cp932, "\n" };
    const std::string strOut = Run({ "氏名", "生年月日", "最終学歴" }, { "表", "1980-01-01", "中学" }, sjis);
    // rfind with position 0 can only match at the start, so this checks the prefix without
    // searching the rest of the output.
    EXPECT_EQ(strOut.rfind("{\"row\":2,\"columns\":{\"氏名\":\"表\",\"生年月日\":\"1980-01-01\",\"最終学歴\":\"中学\"},"
                           "\"lines\":[{\"text\":\"西暦 1986年(昭和 61年) 4月　"
                           "小学校入学\",\"year\":1986,\"era\":\"昭和61年\",\"month\":4,\"event\":\"小学校入学\","
                           "\"age\":null},",
                           0),
              0u)
        << strOut;
    // The present age is given even though no option asks for ages; only the "age" of each line is
    // null.
    EXPECT_NE(strOut.find("\"present_age\":\"現在の年齢は46歳と348日です。\",\"error\":null}\n"), std::string::npos);
}

TEST_F(PersonJobTest, RefusalsAndRaggedRowsAreErrorRows)
{
    const OutputStyle csv = { OutputFormat::Csv, TextEncoding::Cp932, "\n" };
    const std::vector<std::string> header = { "氏名", "生年月日", "最終学歴", "高校・高専は", "進学・編入" };
    // The message itself contains line breaks, so the field has to be quoted to stay one CSV
    // record.
    EXPECT_EQ(Run(header, { "甲", "1980-01-01", "大学", "3年制", "1" }, csv),
              "甲,1980-01-01,大学,3年制,1,,,,,,,\"高専卒でないのに「高専から大学へ編入する」選択がされています。\n\n正しい選択かどうか"
              "確認してください\"\r\n");
    // The missing three cells are written as empty ones. Ten commas follow the birth date: three
    // missing cells, six empty fields and the error, which therefore still lands in its own
    // column.
    EXPECT_EQ(Run(header, { "乙", "1980-01-01" }, csv), "乙,1980-01-01,,,,,,,,,,列の数が2個です(見出しは5個)\r\n");
    EXPECT_EQ(m_counts.nErrors, 2);
    // A refused row adds nothing to the count of lines.
    EXPECT_EQ(m_counts.nLines, 0);
}

// A cell with a NUL, with bytes that are not UTF-8 or over the size limit is left blank in the
// output; a cell with an unclosed quote is still copied, its quote doubled. The message names the
// column as the header spells it, so --final stays --final, and a value past the header is named
// by its position.
TEST_F(PersonJobTest, BrokenCellsAreErrorRowsNamingTheColumnAndAreNotWritten)
{
    const OutputStyle csv = { OutputFormat::Csv, TextEncoding::Utf8, "\n" };
    const std::vector<std::string> header = { U8(u8"氏名"), U8(u8"生年月日"), "--final" };
    const struct
    {
        std::vector<std::string> row;
        // The problem found while the CSV was parsed, with the index of its column. It is handed
        // in ready-made: the cell reported as too long holds just "x". In the first case the row
        // is also a cell short, but the unclosed quote is what gets reported.
        CsvProblem problem;
        std::string strCopied; // the three copied cells as written
        std::string strError;
    } cases[] = {
        { { "\"a", "1980-01-01" }, { CSV_UNCLOSED_QUOTE, 0 }, "\"\"\"a\",1980-01-01,",
          U8(u8"氏名: 引用符が閉じていません") },
        { { std::string("a\0b", 3), "1980-01-01", "" }, {}, ",1980-01-01,", U8(u8"氏名: NUL 文字が含まれています") },
        { { "\x8E\x52", "1980-01-01", "" }, {}, ",1980-01-01,", U8(u8"氏名: 文字コードが他の行と違います") },
        { { "x", "1980-01-01", "" }, { CSV_FIELD_TOO_LONG, 0 }, ",1980-01-01,", U8(u8"氏名: 値が1 MiBを超えています") },
        { { "a", "1980-01-01", "", "", "z" }, {}, "a,1980-01-01,", U8(u8"5列目: 見出しのない列に値があります") },
        { { "a", "1980-01-01", U8(u8"大学院") }, {}, U8(u8"a,1980-01-01,大学院"),
          U8(u8"--final「大学院」: 修士か博士かを書いてください") },
        { { "a", "", U8(u8"大学") }, {}, U8(u8"a,,大学"), U8(u8"生年月日: 生年月日がありません") },
        { { "a", U8(u8" 2080/1/1"), "" }, {}, "a, 2080/1/1,", U8(u8"生年月日「 2080/1/1」: 今日より後の日付です") },
    };
    for (const auto& c : cases) {
        const std::string strOut = Run(header, c.row, csv, c.problem, TextEncoding::Utf8);
        // Seven commas: six empty fields between the copied cells and the error.
        EXPECT_EQ(strOut, c.strCopied + ",,,,,,," + c.strError + "\r\n") << c.strError;
    }
    // Fields past the header that are empty, as Excel writes them, are fine.
    EXPECT_EQ(Run(header, { "a", "1980-01-01", "", "", "" }, csv, {}, TextEncoding::Utf8).find(U8(u8"エラー")),
              std::string::npos);
    // The good row after the loop adds a person but no error, and the refused rows add errors but
    // no persons.
    EXPECT_EQ(m_counts.nErrors, static_cast<long long>(std::size(cases)));
    EXPECT_EQ(m_counts.nPersons, 1);
}

TEST_F(PersonJobTest, TextBlocksStartWithTheRowAndTheFirstColumn)
{
    const OutputStyle text = { OutputFormat::Text, TextEncoding::Utf8, "\n" };
    // A block is a heading line, the person's lines or the error in their place, and an empty line
    // to close it.
    const std::string strOut =
        Run({ U8(u8"氏名"), U8(u8"生年月日") }, { U8(u8"山田 太郎"), "1980-02-30" }, text, {}, TextEncoding::Utf8);
    EXPECT_EQ(strOut, U8(u8"2行目 山田 太郎\n生年月日「1980-02-30」: 正しい日付ではありません(例: 1980-01-01、1980/1/1、"
                         u8"昭和55年1月1日、S55.1.1)\n\n"));
    // A cell of two lines stays on the block's first line.
    EXPECT_EQ(Run({ U8(u8"氏名"), U8(u8"生年月日") }, { U8(u8"高橋\r\n二郎"), "1980-01-01" }, text, {}, TextEncoding::Utf8)
                  .rfind(U8(u8"2行目 高橋  二郎\n西暦 1986年"), 0),
              0u);
}

TEST_F(PersonJobTest, CharactersShiftJisCannotHoldAreCounted)
{
    const OutputStyle sjis = { OutputFormat::Csv, TextEncoding::Cp932, "\n" };
    // Three characters per row have no place in Shift-JIS: U+20BB7 and a snowman in the name,
    // another snowman in the note. U+20BB7 becomes a single '?' although it takes two units in
    // UTF-16. The note holds a comma and quotes, so it is also quoted and its quotes doubled.
    const std::string strOut = Run({ U8(u8"氏名"), U8(u8"生年月日"), U8(u8"メモ") },
                                   { U8(u8"?吉\U00020BB7 ☃"), "1980-01-01", U8(u8"ソ,\"☃\"") }, sjis, {},
                                   TextEncoding::Utf8);
    // On each of the person's 9 rows, as each is written; the '?' of the input is none.
    EXPECT_EQ(m_counts.nReplaced, 3 * 9);
    EXPECT_EQ(strOut.rfind("?吉? ?,1980-01-01,\"ソ,\"\"?\"\"\",西暦 1986年", 0), 0u) << strOut;
}

// A refused value is quoted as the sheet has it, in every format and on the
// clerk's list, though the engine's own text cannot hold it; a Shift-JIS
// output writes it as it can, and counts what it could not.
TEST_F(PersonJobTest, RefusedValuesAreQuotedAsTheSheetHasThem)
{
    // The fields that can be refused here are the last three; the name serves to recognise the row
    // on the list.
    const std::vector<std::string> header = { U8(u8"氏名"), U8(u8"生年月日"), U8(u8"最終学歴"), U8(u8"状態") };
    struct
    {
        std::vector<std::string> row;
        // Only the start of the message, since some messages go on with examples. The blanks
        // around ✓ in the third row belong to the quotation and must survive.
        std::string strQuoted;
    } const rows[] = {
        { { U8(u8"山田"), U8(u8"1980–04–01"), "", "" }, U8(u8"生年月日「1980–04–01」: 正しい日付ではありません") },
        { { U8(u8"佐藤"), "1980-04-01", U8(u8"✓大学"), "" }, U8(u8"最終学歴「✓大学」: 学歴の一覧にありません") },
        { { U8(u8"鈴木"), "1980-04-01", "", U8(u8" ✓ ") }, U8(u8"状態「 ✓ 」: 一覧にありません") },
    };
    const OutputFormat formats[] = { OutputFormat::Text, OutputFormat::Csv, OutputFormat::Jsonl, OutputFormat::Resume,
                                     OutputFormat::ResumeCsv };
    for (const auto& row : rows) {
        for (OutputFormat format : formats) {
            // Reset for each format, or the list would hold the entries of earlier runs and the
            // check for a single one would fail.
            m_counts = BatchCounts();
            const std::string strOut = Run(header, row.row, { format, TextEncoding::Utf8, "\n" }, CsvProblem(),
                                           TextEncoding::Utf8);
            EXPECT_NE(strOut.find(row.strQuoted), std::string::npos) << static_cast<int>(format) << strOut;
            ASSERT_EQ(m_counts.listed.size(), 1u);
            EXPECT_EQ(m_counts.listed[0].rfind(U8(u8"2行目 ") + row.row[0] + ": " + row.strQuoted, 0), 0u)
                << m_counts.listed[0];
        }
    }
    m_counts = BatchCounts();
    const std::string strOut = Run(header, rows[1].row, { OutputFormat::Csv, TextEncoding::Cp932, "\n" }, CsvProblem(),
                                   TextEncoding::Utf8);
    // Eight commas: the empty 状態 cell, six empty fields and the error.
    EXPECT_NE(strOut.find("?大学,,,,,,,,最終学歴「?大学」"), std::string::npos) << strOut;
    // The same ✓ is counted twice, once in the copied cell and once where the message quotes it.
    EXPECT_EQ(m_counts.nReplaced, 2);
}

// A total or a note is no person, and no error; a person without a birth
// date is one.
TEST_F(PersonJobTest, RowsWithoutBirthDateOrInputAreNoPersons)
{
    const OutputStyle csv = { OutputFormat::Csv, TextEncoding::Utf8, "\n" };
    // 学歴 is an input and 備考 is not. That is what decides below: 3名 under 備考 leaves the row no
    // person, 大卒 under 学歴 makes it one.
    const std::vector<std::string> header = { U8(u8"氏名"), U8(u8"生年月日"), U8(u8"学歴"), U8(u8"備考") };
    EXPECT_EQ(Run(header, { U8(u8"合計"), "", "", U8(u8"3名") }, csv, {}, TextEncoding::Utf8), "");
    EXPECT_EQ(Run(header, { "", "", "", U8(u8"※ 注記") }, csv, {}, TextEncoding::Utf8), "");
    EXPECT_EQ(m_counts.nNotPersons, 2);
    EXPECT_EQ(m_counts.nRead, 0);
    // The list names a row by its first cell that is not empty, here the last column for the note.
    EXPECT_EQ(m_counts.listed,
              (std::vector<std::string>{ U8(u8"2行目 合計: 人でない行(生年月日も入力の値もありません)"),
                                         U8(u8"2行目 ※ 注記: 人でない行(生年月日も入力の値もありません)") }));
    EXPECT_NE(Run(header, { U8(u8"山田"), "", U8(u8"大卒"), "" }, csv, {}, TextEncoding::Utf8).find(U8(u8"生年月日がありません")),
              std::string::npos);
    EXPECT_EQ(m_counts.nErrors, 1);
    // With a birth date on the command line every row is a person.
    m_base.birth = { "--birth", "1980-01-01" };
    // The row 合計, passed over before, now gets a school history of its own.
    EXPECT_NE(Run(header, { U8(u8"合計"), "", "", "" }, csv, {}, TextEncoding::Utf8).find(U8(u8"小学校入学")),
              std::string::npos);
}

TEST_F(PersonJobTest, RowsSharingTheirValuesReadAsRowsAlone)
{
    // One job reads the rows in turn, as a sheet does; each row's output is
    // that of a job of its own. Rows share all but their birth dates, an
    // error lies in the birth date, in the rest or in both, and the
    // command line stands in for empty cells.
    m_base.outcome = { "--outcome", "中退" };
    const OutputStyle csv = { OutputFormat::Csv, TextEncoding::Cp932, "\n" };
    const std::vector<std::string> header = { "氏名", "生年月日", "最終学歴", "状態", "高校浪人", "retake", "option" };
    // 甲 to 丁 differ only in name and birth date, with a good one, another good one, an impossible
    // one and none. 戊 and 己 have the same values and take 中退 from the command line. 庚, 辛 and 壬
    // share a refused 大学院, and 辛 has a birth date after today as well, so it shows which error is
    // reported. 癸 fails on a count that is no number.
    const std::vector<std::vector<std::string>> rows = {
        { "甲", "1980-01-01", "大学", "卒業", "1", "大学=1", "年齢を表示する" },
        { "乙", "1990-04-02", "大学", "卒業", "1", "大学=1", "年齢を表示する" },
        { "丙", "1990-02-30", "大学", "卒業", "1", "大学=1", "年齢を表示する" },
        { "丁", "", "大学", "卒業", "1", "大学=1", "年齢を表示する" },
        { "戊", "1985-05-05", "大学", "", "1", "大学=1", "年齢を表示する" },
        { "己", "1985-05-05", "大学", "", "1", "大学=1", "年齢を表示する" },
        { "庚", "1985-05-05", "大学院", "卒業", "1", "", "" },
        { "辛", "2030-01-01", "大学院", "卒業", "1", "", "" },
        { "壬", "1970-01-01", "大学院", "卒業", "1", "", "" },
        { "癸", "1970-01-01", "高専", "卒業", "x", "", "" },
    };
    CSheetLayout layout;
    CString strProblem;
    ASSERT_EQ(layout.Read(header, TextEncoding::Cp932, strProblem), LAYOUT_FINE);
    CPersonJob job(layout, m_base, csv);
    for (const std::vector<std::string>& row : rows) {
        std::string strOut;
        job.Run(row, 2, CsvProblem(), strOut, m_counts);
        // Run builds a new job for the row, so a value or an error carried over from an earlier
        // row shows up as a difference. It also adds to the same m_counts, so the totals mean
        // nothing in this test.
        EXPECT_EQ(strOut, Run(header, row, csv)) << row[0];
    }
}

TEST_F(PersonJobTest, ATodayThatIsNoDayRefusesEveryRow)
{
    // 2026 is no leap year. The value has to be in m_base before the job is built.
    m_base.today = { "--today", "2026-02-29" };
    const OutputStyle csv = { OutputFormat::Csv, TextEncoding::Cp932, "\n" };
    CSheetLayout layout;
    CString strProblem;
    ASSERT_EQ(layout.Read({ "氏名", "生年月日" }, TextEncoding::Cp932, strProblem), LAYOUT_FINE);
    CPersonJob job(layout, m_base, csv);
    // Two rows through one job: the refusal must not be spent on the first. The message names
    // --today, since no column of the sheet is at fault.
    for (const char* pszName : { "甲", "乙" }) {
        std::string strOut;
        job.Run({ pszName, "1980-01-01" }, 2, CsvProblem(), strOut, m_counts);
        EXPECT_EQ(strOut, std::string(pszName) + ",1980-01-01,,,,,,,--today「2026-02-29」: 正しい日付ではありません(例: 2026-12-15)\r\n");
    }
    EXPECT_EQ(m_counts.nErrors, 2);
}

TEST_F(PersonJobTest, MoreSetsOfValuesThanAreKeptStillReadAsRowsAlone)
{
    const OutputStyle csv = { OutputFormat::Csv, TextEncoding::Cp932, "\n" };
    const std::vector<std::string> header = { "生年月日", "高校浪人", "大学浪人" };
    CSheetLayout layout;
    CString strProblem;
    ASSERT_EQ(layout.Read(header, TextEncoding::Cp932, strProblem), LAYOUT_FINE);
    CPersonJob job(layout, m_base, csv);
    // 6,000 sets of values, then the first ones again.
    for (int nPass = 0; nPass < 2; ++nPass) {
        for (int n = 0; n < (nPass == 0 ? 6000 : 50); ++n) {
            // n is split so that no pair repeats within the 6,000: n = 1994 gives 94 and 19. The
            // number of sets must stay above what a job keeps, or the test no longer reaches that
            // limit.
            const std::vector<std::string> row = { "1980-01-01", std::to_string(n % 100), std::to_string(n / 100) };
            std::string strOut;
            job.Run(row, 2, CsvProblem(), strOut, m_counts);
            // The first pass compares only every 997th row, seven in all from 0 to 5982; the
            // others just fill the job. The second pass compares each of its 50 rows, whose values
            // the job has met before.
            if (n % 997 == 0 || nPass == 1) {
                EXPECT_EQ(strOut, Run(header, row, csv)) << row[1] << " " << row[2];
            }
        }
    }
}

} // namespace
