// kesvar-cli end to end: the real program as a process, its output, its
// standard error and its exit status.
#include "CliProcess.h"

#include "TextCodec.h"

#include <gtest/gtest.h>

namespace {

std::string U8(const char8_t* psz)
{
    return reinterpret_cast<const char*>(psz);
}

std::string Lines(std::initializer_list<const char8_t*> lines, const char* pszNewline = CLI_NEWLINE)
{
    std::string strText;
    for (const char8_t* pszLine : lines)
        strText += U8(pszLine) + pszNewline;
    return strText;
}

std::string ToCp932(const std::string& strUtf8)
{
    return TextCodec::Convert(TextEncoding::Utf8, TextEncoding::Cp932, strUtf8);
}

const std::string kWorkedExample = Lines({
    u8"西暦 1986年(昭和 61年) 4月　小学校入学(6歳)",
    u8"西暦 1992年(平成  4年) 3月　小学校卒業(12歳)",
    u8"西暦 1992年(平成  4年) 4月　中学校入学(12歳)",
    u8"西暦 1995年(平成  7年) 3月　中学校卒業(15歳)",
    u8"西暦 1995年(平成  7年) 4月　高校入学(15歳)",
    u8"西暦 1998年(平成 10年) 3月　高校卒業(18歳)",
    u8"西暦 1998年(平成 10年) 4月　大学入学(18歳)",
    u8"西暦 2002年(平成 14年) 3月　大学卒業(22歳)",
    u8"現在の年齢は46歳と348日です。",
});

class KesvarCliTest : public ::testing::Test
{
protected:
    CliRun Run(const std::vector<std::string>& args, const std::string& strInput = std::string())
    {
        return RunKesvarCli(m_scratch, args, strInput);
    }

    CliScratch m_scratch;
};

TEST_F(KesvarCliTest, OnePersonIsTheResultBoxText)
{
    const std::vector<std::vector<std::string>> argSets = {
        { "--birth", "1980-01-01", "--final", U8(u8"大学"), "--outcome", U8(u8"卒業"), "--ages", "--today",
          "2026-12-15" },
        { "--birth=S55.1.1", "--ages", "--today=2026-12-15" },
        { "--birth", U8(u8"昭和55年1月1日"), "--option", U8(u8"年齢を表示する"), "--today", "2026/12/15" },
    };
    for (const auto& args : argSets) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.nStatus, 0) << args[0];
        EXPECT_EQ(run.strOut, kWorkedExample) << args[0];
        EXPECT_EQ(run.strErr, "");
    }
    std::vector<std::string> args = argSets[0];
    args.insert(args.end(), { "--encoding", "cp932" });
    EXPECT_EQ(Run(args).strOut, ToCp932(kWorkedExample));
}

// Four months' leave at university and a year's at high school: the
// university leave counts as half a year.
TEST_F(KesvarCliTest, LeaveMovesEveryLaterDate)
{
    const CliRun run = Run({ "--birth", "1980-01-01", "--leave", U8(u8"大学=4"), "--leave", U8(u8"高校=12"),
                             "--today", "2026-12-15" });
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_EQ(run.strErr, "");
    EXPECT_EQ(run.strOut, Lines({
                              u8"西暦 1986年(昭和 61年) 4月　小学校入学",
                              u8"西暦 1992年(平成  4年) 3月　小学校卒業",
                              u8"西暦 1992年(平成  4年) 4月　中学校入学",
                              u8"西暦 1995年(平成  7年) 3月　中学校卒業",
                              u8"西暦 1995年(平成  7年) 4月　高校入学",
                              u8"西暦 1999年(平成 11年) 3月　高校卒業",
                              u8"西暦 1999年(平成 11年) 4月　大学入学",
                              u8"西暦 2003年(平成 15年) 9月　大学卒業",
                              u8"現在の年齢は46歳と348日です。",
                          }));
}

#ifdef _WIN32
TEST_F(KesvarCliTest, OnAConsoleTheTextShowsWhateverTheCodePage)
{
    const std::wstring strShown = RunKesvarCliOnConsole(
        m_scratch, { "--birth", "1980-01-01", "--ages", "--today", "2026-12-15", "--encoding", "cp932" });
    std::string strUtf8 = kWorkedExample;
    for (size_t nCr; (nCr = strUtf8.find('\r')) != std::string::npos;)
        strUtf8.erase(nCr, 1);
    EXPECT_EQ(strShown, TextCodec::ToWide(TextEncoding::Utf8, strUtf8.data(), strUtf8.size()));
}
#endif

TEST_F(KesvarCliTest, RefusalsAndUnusableInputHaveTheirStatusAndNoOutput)
{
    const struct
    {
        std::vector<std::string> args;
        int nStatus;
        std::string strErr; // exact, or a part of it with bPart
        bool bPart;
    } cases[] = {
        { { "--birth", "1980-01-01", "--final", U8(u8"修士"), "--university", U8(u8"6ヶ月制(放送)") },
          1,
          Lines({ u8"6ヶ月または1年制の放送大学から大学院へは進学できません" }),
          false },
        { { "--birth", "1980-01-01", "--high-school", U8(u8"3年制"), "--path", "1" },
          1,
          Lines({ u8"高専卒でないのに「高専から大学へ編入する」選択がされています。", u8"",
                  u8"正しい選択かどうか確認してください" }),
          false },
        { { "--birth", "1980-02-30" }, 2, U8(u8"--birth「1980-02-30」: 正しい日付ではありません"), true },
        { { "--birth", "1980-13-01" }, 2, U8(u8"--birth「1980-13-01」"), true },
        { { "--birth", "1980-01-01", "--repeat", U8(u8"大学=12abc") }, 2,
          U8(u8"--repeat「大学=12abc」: 0 から 99 までの整数ではありません"), true },
        { { "--birth", "1980-01-01", "--retake", U8(u8"高校=-1") }, 2, U8(u8"--retake「高校=-1」"), true },
        { { "--birth", "1980-01-01", "--retake", U8(u8"高校=100") }, 2, U8(u8"--retake「高校=100」"), true },
        { { "--birth", "1980-01-01", "--leave", U8(u8"大学=121") }, 2,
          U8(u8"--leave「大学=121」: 0 から 120 までの整数ではありません"), true },
        { { "--birth", "1980-01-01", "--leave", U8(u8"中学=6") }, 2, U8(u8"--leave「中学=6」"), true },
        { { "--birth", "1980-01-01", "--final", U8(u8"大学院") }, 2, U8(u8"--final「大学院」"), true },
        { { "--birth", "1980-01-01", "--outcome", U8(u8"中退") }, 2, U8(u8"--outcome「中退」"), true },
        { { "--birth", "1980-01-01", "--option", U8(u8"秋季入学") }, 2, U8(u8"--option「秋季入学」"), true },
        { { "--final", U8(u8"大学") }, 2, U8(u8"--birth: 生年月日がありません"), true },
        { { "--birth", "1980-01-01", "--frobnicate" }, 2, U8(u8"使えない引数です: --frobnicate"), true },
        { { "--birth" }, 2, U8(u8"--birth の値がありません"), true },
        { { "--csv", "missing.csv" }, 2, U8(u8"入力ファイルを開けません: missing.csv"), true },
        { { "--csv", "-", "--jobs", "0" }, 2, U8(u8"--jobs「0」"), true },
    };
    for (const auto& c : cases) {
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.nStatus, c.nStatus) << c.args.back();
        EXPECT_EQ(run.strOut, "") << c.args.back();
        if (c.bPart)
            EXPECT_NE(run.strErr.find(c.strErr), std::string::npos) << run.strErr;
        else
            EXPECT_EQ(run.strErr, c.strErr);
    }
}

const std::string kSheet = U8(u8"氏名,生年月日,最終学歴,状態,大学浪人,年齢を表示する,社員番号\r\n"
                              u8"山田 太郎,1980-01-01,大学,卒業,1,1,A001\r\n"
                              u8"\"佐藤, 花子\",平成元年5月1日,高専,3年目に中退,,,\"A\"\"002\"\r\n"
                              u8"鈴木,1980-02-30,大学,卒業,,,A003\r\n"
                              u8"\"高橋\n二郎\",S55.1.1,修士,卒業,12abc,,A004\r\n"
                              u8",,,,,,\r\n"
                              u8"短い,1980-01-01\r\n"
                              u8"最後,1980-01-01,修士,卒業,,,A006\r\n");

const std::string kSheetOutput = U8(
    u8"\uFEFF氏名,社員番号,履歴,西暦年,和暦,月,学歴,年齢,エラー\r\n"
    u8"山田 太郎,A001,西暦 1986年(昭和 61年) 4月　小学校入学(6歳),1986,昭和61年,4,小学校入学,6,\r\n"
    u8"山田 太郎,A001,西暦 1992年(平成  4年) 3月　小学校卒業(12歳),1992,平成4年,3,小学校卒業,12,\r\n"
    u8"山田 太郎,A001,西暦 1992年(平成  4年) 4月　中学校入学(12歳),1992,平成4年,4,中学校入学,12,\r\n"
    u8"山田 太郎,A001,西暦 1995年(平成  7年) 3月　中学校卒業(15歳),1995,平成7年,3,中学校卒業,15,\r\n"
    u8"山田 太郎,A001,西暦 1995年(平成  7年) 4月　高校入学(15歳),1995,平成7年,4,高校入学,15,\r\n"
    u8"山田 太郎,A001,西暦 1998年(平成 10年) 3月　高校卒業(18歳),1998,平成10年,3,高校卒業,18,\r\n"
    u8"山田 太郎,A001,西暦 1999年(平成 11年) 4月　大学入学(19歳),1999,平成11年,4,大学入学,19,\r\n"
    u8"山田 太郎,A001,西暦 2003年(平成 15年) 3月　大学卒業(23歳),2003,平成15年,3,大学卒業,23,\r\n"
    u8"山田 太郎,A001,現在の年齢は46歳と348日です。,,,,,,\r\n"
    u8"\"佐藤, 花子\",\"A\"\"002\",西暦 1996年(平成  8年) 4月　小学校入学,1996,平成8年,4,小学校入学,,\r\n"
    u8"\"佐藤, 花子\",\"A\"\"002\",西暦 2002年(平成 14年) 3月　小学校卒業,2002,平成14年,3,小学校卒業,,\r\n"
    u8"\"佐藤, 花子\",\"A\"\"002\",西暦 2002年(平成 14年) 4月　中学校入学,2002,平成14年,4,中学校入学,,\r\n"
    u8"\"佐藤, 花子\",\"A\"\"002\",西暦 2005年(平成 17年) 3月　中学校卒業,2005,平成17年,3,中学校卒業,,\r\n"
    u8"\"佐藤, 花子\",\"A\"\"002\",西暦 2005年(平成 17年) 4月　高校入学,2005,平成17年,4,高校入学,,\r\n"
    u8"\"佐藤, 花子\",\"A\"\"002\",西暦 2007年(平成 19年)  　　高校中退,2007,平成19年,,高校中退,,\r\n"
    u8"\"佐藤, 花子\",\"A\"\"002\",現在の年齢は37歳と228日です。,,,,,,\r\n"
    u8"鈴木,A003,,,,,,,生年月日「1980-02-30」: 正しい日付ではありません(例: 1980-01-01、1980/1/1、昭和55年1月1日、"
    u8"S55.1.1)\r\n"
    u8"\"高橋\n二郎\",A004,,,,,,,大学浪人「12abc」: 0 から 99 までの整数ではありません\r\n"
    u8"短い,,,,,,,,列の数が2個です(見出しは7個)\r\n");

TEST_F(KesvarCliTest, SheetKeepsCopiedColumnsAndReportsBadRows)
{
    m_scratch.Write(U8(u8"応募者.csv"), kSheet);
    const CliRun run = Run({ "--csv", m_scratch.Path(U8(u8"応募者.csv")), "--today", "2026-12-15" });
    EXPECT_EQ(run.nStatus, 1);
    const std::string strLast = U8(u8"最後,A006,");
    ASSERT_EQ(run.strOut.compare(0, kSheetOutput.size(), kSheetOutput), 0) << run.strOut;
    EXPECT_EQ(run.strOut.find(strLast, kSheetOutput.size()), kSheetOutput.size());
    EXPECT_EQ(run.strErr, Lines({ u8"kesvar-cli: 6人、27行、エラー3件" }));
}

TEST_F(KesvarCliTest, SheetEncodingsStandardInputAndOutputFile)
{
    const std::vector<std::string> common = { "--today", "2026-12-15", "--jobs", "1" };
    m_scratch.Write("utf8.csv", kSheet);
    std::vector<std::string> args = { "--csv", m_scratch.Path("utf8.csv") };
    args.insert(args.end(), common.begin(), common.end());
    const std::string strExpected = Run(args).strOut;

    // Shift-JIS as Excel saves it, detected; UTF-8 with a byte-order mark; standard input.
    m_scratch.Write("sjis.csv", ToCp932(kSheet));
    m_scratch.Write("bom.csv", "\xEF\xBB\xBF" + kSheet);
    for (const char* pszName : { "sjis.csv", "bom.csv" }) {
        args[1] = m_scratch.Path(pszName);
        EXPECT_EQ(Run(args).strOut, strExpected) << pszName;
    }
    args[1] = "-";
    EXPECT_EQ(Run(args, kSheet).strOut, strExpected);

    // Shift-JIS out: the same text without the byte-order mark.
    args[1] = m_scratch.Path("utf8.csv");
    std::vector<std::string> cp932 = args;
    cp932.insert(cp932.end(), { "--encoding", "cp932" });
    EXPECT_EQ(Run(cp932).strOut, ToCp932(strExpected.substr(3)));

    // A file holds exactly what standard output would, and nothing is left beside it.
    std::vector<std::string> toFile = args;
    toFile.insert(toFile.end(), { "-o", m_scratch.Path(U8(u8"結果.csv")) });
    const CliRun run = Run(toFile);
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.strOut, "");
    EXPECT_EQ(m_scratch.Read(U8(u8"結果.csv")), strExpected);
    EXPECT_EQ(m_scratch.Names().size(), 4u); // the three inputs and the result
}

TEST_F(KesvarCliTest, ThreadsKeepTheInputOrder)
{
    // Enough persons for many groups on every thread, all different.
    std::string strSheet = U8(u8"番号,生年月日,最終学歴,状態,大学浪人,高校留年,年齢を表示する\r\n");
    const char8_t* levels[] = { u8"中学", u8"高校", u8"短大", u8"専門", u8"大学", u8"修士", u8"博士" };
    const char8_t* outcomes[] = { u8"卒業", u8"入学", u8"2年目に中退", u8"1年目に除籍" };
    for (int i = 0; i < 3000; ++i) {
        strSheet += std::to_string(i) + "," + std::to_string(1940 + i % 70) + "-" + std::to_string(1 + i % 12) + "-"
            + std::to_string(1 + i % 28) + "," + U8(levels[i % 7]) + "," + U8(outcomes[i % 4]) + ","
            + std::to_string(i % 3) + "," + std::to_string(i % 2) + "," + std::to_string(i % 2) + "\r\n";
    }
    m_scratch.Write("many.csv", strSheet);
    std::string strOne;
    for (const char* pszJobs : { "1", "3" }) {
        const CliRun run = Run({ "--csv", m_scratch.Path("many.csv"), "--today", "2026-12-15", "--jobs", pszJobs,
                                 "--format", "jsonl" });
        EXPECT_EQ(run.nStatus, 0) << run.strErr;
        if (strOne.empty())
            strOne = run.strOut;
        else
            EXPECT_EQ(run.strOut, strOne);
    }
    size_t nObjects = 0;
    for (size_t nAt = 0; (nAt = strOne.find("{\"row\":", nAt)) != std::string::npos; ++nAt)
        ++nObjects;
    EXPECT_EQ(nObjects, 3000u);
    EXPECT_EQ(strOne.find("{\"row\":3001,"), strOne.rfind("{\"row\":"));
}

} // namespace
