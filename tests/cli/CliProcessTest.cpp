// kesvar-cli end to end: the real program as a process, its output, its
// standard error and its exit status.
#include "CliProcess.h"

#include "TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A u8 literal is made of char8_t, which std::string does not take; the cast hands over the same
// bytes.
std::string U8(const char8_t* psz)
{
    return reinterpret_cast<const char*>(psz);
}

// Ends each line, the last one too, with the newline. The default is the platform's, as the
// program's text output has it; CSV expectations spell out "\r\n" themselves instead.
std::string Lines(std::initializer_list<const char8_t*> lines, const char* pszNewline = CLI_NEWLINE)
{
    std::string strText;
    for (const char8_t* pszLine : lines)
        strText += U8(pszLine) + pszNewline;
    return strText;
}

// The history of a person born on 1980-01-01, as of 2026-12-15. School starts in April 1986, the
// first April after the sixth birthday, and then takes 6, 3, 3 and 4 years: 1992, 1995, 1998 and
// 2002. The last line counts from the birthday: 1 January to 15 December 2026 is 348 days. Era
// years are padded to two places, so a change in the padding breaks the comparison.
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

// Adds nothing to CliTest beyond the suite name, and serves as the base of KesvarCliSheetTest.
class KesvarCliTest : public CliTest
{
};

// Ways of asking for the same person have to give the same bytes. The second set leaves out
// --final and --outcome, so it also pins their defaults, 大学 and 卒業, and it uses the "--name=value"
// form. The third writes the date in the Japanese era, names the ages by their label instead of
// --ages, and gives today's date with slashes.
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
    // The same person once more with Shift-JIS output, which must be the converted text and
    // nothing else.
    std::vector<std::string> args = argSets[0];
    args.insert(args.end(), { "--encoding", "cp932" });
    EXPECT_EQ(Run(args).strOut, ToCp932(kWorkedExample));
}

// Four months' leave at university and a year's at high school: the
// university leave counts as half a year.
TEST_F(KesvarCliTest, LeaveMovesEveryLaterDate)
{
    // High school entered in 1995 would end in March 1998; twelve months' leave make it March
    // 1999. University then runs from April 1999 to March 2003, and the four months count as six,
    // which gives September 2003. The university leave comes first on the command line, so the
    // order of the options must not matter. Without --ages the lines carry no age, but the last
    // line still appears.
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
// Asks for cp932 and still expects the full text on the screen, so the requested encoding must not
// reach a console.
TEST_F(KesvarCliTest, OnAConsoleTheTextShowsWhateverTheCodePage)
{
    const std::wstring strShown = RunKesvarCliOnConsole(
        m_scratch, { "--birth", "1980-01-01", "--ages", "--today", "2026-12-15", "--encoding", "cp932" });
    std::string strUtf8 = kWorkedExample;
    // kWorkedExample ends its lines with "\r\n" on Windows, while the rows read from the console
    // end with "\n" alone, so the carriage returns are taken out before comparing.
    for (size_t nCr; (nCr = strUtf8.find('\r')) != std::string::npos;)
        strUtf8.erase(nCr, 1);
    EXPECT_EQ(strShown, TextCodec::ToWide(TextEncoding::Utf8, strUtf8.data(), strUtf8.size()));
}
#endif

// Status 1 goes with the first two cases, where the choices read well but the calculation refuses
// them; the others end with status 2. Standard output stays empty for all of them, so a caller
// never takes a refusal for a result.
TEST_F(KesvarCliTest, RefusalsAndUnusableInputHaveTheirStatusAndNoOutput)
{
    // Many values sit right at a limit: -1 and 100 around 0 to 99 for --retake, 121 above 120 for
    // --leave. S70 would be 1995 and H35 would be 2023, both after their era's end; R1.1.1 is
    // January 2019, before Reiwa began in May; R4.2.29 is 2022, which has no 29 February. 昭和1年1月1日
    // is January 1926, but the era began that December.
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
        // Dates named with the reason; the form check goes by the Western year's leap days.
        { { "--birth", "2080/1/1", "--today", "2026-12-15" }, 2, U8(u8"--birth「2080/1/1」: 今日より後の日付です"), true },
        { { "--birth", "1867-12-31" }, 2, U8(u8"--birth「1867-12-31」: 1868年1月1日より前の日付です"), true },
        { { "--birth", "S70.1.1" }, 2,
          U8(u8"--birth「S70.1.1」: 昭和は1926年12月25日から1989年1月7日までです"), true },
        { { "--birth", U8(u8"昭和1年1月1日") }, 2, U8(u8"昭和は1926年12月25日から1989年1月7日までです"), true },
        { { "--birth", "H35.1.1" }, 2, U8(u8"平成は1989年1月8日から2019年4月30日までです"), true },
        { { "--birth", "R1.1.1" }, 2, U8(u8"--birth「R1.1.1」: 令和は2019年5月1日からです"), true },
        { { "--birth", "R4.2.29" }, 2, U8(u8"--birth「R4.2.29」: 正しい日付ではありません"), true },
        { { "--birth", "1980-01-01", "--final", U8(u8"高専"), "--high-school", U8(u8"3年制") }, 2,
          U8(u8"--final「高専」と--high-school「3年制」が食い違っています"), true },
        // No arguments at all: how to start, and where the rest is.
        { {}, 2,
          Lines({ u8"kesvar-cli: 使い方: kesvar-cli --birth 日付 [オプション] または kesvar-cli --csv FILE [オプション]",
                  u8"オプションの一覧は kesvar-cli --help で表示されます" }),
          false },
    };
    for (const auto& c : cases) {
        const CliRun run = Run(c.args);
        // The last argument names the case in a failure report. The case without arguments has
        // none, and back() on an empty vector is undefined.
        const std::string strCase = c.args.empty() ? std::string() : c.args.back();
        EXPECT_EQ(run.nStatus, c.nStatus) << strCase;
        EXPECT_EQ(run.strOut, "") << strCase;
        // An exact case also proves that nothing else is written; a partial one leaves the wording
        // around the message free.
        if (c.bPart)
            EXPECT_NE(run.strErr.find(c.strErr), std::string::npos) << run.strErr;
        else
            EXPECT_EQ(run.strErr, c.strErr);
    }
}

// The form has tab-separated year, month and entry. --from chooses the first level shown, --school
// puts a name in place of the level's own word, and --heading adds a line with two empty cells
// before 学歴.
TEST_F(KesvarCliTest, OnePersonAsTheResumeForm)
{
    // In the second case the person, born in June 2004, starts school in April 2011 and university
    // in April 2023, and would graduate in March 2027. In December 2026 that is still 見込み, and the
    // master's course is not listed yet. The third case moves today to 1 April 2027: graduation is
    // past, the master's entry of that month counts as done, and its end in March 2029 is now the
    // expected one. The last case shows that CSV has a byte-order mark, "\r\n" on each platform,
    // and quotes around a cell with a comma.
    const struct
    {
        std::vector<std::string> args;
        std::string strOut;
    } cases[] = {
        { { "--birth", "1980-01-01", "--format", "resume", "--from", U8(u8"高校"), "--calendar", U8(u8"和暦"),
            "--heading", "--school", U8(u8"高校=東京都立○○高等学校"), "--school",
            U8(u8"大学=○○大学　経済学部　経済学科") },
          Lines({ u8"\t\t学歴", u8"平成7\t4\t東京都立○○高等学校　入学", u8"平成10\t3\t東京都立○○高等学校　卒業",
                  u8"平成10\t4\t○○大学　経済学部　経済学科　入学", u8"平成14\t3\t○○大学　経済学部　経済学科　卒業" }) },
        // A student in the last year: --today decides what is still expected.
        { { "--birth", "2004-06-01", "--final", U8(u8"修士"), "--format", "resume", "--from",
            U8(u8"最終学歴"), "--today", "2026-12-15" },
          Lines({ u8"2023\t4\t大学　入学", u8"2027\t3\t大学　卒業見込み" }) },
        { { "--birth", "2004-06-01", "--final", U8(u8"修士"), "--format", "resume", "--from",
            U8(u8"中学校卒業"), "--today", "2027-04-01" },
          Lines({ u8"2020\t3\t中学校　卒業", u8"2020\t4\t高等学校　入学", u8"2023\t3\t高等学校　卒業",
                  u8"2023\t4\t大学　入学", u8"2027\t3\t大学　卒業", u8"2027\t4\t大学院　修士課程　入学",
                  u8"2029\t3\t大学院　修士課程　修了見込み" }) },
        { { "--birth", "1980-01-01", "--format", "resume-csv", "--from", U8(u8"最終学歴"), "--school",
            U8(u8"大学=Ａ大学,経済学部") },
          U8(u8"\uFEFF年,月,学歴,エラー\r\n1998,4,\"Ａ大学,経済学部　入学\",\r\n"
             u8"2002,3,\"Ａ大学,経済学部　卒業\",\r\n") },
    };
    for (const auto& c : cases) {
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.nStatus, 0) << run.strErr;
        EXPECT_EQ(run.strOut, c.strOut);
    }
    // Each wrong value is given in the "--name=value" form, so the text before "=" is the option's
    // name, such as "--calendar", and the message has to mention it.
    for (const std::string& strWrong :
         { U8(u8"--calendar=旧暦"), U8(u8"--from=大学"), U8(u8"--school=東京都立○○高等学校") }) {
        const CliRun run = Run({ "--birth", "1980-01-01", "--format", "resume", strWrong });
        EXPECT_EQ(run.nStatus, 2) << strWrong;
        EXPECT_EQ(run.strOut, "");
        EXPECT_NE(run.strErr.find(strWrong.substr(0, strWrong.find('='))), std::string::npos) << run.strErr;
    }
}

// School names come from columns here, not from --school. The columns of the sheet are repeated in
// front of each result row, so a person with four entries appears four times. A row in error gives
// a single row, with the result cells empty and the reason in the last one.
TEST_F(KesvarCliTest, SheetAsTheResumeFormWithNameColumns)
{
    // Three persons: one complete, one with an impossible date, and one still at school. The last,
    // born in June 2008, enters high school in April 2024 (令和6) and would leave in March 2027
    // (令和9), after today, hence 見込み.
    m_scratch.Write("sheet.csv", U8(u8"氏名,生年月日,最終学歴,状態,高校名,大学名\r\n"
                                    u8"山田　太郎,1980-01-01,大学,卒業,東京都立○○高等学校,\"○○大学,経済学部\"\r\n"
                                    u8"佐藤,1980-02-30,大学,卒業,,\r\n"
                                    u8"鈴木,2008-06-01,高校,卒業,,\r\n"));
    const CliRun run = Run({ "--csv", m_scratch.Path("sheet.csv"), "--format", "resume-csv", "--from",
                             U8(u8"高校"), "--calendar", U8(u8"和暦"), "--today", "2026-12-15", "--jobs", "2" });
    // One bad row is enough for status 1, although the other persons are computed and written.
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.strOut, U8(u8"\uFEFF氏名,生年月日,最終学歴,状態,高校名,大学名,年,月,学歴,エラー\r\n"
                             u8"山田　太郎,1980-01-01,大学,卒業,東京都立○○高等学校,\"○○大学,経済学部\",平成7,4,東京都立○○高等学校　入学,\r\n"
                             u8"山田　太郎,1980-01-01,大学,卒業,東京都立○○高等学校,\"○○大学,経済学部\",平成10,3,東京都立○○高等学校　卒業,\r\n"
                             u8"山田　太郎,1980-01-01,大学,卒業,東京都立○○高等学校,\"○○大学,経済学部\",平成10,4,\"○○大学,経済学部　入学\",\r\n"
                             u8"山田　太郎,1980-01-01,大学,卒業,東京都立○○高等学校,\"○○大学,経済学部\",平成14,3,\"○○大学,経済学部　卒業\",\r\n"
                             u8"佐藤,1980-02-30,大学,卒業,,,,,,生年月日「1980-02-30」: 正しい日付ではありません(例: 1980-01-01、1980/1/1、"
                             u8"昭和55年1月1日、S55.1.1)\r\n"
                             u8"鈴木,2008-06-01,高校,卒業,,,令和6,4,高等学校　入学,\r\n"
                             u8"鈴木,2008-06-01,高校,卒業,,,令和9,3,高等学校　卒業見込み,\r\n"));
    // Six rows are four for the first person and two for the third. Row numbers count the header
    // as row 1, so the second person is on row 3. The unused column is listed too, so that nobody
    // takes it for an input.
    EXPECT_EQ(run.strErr, Lines({ u8"kesvar-cli: 列: 生年月日←生年月日, 最終学歴←最終学歴, 状態←状態, 高校名←高校名, "
                                  u8"大学名←大学名; 使わない列: 氏名",
                                  u8"kesvar-cli: 3人を読み、2人を計算、履歴6行、エラー1件",
                                  u8"3行目 佐藤: 生年月日「1980-02-30」: 正しい日付ではありません(例: 1980-01-01、1980/1/1、"
                                  u8"昭和55年1月1日、S55.1.1)" }));

    // As text: each person under its row number and first column, apart by an empty line.
    const CliRun text = Run({ "--csv", m_scratch.Path("sheet.csv"), "--format", "resume", "--from", U8(u8"高校"),
                              "--today", "2026-12-15" });
    // Without --calendar the years are Western, and the error takes the place of the entries under
    // that person's heading.
    EXPECT_EQ(text.nStatus, 1);
    EXPECT_EQ(text.strOut, Lines({ u8"2行目 山田　太郎", u8"1995\t4\t東京都立○○高等学校　入学",
                                   u8"1998\t3\t東京都立○○高等学校　卒業", u8"1998\t4\t○○大学,経済学部　入学",
                                   u8"2002\t3\t○○大学,経済学部　卒業", u8"", u8"3行目 佐藤",
                                   u8"生年月日「1980-02-30」: 正しい日付ではありません(例: 1980-01-01、1980/1/1、"
                                   u8"昭和55年1月1日、S55.1.1)",
                                   u8"", u8"4行目 鈴木", u8"2024\t4\t高等学校　入学", u8"2027\t3\t高等学校　卒業見込み",
                                   u8"" }));
}

// The doctoral entry, a dated withdrawal with its reason, a leave with its
// start, an added row, and a name for a level off the path on standard error.
TEST_F(KesvarCliTest, OnePersonWithTheResumeFormsOwnRows)
{
    // The master's course starts in April 2002 and takes two years plus the six months of leave,
    // so it ends in September 2004; the doctoral course waits for the next April, 2005. Its second
    // year runs from April 2006 to March 2007, and --left 2006-9 falls within it. The leave starts
    // in April 2003 and ends six months later, in October. The added row of September 2002 is
    // placed by its date, not at the end.
    const CliRun run = Run({ "--birth", "1980-01-01", "--final", U8(u8"博士"), "--outcome", U8(u8"2年目に中退"),
                             "--left", "2006-9", "--reason", U8(u8"一身上の都合"), "--leave", U8(u8"修士=6@2003-4"),
                             "--leave-reason", U8(u8"修士=病気療養"), "--row", U8(u8"2002-9=米国○○大学で在外研究"),
                             "--school", U8(u8"短大=○○短期大学"), "--from", U8(u8"最終学歴から"), "--calendar",
                             U8(u8"和暦"), "--format", "resume", "--today", "2026-12-15" });
    // A school name that finds no level in the history is worth a note, not a failure: the status
    // stays 0 and the form is complete.
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut, Lines({ u8"平成14\t4\t大学院　修士課程　入学", u8"平成14\t9\t米国○○大学で在外研究",
                                  u8"平成15\t4\t大学院　修士課程　病気療養のため休学",
                                  u8"平成15\t10\t大学院　修士課程　復学", u8"平成16\t9\t大学院　修士課程　修了",
                                  u8"平成17\t4\t大学院　博士課程　進学",
                                  u8"平成18\t9\t大学院　博士課程　一身上の都合により中途退学" }));
    EXPECT_EQ(run.strErr, Lines({ u8"kesvar-cli: --school「短大=○○短期大学」: 学歴に短大がないため使いません" }));

    // The default level is university, entered in April 1998, so its third year runs from April
    // 2000 to March 2001. September 2002 contradicts that and is refused.
    const CliRun wrong = Run({ "--birth", "1980-01-01", "--outcome", U8(u8"3年目に中退"), "--left", "2002-9",
                               "--format", "resume" });
    EXPECT_EQ(wrong.nStatus, 2);
    EXPECT_EQ(wrong.strOut, "");
    EXPECT_NE(wrong.strErr.find(U8(u8"--left「2002-9」")), std::string::npos) << wrong.strErr;
}

// The same extras as on the command line, taken from columns: leaving month and reason, leave with
// start and reason, and added rows parted by ";" within one cell. --from asks for the level before
// the final one, so a university graduate starts at high school and the doctoral person at
// university.
TEST_F(KesvarCliTest, SheetWithTheResumeFormsColumns)
{
    // The first person enters in April 2005, so the fourth year starts in April 2008 and a
    // withdrawal in July 2008 fits. The second takes twelve months from April 1999, is back in
    // April 2000, and graduates in March 2003 instead of 2002. The third claims a leave from April
    // 2005, long after university, and becomes an error. The fourth gives a name for a school that
    // is not in the history.
    m_scratch.Write("sheet.csv", U8(u8"氏名,生年月日,最終学歴,状態,高専名,退学年月,退学理由,大学休学,大学休学開始,"
                                    u8"大学休学理由,追加行\r\n"
                                    u8"山田,1990-01-01,高専,4年目に中退,○○工業高等専門学校,2008-7,家庭の事情,,,,\r\n"
                                    u8"佐藤,1980-01-01,博士,単位取得満期退学,,,,12,1999-4,語学留学,"
                                    u8"1999-4=英国○○大学に留学;2009-4=○○大学 研究生\r\n"
                                    u8"鈴木,1980-01-01,大学,卒業,○○高専,,,12,2005-4,,\r\n"
                                    u8"高橋,1980-01-01,大学,卒業,○○高専,,,,,,\r\n"));
    const CliRun run = Run({ "--csv", m_scratch.Path("sheet.csv"), "--format", "resume", "--from",
                             U8(u8"最終学歴の一つ前から"), "--today", "2026-12-15", "--jobs", "2" });
    // The error of the third person decides the status; the unused school name of the fourth would
    // not.
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.strOut, Lines({ u8"2行目 山田", u8"2005\t3\t中学校　卒業", u8"2005\t4\t○○工業高等専門学校　入学",
                                  u8"2008\t3\t○○工業高等専門学校　第3学年修了",
                                  u8"2008\t7\t○○工業高等専門学校　家庭の事情により中途退学", u8"",
                                  u8"3行目 佐藤", u8"1998\t4\t大学　入学", u8"1999\t4\t大学　語学留学のため休学",
                                  u8"1999\t4\t英国○○大学に留学", u8"2000\t4\t大学　復学", u8"2003\t3\t大学　卒業",
                                  u8"2003\t4\t大学院　修士課程　入学", u8"2005\t3\t大学院　修士課程　修了",
                                  u8"2005\t4\t大学院　博士課程　進学", u8"2008\t3\t大学院　博士課程　単位取得満期退学",
                                  u8"2009\t4\t○○大学 研究生", u8"", u8"4行目 鈴木",
                                  u8"大学休学開始「2005-4」: その学校の在学中の年月ではありません", u8"",
                                  u8"5行目 高橋", u8"1995\t4\t高等学校　入学", u8"1998\t3\t高等学校　卒業",
                                  u8"1998\t4\t大学　入学", u8"2002\t3\t大学　卒業", u8"" }));
    // A name the path does not take is counted, never dropped without a word.
    EXPECT_EQ(run.strErr, Lines({ u8"kesvar-cli: 列: 生年月日←生年月日, 最終学歴←最終学歴, 状態←状態, 高専名←高専名, "
                                  u8"退学年月←退学年月, 退学理由←退学理由, 大学休学←大学休学, "
                                  u8"大学休学開始←大学休学開始, 大学休学理由←大学休学理由, 追加行←追加行; 使わない列: 氏名",
                                  u8"kesvar-cli: 4人を読み、3人を計算、履歴18行、エラー1件、"
                                  u8"学歴にない段階の学校名1件は使いませんでした",
                                  u8"4行目 鈴木: 大学休学開始「2005-4」: その学校の在学中の年月ではありません" }));
}

// Each row tries something else: a plain person, a comma and doubled quotes inside quotes, an
// impossible date, a line break inside a cell with a bad count, a row of empty cells, a row with
// too few cells, and a last person to show that the work goes on after all of these.
const std::string kSheet = U8(u8"氏名,生年月日,最終学歴,状態,大学浪人,年齢を表示する,社員番号\r\n"
                              u8"山田 太郎,1980-01-01,大学,卒業,1,1,A001\r\n"
                              u8"\"佐藤, 花子\",平成元年5月1日,高専,3年目に中退,,,\"A\"\"002\"\r\n"
                              u8"鈴木,1980-02-30,大学,卒業,,,A003\r\n"
                              u8"\"高橋\n二郎\",S55.1.1,修士,卒業,12abc,,A004\r\n"
                              u8",,,,,,\r\n"
                              u8"短い,1980-01-01\r\n"
                              u8"最後,1980-01-01,修士,卒業,,,A006\r\n");

// The output for all rows of kSheet but the last. One year's wait moves the first person's
// university entry from 1998 to 1999. The second enters in 2005 and leaves in the third year,
// 2007, with no month known, so the month cell is empty; without the age option the age cells are
// empty as well. The line about the present age fills just the text column. The empty row leaves
// no trace, and the short one is filled up with empty cells so that its message lands in the error
// column.
const std::string kSheetOutput = U8(
    u8"\uFEFF氏名,生年月日,最終学歴,状態,大学浪人,年齢を表示する,社員番号,履歴,西暦年,和暦,月,学歴,年齢,エラー\r\n"
    u8"山田 太郎,1980-01-01,大学,卒業,1,1,A001,西暦 1986年(昭和 61年) 4月　小学校入学(6歳),1986,昭和61年,4,小学校入学,6,\r\n"
    u8"山田 太郎,1980-01-01,大学,卒業,1,1,A001,西暦 1992年(平成  4年) 3月　小学校卒業(12歳),1992,平成4年,3,小学校卒業,12,\r\n"
    u8"山田 太郎,1980-01-01,大学,卒業,1,1,A001,西暦 1992年(平成  4年) 4月　中学校入学(12歳),1992,平成4年,4,中学校入学,12,\r\n"
    u8"山田 太郎,1980-01-01,大学,卒業,1,1,A001,西暦 1995年(平成  7年) 3月　中学校卒業(15歳),1995,平成7年,3,中学校卒業,15,\r\n"
    u8"山田 太郎,1980-01-01,大学,卒業,1,1,A001,西暦 1995年(平成  7年) 4月　高校入学(15歳),1995,平成7年,4,高校入学,15,\r\n"
    u8"山田 太郎,1980-01-01,大学,卒業,1,1,A001,西暦 1998年(平成 10年) 3月　高校卒業(18歳),1998,平成10年,3,高校卒業,18,\r\n"
    u8"山田 太郎,1980-01-01,大学,卒業,1,1,A001,西暦 1999年(平成 11年) 4月　大学入学(19歳),1999,平成11年,4,大学入学,19,\r\n"
    u8"山田 太郎,1980-01-01,大学,卒業,1,1,A001,西暦 2003年(平成 15年) 3月　大学卒業(23歳),2003,平成15年,3,大学卒業,23,\r\n"
    u8"山田 太郎,1980-01-01,大学,卒業,1,1,A001,現在の年齢は46歳と348日です。,,,,,,\r\n"
    u8"\"佐藤, 花子\",平成元年5月1日,高専,3年目に中退,,,\"A\"\"002\",西暦 1996年(平成  8年) 4月　小学校入学,1996,平成8年,4,小学校入学,,\r\n"
    u8"\"佐藤, 花子\",平成元年5月1日,高専,3年目に中退,,,\"A\"\"002\",西暦 2002年(平成 14年) 3月　小学校卒業,2002,平成14年,3,小学校卒業,,\r\n"
    u8"\"佐藤, 花子\",平成元年5月1日,高専,3年目に中退,,,\"A\"\"002\",西暦 2002年(平成 14年) 4月　中学校入学,2002,平成14年,4,中学校入学,,\r\n"
    u8"\"佐藤, 花子\",平成元年5月1日,高専,3年目に中退,,,\"A\"\"002\",西暦 2005年(平成 17年) 3月　中学校卒業,2005,平成17年,3,中学校卒業,,\r\n"
    u8"\"佐藤, 花子\",平成元年5月1日,高専,3年目に中退,,,\"A\"\"002\",西暦 2005年(平成 17年) 4月　高専入学,2005,平成17年,4,高専入学,,\r\n"
    u8"\"佐藤, 花子\",平成元年5月1日,高専,3年目に中退,,,\"A\"\"002\",西暦 2007年(平成 19年)  　　高専中退,2007,平成19年,,高専中退,,\r\n"
    u8"\"佐藤, 花子\",平成元年5月1日,高専,3年目に中退,,,\"A\"\"002\",現在の年齢は37歳と228日です。,,,,,,\r\n"
    u8"鈴木,1980-02-30,大学,卒業,,,A003,,,,,,,生年月日「1980-02-30」: 正しい日付ではありません(例: 1980-01-01、1980/1/1、昭和55年1月1日、S55.1.1)\r\n"
    u8"\"高橋\n二郎\",S55.1.1,修士,卒業,12abc,,A004,,,,,,,大学浪人「12abc」: 0 から 99 までの整数ではありません\r\n"
    u8"短い,1980-01-01,,,,,,,,,,,,列の数が2個です(見出しは7個)\r\n");

// The output must start with kSheetOutput byte for byte, and the next person must follow at once.
// For that last person only the copied cells are compared.
TEST_F(KesvarCliTest, SheetKeepsCopiedColumnsAndReportsBadRows)
{
    m_scratch.Write(U8(u8"応募者.csv"), kSheet);
    const CliRun run = Run({ "--csv", m_scratch.Path(U8(u8"応募者.csv")), "--today", "2026-12-15" });
    EXPECT_EQ(run.nStatus, 1);
    const std::string strLast = U8(u8"最後,1980-01-01,修士,卒業,,,A006,");
    // Looking from the end of the known part and finding it right there means that no stray row
    // lies between.
    ASSERT_EQ(run.strOut.compare(0, kSheetOutput.size(), kSheetOutput), 0) << run.strOut;
    EXPECT_EQ(run.strOut.find(strLast, kSheetOutput.size()), kSheetOutput.size());
    // Six persons, since the empty row is not counted, and 9 + 7 + 11 = 27 rows for the three
    // computed. The empty row still has its number, and the row with a line break inside a cell
    // counts once, so the short row is 7. The line break in the name is shown as a space to keep
    // the report on one line.
    EXPECT_EQ(run.strErr, Lines({ u8"kesvar-cli: 列: 生年月日←生年月日, 最終学歴←最終学歴, 状態←状態, 大学浪人←大学浪人, "
                                  u8"年齢を表示する←年齢を表示する; 使わない列: 氏名, 社員番号",
                                  u8"kesvar-cli: 6人を読み、3人を計算、履歴27行、エラー3件",
                                  u8"4行目 鈴木: 生年月日「1980-02-30」: 正しい日付ではありません(例: 1980-01-01、1980/1/1、"
                                  u8"昭和55年1月1日、S55.1.1)",
                                  u8"5行目 高橋 二郎: 大学浪人「12abc」: 0 から 99 までの整数ではありません",
                                  u8"7行目 短い: 列の数が2個です(見出しは7個)" }));
}

// The UTF-8 run gives the reference, and the other ways in and out are compared with it. The
// wording itself is not checked here, since SheetKeepsCopiedColumnsAndReportsBadRows does that for
// the same sheet.
TEST_F(KesvarCliTest, SheetEncodingsStandardInputAndOutputFile)
{
    const std::vector<std::string> common = { "--today", "2026-12-15", "--jobs", "1" };
    m_scratch.Write("utf8.csv", kSheet);
    // The path has to stay the second element, because args[1] is overwritten below for each new
    // source.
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
    // "-" as the file name reads the sheet from standard input, which Run fills from its second
    // argument.
    EXPECT_EQ(Run(args, kSheet).strOut, strExpected);

    // Shift-JIS out: the same text without the byte-order mark.
    args[1] = m_scratch.Path("utf8.csv");
    std::vector<std::string> cp932 = args;
    cp932.insert(cp932.end(), { "--encoding", "cp932" });
    // substr(3) drops the three bytes of the UTF-8 byte-order mark, which Shift-JIS output must
    // not have.
    EXPECT_EQ(Run(cp932).strOut, ToCp932(strExpected.substr(3)));

    // A file holds exactly what standard output would, and nothing is left beside it.
    std::vector<std::string> toFile = args;
    toFile.insert(toFile.end(), { "-o", m_scratch.Path(U8(u8"結果.csv")) });
    const CliRun run = Run(toFile);
    // Status 1 comes from the bad rows of kSheet, not from writing the file; the result is
    // complete all the same.
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.strOut, "");
    EXPECT_EQ(m_scratch.Read(U8(u8"結果.csv")), strExpected);
    EXPECT_EQ(m_scratch.Names().size(), 4u); // the three inputs and the result
}

TEST_F(KesvarCliTest, ThreadsKeepTheInputOrder)
{
    // Enough persons for many groups on every thread, all different.
    std::string strSheet = U8(u8"番号,生年月日,最終学歴,状態,大学浪人,高校留年,年齢を表示する\r\n");
    // Seven levels and four outcomes have no common factor, so i % 7 and i % 4 run through all 28
    // pairs.
    const char8_t* levels[] = { u8"中学", u8"高校", u8"短大", u8"専門", u8"大学", u8"修士", u8"博士" };
    const char8_t* outcomes[] = { u8"卒業", u8"入学", u8"2年目に中退", u8"1年目に除籍" };
    // Days stop at 28, so each date exists in its month and no row becomes an error. The years run
    // from 1940 to 2009.
    for (int i = 0; i < 3000; ++i) {
        strSheet += std::to_string(i) + "," + std::to_string(1940 + i % 70) + "-" + std::to_string(1 + i % 12) + "-"
            + std::to_string(1 + i % 28) + "," + U8(levels[i % 7]) + "," + U8(outcomes[i % 4]) + ","
            + std::to_string(i % 3) + "," + std::to_string(i % 2) + "," + std::to_string(i % 2) + "\r\n";
    }
    m_scratch.Write("many.csv", strSheet);
    std::string strOne;
    // The run with one thread gives the order to keep, and the run with three has to match it byte
    // for byte.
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
    // Stepping on by one after a hit is enough, since the pattern cannot overlap itself.
    for (size_t nAt = 0; (nAt = strOne.find("{\"row\":", nAt)) != std::string::npos; ++nAt)
        ++nObjects;
    EXPECT_EQ(nObjects, 3000u);
    // Row 1 is the header, so the 3000th person is row 3001. The first object with that number
    // must also be the last object of all.
    EXPECT_EQ(strOne.find("{\"row\":3001,"), strOne.rfind("{\"row\":"));
}

// S55 is 1925 + 55 = 1980, a leap year, so 29 February exists, although 55 itself cannot be
// divided by 4. The five years of 高専 run from April 1995 to March 2000.
TEST_F(KesvarCliTest, AnEraBirthDateIsCheckedByItsWesternYearAndTechnicalCollegeIsFiveYears)
{
    const CliRun run = Run({ "--birth", "S55.2.29", "--final", U8(u8"高専"), "--today", "2026-12-15" });
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_NE(run.strOut.find(U8(u8"西暦 1995年(平成  7年) 4月　高専入学") + CLI_NEWLINE), std::string::npos);
    EXPECT_NE(run.strOut.find(U8(u8"西暦 2000年(平成 12年) 3月　高専卒業") + CLI_NEWLINE), std::string::npos);
}

// One sheet through the program; the first line of the sheet is its header.
struct SheetCase
{
    // Raw bytes, written to the file unchanged, so a case may use any encoding or even mix two.
    std::string strSheet;
    // Added after the arguments common to all cases, which Check supplies.
    std::vector<std::string> args;
    int nStatus;
    std::vector<std::string> outParts; // each found in standard output, in this order
    // Left empty where standard error does not matter, since an empty text is found in anything.
    std::string strErrPart;
};

// Runs SheetCase tables: a test lists its sheets and hands each to Check, which writes the sheet,
// runs the program on it and compares the status, the parts of the output and the message.
class KesvarCliSheetTest : public KesvarCliTest
{
protected:
    // The expectations continue after a failure, so one run shows all that is wrong with a case.
    // The sheet is overwritten each time under the same name.
    void Check(const SheetCase& c)
    {
        m_scratch.Write("in.csv", c.strSheet);
        // A fixed today keeps ages and 見込み stable from one day to the next.
        std::vector<std::string> args = { "--csv", m_scratch.Path("in.csv"), "--today", "2026-12-15", "--jobs", "1" };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Run(args);
        EXPECT_EQ(run.nStatus, c.nStatus) << c.strSheet << run.strErr;
        size_t nAt = 0;
        for (const std::string& strPart : c.outParts) {
            // The search starts where the last part was found, not behind it, so parts have to
            // come in order but may overlap.
            nAt = run.strOut.find(strPart, nAt);
            EXPECT_NE(nAt, std::string::npos) << strPart << "\n" << run.strOut;
            // Later parts would be looked for from npos and would fail for no reason of their own,
            // so the first one missing ends the loop.
            if (nAt == std::string::npos)
                break;
        }
        // Standard error may follow the output's encoding.
        EXPECT_TRUE(run.strErr.find(c.strErrPart) != std::string::npos
                    || run.strErr.find(ToCp932(c.strErrPart)) != std::string::npos)
            << run.strErr;
        // Shift-JIS output need not be valid UTF-8, so a case that asks for cp932 is left out of
        // that check.
        const bool bCp932 = std::find(args.begin(), args.end(), "cp932") != args.end();
        EXPECT_TRUE(bCp932 || TextCodec::IsUtf8(run.strOut.data(), run.strOut.size())) << c.strSheet;
    }
};

// What the first result row says for a person born on 1980-01-01 without ages. It stops before the
// cell's end, so a case can append "," to make sure that no age follows.
const std::string kDefaultLines = U8(u8"西暦 1986年(昭和 61年) 4月　小学校入学");

// Whatever is wrong with a row, its person must appear in the output with a reason and be counted.
// In the first sheet the second person is the error and the other four have nine rows each, which
// makes 36.
TEST_F(KesvarCliSheetTest, NoPersonIsLostSilently)
{
    const std::string strNl = CLI_NEWLINE;
    // 5000 commas make 5001 cells, more than the 4096 allowed, under a proper header.
    std::string strWide = U8(u8"氏名,生年月日\r\n");
    for (int i = 0; i < 5000; ++i)
        strWide += ",";
    strWide += "\r\n";
    // The long cell has (1 << 20) + 1 bytes, the first length over 1 MiB. The cell with a NUL is
    // built with its length, 3, because the literal would otherwise end after "a". In such error
    // rows the cells that can be read are still copied and the faulty one stays empty.
    const SheetCase cases[] = {
        // A quote never closed takes only the rest of its line.
        { U8(u8"ID,氏名,生年月日\r\nD001,山田,1980/1/1\r\nD002,\"佐藤 花子,1980/1/1\r\nD003,鈴木,1981/1/1\r\n"
             u8"D004,田中,1982/1/1\r\nD005,中村,1983/1/1\r\n"),
          { "--format", "text" },
          1,
          { U8(u8"2行目 D001") + strNl, U8(u8"3行目 D002") + strNl + U8(u8"氏名: 引用符が閉じていません") + strNl,
            U8(u8"4行目 D003") + strNl, U8(u8"6行目 D005") + strNl + U8(u8"西暦 1989年") },
          U8(u8"kesvar-cli: 5人を読み、4人を計算、履歴36行、エラー1件") },
        // Cells that cannot be read whole name their column.
        { U8(u8"氏名,生年月日\r\n\"") + std::string((1 << 20) + 1, 'x') + "\",1980/1/1\r\n", {}, 1,
          { U8(u8"\r\n,1980/1/1,,,,,,,氏名: 値が1 MiBを超えています\r\n") }, U8(u8"1人を読み、0人を計算") },
        { strWide, {}, 1, { U8(u8"\r\n,,,,,,,,列が4096個を超えています\r\n") }, U8(u8"エラー1件") },
        { U8(u8"氏名,生年月日\r\n") + std::string("a\0b", 3) + ",1980/1/1\r\n", {}, 1,
          { U8(u8"\r\n,1980/1/1,,,,,,,氏名: NUL 文字が含まれています\r\n") }, U8(u8"エラー1件") },
        // A memo beside the table is copied under a made-up name, and the person computed.
        { U8(u8"氏名,生年月日\r\n山田,1980/1/1,x\r\n佐藤,1980/1/1\r\n"), {}, 0,
          { U8(u8"\uFEFF氏名,生年月日,列3,履歴,"), U8(u8"山田,1980/1/1,x,") + kDefaultLines,
            U8(u8"佐藤,1980/1/1,,") + kDefaultLines },
          U8(u8"kesvar-cli: 見出しのない列に値があるため、「列3」という名前の列として写します") },
        // Excel's trailing empty header names are no columns; empty cells under them are fine.
        { U8(u8"氏名,生年月日,,\r\n山田,1980/1/1\r\n佐藤,1980/1/1,,\r\n"), {}, 0,
          { U8(u8"\uFEFF氏名,生年月日,履歴,"), U8(u8"山田,1980/1/1,") + kDefaultLines,
            U8(u8"佐藤,1980/1/1,") + kDefaultLines },
          U8(u8"2人を読み、2人を計算、履歴18行、エラー0件") },
    };
    for (const SheetCase& c : cases)
        Check(c);
}

// Without an option for the input's encoding, the program has to tell it from the bytes. One wrong
// guess would spoil a whole sheet of names, so the cases take the texts that are easy to mistake.
TEST_F(KesvarCliSheetTest, TheEncodingIsReadRight)
{
    // Half-width katakana take one byte each in Shift-JIS, so these names lack the two-byte
    // pattern of other Japanese text. The sheet is tried with a row of kanji after it and without.
    const std::string strKana = ToCp932(U8(u8"ID,ﾌﾘｶﾞﾅ,生年月日\r\nD001,ﾆｼ ﾏｷ,1980/1/1\r\n"));
    const std::u16string strUnicodeText = u"ID\t氏名\t生年月日\t最終学歴\r\nD001\t髙橋 ①\t1980/1/1\t高専\r\n";
    // The UTF-16 sheets are parted by tabs and still come out with commas. In the last case one
    // character has no place in Shift-JIS and the name is copied to each of nine rows, hence nine
    // replacements; the "?" that was in the name already is not counted.
    const SheetCase cases[] = {
        // Shift-JIS whose first text beyond ASCII is half-width katakana.
        { strKana + ToCp932(U8(u8"D002,山田,1980/1/1\r\n")), {}, 0,
          { U8(u8"D001,ﾆｼ ﾏｷ,1980/1/1,") + kDefaultLines, U8(u8"D002,山田,1980/1/1,") },
          U8(u8"2人を読み、2人を計算") },
        { strKana, {}, 0, { U8(u8"D001,ﾆｼ ﾏｷ,1980/1/1,") }, U8(u8"エラー0件") },
        // UTF-8 with 髙 and ①, which Shift-JIS has no place for.
        { U8(u8"ID,氏名,生年月日\r\nD001,髙橋 ①,1980/1/1\r\n"), {}, 0, { U8(u8"D001,髙橋 ①,1980/1/1,") }, "" },
        // A row in another encoding is an error row, never its bytes.
        { U8(u8"ID,氏名,生年月日\r\nD001,山田 太郎,1980/1/1\r\nD002,佐藤 花子,1980/1/1\r\nD003,") + ToCp932(U8(u8"鈴木"))
              + ",1980/1/1\r\n",
          {}, 1, { U8(u8"D003,,1980/1/1,,,,,,,氏名: 文字コードが他の行と違います\r\n") },
          U8(u8"3人を読み、2人を計算") },
        // A byte-order mark settles UTF-8 for the whole sheet.
        { U8(u8"\uFEFFID,氏名,生年月日\r\nD001,") + ToCp932(U8(u8"鈴木")) + ",1980/1/1\r\n", {}, 1,
          { U8(u8"D001,,1980/1/1,,,,,,,氏名: 文字コードが他の行と違います\r\n") }, U8(u8"エラー1件") },
        // Excel's Unicode text: UTF-16 with its mark, tab-separated.
        { Utf16(strUnicodeText, false), {}, 0,
          { U8(u8"ID,氏名,生年月日,最終学歴,履歴"), U8(u8"D001,髙橋 ①,1980/1/1,高専,") + kDefaultLines,
            U8(u8"高専卒業") },
          U8(u8"1人を読み、1人を計算") },
        { Utf16(strUnicodeText, true), {}, 0, { U8(u8"D001,髙橋 ①,1980/1/1,高専,") }, U8(u8"エラー0件") },
        // Characters Shift-JIS output cannot hold are counted.
        { U8(u8"氏名,生年月日\r\n𠮷田 ①?,1980/1/1\r\n"), { "--encoding", "cp932" }, 0,
          { ToCp932(U8(u8"?田 ①?,1980/1/1,")) },
          U8(u8"エラー0件、出力の文字コードにない文字9個を「?」にしました") }, // on each of the person's 9 rows
    };
    for (const SheetCase& c : cases)
        Check(c);
}

// Cells are read leniently on the way in and copied unchanged on the way out. 〇 and TRUE switch an
// option on, FALSE and an empty cell leave it off, and full-width spaces around a value do not
// count.
TEST_F(KesvarCliSheetTest, ValuesAreReadAsPeopleWriteThem)
{
    const std::string strHeader = U8(u8"氏名,生年月日,最終学歴,大学浪人,大学は秋季入学,年齢を表示する\r\n");
    // Autumn entry moves university from April to October 1998. The empty count cell leaves
    // --retake in force, so entry is in 1999. In the sheet of bad dates the fourth row has a level
    // but no date at all, and that is reported as missing, not as malformed.
    const SheetCase cases[] = {
        { strHeader + U8(u8"甲,1980/1/1　,大学　,,〇,TRUE\r\n"), {}, 0,
          { U8(u8"西暦 1998年(平成 10年)10月　大学入学(18歳)") }, U8(u8"エラー0件") },
        { strHeader + U8(u8"甲,1980/1/1,大学,,FALSE,false\r\n"), {}, 0, { kDefaultLines + "," }, U8(u8"エラー0件") },
        // An empty count cell keeps the command line's count.
        { strHeader + U8(u8"甲,1980/1/1,大学,,,\r\n"), { "--retake", U8(u8"大学=1") }, 0,
          { U8(u8"西暦 1999年(平成 11年) 4月　大学入学,") }, U8(u8"エラー0件") },
        { strHeader + U8(u8"甲,1980/1/1,高専,,,\r\n"), {}, 0,
          { U8(u8"西暦 1995年(平成  7年) 4月　高専入学,"), U8(u8"西暦 2000年(平成 12年) 3月　高専卒業,") }, "" },
        // Dates that cannot be a birth date name the column, the value and why.
        { strHeader + U8(u8"甲,2080/1/1,,,,\r\n乙,1867/12/31,,,,\r\n丙,S70.1.1,,,,\r\n丁,,大学,,,\r\n戊,1980/2/30,,,,\r\n"),
          {}, 1,
          { U8(u8"生年月日「2080/1/1」: 今日より後の日付です\r\n"),
            U8(u8"生年月日「1867/12/31」: 1868年1月1日より前の日付です\r\n"),
            U8(u8"生年月日「S70.1.1」: 昭和は1926年12月25日から1989年1月7日までです\r\n"),
            U8(u8"丁,,大学,,,,,,,,,,生年月日: 生年月日がありません\r\n"),
            U8(u8"生年月日「1980/2/30」: 正しい日付ではありません") },
          U8(u8"5人を読み、0人を計算、履歴0行、エラー5件") },
        // A column spelled as an option names itself.
        { U8(u8"氏名,--birth,--final\r\n甲,1980/1/1,大学院\r\n"), {}, 1,
          { U8(u8"甲,1980/1/1,大学院,,,,,,,--final「大学院」: 修士か博士かを書いてください\r\n") }, U8(u8"エラー1件") },
        // JSON strings escape every control character.
        { U8(u8"氏名,生年月日\r\na\x01\x1F\tb,1980/1/1\r\n"), { "--format", "jsonl" }, 0,
          { U8(u8"{\"row\":2,\"columns\":{\"氏名\":\"a\\u0001\\u001f\\tb\",\"生年月日\":\"1980/1/1\"},") }, "" },
    };
    for (const SheetCase& c : cases)
        Check(c);
}

// The sheet's columns are copied next to the program's own, so names must stay unique or a later
// join would pick the wrong one. A copied 年齢 becomes 年齢(入力), since the program writes a 年齢 itself,
// and the second 備考 becomes 備考(2). In JSON the same names serve as keys.
TEST_F(KesvarCliSheetTest, ResultsJoinBackToTheSheet)
{
    const SheetCase cases[] = {
        { U8(u8"氏名,生年月日,年齢,備考,備考\r\n甲,1980/1/1,46,a,b\r\n"), {}, 0,
          { U8(u8"\uFEFF氏名,生年月日,年齢(入力),備考,備考(2),履歴,西暦年,和暦,月,学歴,年齢,エラー\r\n"),
            U8(u8"甲,1980/1/1,46,a,b,") + kDefaultLines },
          "" },
        { U8(u8"氏名,生年月日,年齢,備考,備考\r\n甲,1980/1/1,46,a,b\r\n"), { "--format", "jsonl" }, 0,
          { U8(u8"\"columns\":{\"氏名\":\"甲\",\"生年月日\":\"1980/1/1\",\"年齢(入力)\":\"46\",\"備考\":\"a\",\"備考(2)\":\"b\"}") },
          "" },
    };
    for (const SheetCase& c : cases)
        Check(c);
}

// Headers as offices write them feed their inputs, and standard error says
// which column feeds which before any person is computed.
TEST_F(KesvarCliSheetTest, ColumnsAsOfficesNameThem)
{
    // Shared by the first two cases, whose columns stand in the same order under different
    // headers. The level is 高校, so the waiting year for university changes nothing.
    const std::string strRows = U8(u8"A001,山田,1980-01-01,高校,1,x\r\n");
    // The first case joins the column report and the start of the count with a line end, which
    // pins their order. The third has a level of university with a waiting year of 1, so entry in
    // 1999 instead of 1998 proves that the count column was understood despite its brackets.
    const SheetCase cases[] = {
        { U8(u8"社員番号,氏名,生年月日,学歴,大学浪人（年）,備考\r\n") + strRows, {}, 0,
          { U8(u8"A001,山田,1980-01-01,高校,1,x,西暦 1998年(平成 10年) 3月　高校卒業") },
          U8(u8"kesvar-cli: 列: 生年月日←生年月日, 最終学歴←学歴, 大学浪人←大学浪人（年）; 使わない列: 社員番号, 氏名, 備考")
              + CLI_NEWLINE + U8(u8"kesvar-cli: 1人を読み") },
        // A header wrapped in its cell, full-width letters, spaces and brackets.
        { U8(u8"社員番号,氏名,\"生年\n月日\",\"最終\r\n学歴\",【大学 浪人】(年),備考\r\n") + strRows, {}, 0,
          { U8(u8"高校卒業,"), U8(u8"現在の年齢") }, U8(u8"最終学歴←最終学歴, 大学浪人←【大学 浪人】(年);") },
        { U8(u8"社員番号,氏名,ｂｉｒｔｈ,最終学歴,大学浪人(回),備考\r\nA001,山田,1980-01-01,大学,1,x\r\n"), {}, 0,
          { U8(u8"西暦 1999年(平成 11年) 4月　大学入学") }, U8(u8"生年月日←ｂｉｒｔｈ,") },
        { U8(u8"氏名,生年月日,卒業区分,大学休学（か月）\r\n山田,1980-01-01,入学,6\r\n"), {}, 0,
          { U8(u8"大学入学") }, U8(u8"列: 生年月日←生年月日, 状態←卒業区分, 大学休学←大学休学（か月）; 使わない列: 氏名") },
        // Without a final-level column every person is the default, and that is said.
        { U8(u8"氏名,生年月日\r\n山田,1980-01-01\r\n"), {}, 0, { kDefaultLines },
          U8(u8"kesvar-cli: 最終学歴の列がないため、全員「大学」を卒業として計算します") },
        { U8(u8"氏名,生年月日\r\n山田,1980-01-01\r\n"), { "--final", U8(u8"修士") }, 0, { U8(u8"大学院修士修了") },
          U8(u8"全員「大学院修士」を卒業として計算します") },
    };
    for (const SheetCase& c : cases)
        Check(c);
}

// The office's shorthand for levels, outcomes and courses.
TEST_F(KesvarCliSheetTest, ShorthandIsReadAndAmbiguityNamesTheChoices)
{
    // The last column picks the university course, which the medical and broadcasting cases need.
    const std::string strHeader = U8(u8"氏名,生年月日,学歴,状態,大学は\r\n");
    // 医学部 stands for the six-year course: entry in April 1998, graduation in March 2004. 大学院卒
    // could be either of two degrees, 中退 lacks its year, and 放送 fits two courses, so the program
    // refuses to guess and the message says what to write instead.
    const SheetCase cases[] = {
        { strHeader + U8(u8"甲,1980-01-01,高卒,,\r\n"), {}, 0, { U8(u8"高校卒業,"), U8(u8"現在の年齢") }, "" },
        { strHeader + U8(u8"甲,1980-01-01,博士（工学）,修了,\r\n"), {}, 0, { U8(u8"大学院博士修了,") }, "" },
        { strHeader + U8(u8"甲,1980-01-01,大卒,,医学部\r\n"), {}, 0,
          { U8(u8"西暦 2004年(平成 16年) 3月　大学卒業,") }, "" },
        { strHeader + U8(u8"甲,1980-01-01,大学院卒,,\r\n"), {}, 1,
          { U8(u8"学歴「大学院卒」: 修士か博士かを書いてください\r\n") }, U8(u8"エラー1件") },
        { strHeader + U8(u8"甲,1980-01-01,大学,中退,\r\n"), {}, 1,
          { U8(u8"状態「中退」: 何年目かを書いてください(1年目に中退 … 8年目に中退、1年目に除籍 … 8年目に除籍)\r\n") },
          U8(u8"エラー1件") },
        { strHeader + U8(u8"甲,1980-01-01,大学,,放送\r\n"), {}, 1,
          { U8(u8"大学は「放送」: 一覧にありません。使える値: 4年制、5年制(夜間)、6年制(医学部)、6ヶ月制(放送)、"
               u8"1年制(放送)\r\n") },
          U8(u8"エラー1件") },
    };
    for (const SheetCase& c : cases)
        Check(c);
}

// Dates as sheets hold them, in a birth-date column and for --birth alike.
TEST_F(KesvarCliSheetTest, DatesAsSheetsHoldThem)
{
    // The date column is the only input, so each sheet tests the reading of dates and nothing
    // else.
    const std::string strHeader = U8(u8"氏名,生年月日\r\n");
    const std::string strBorn1980 = U8(u8"西暦 1986年(昭和 61年) 4月　小学校入学");
    // A bare number is a spreadsheet's day count: 29221 is 1980-01-01 and 61 is 1900-03-01. Number
    // 60 stands for a 29 February 1900 that never was, so it is refused. 大正15年12月24日 is 1926,
    // which gives school entry in April 1933. 明治5年12月2日 is the last day before the calendar
    // changed, so it has no plain Western date here.
    const SheetCase cases[] = {
        { strHeader + U8(u8"甲,29221\r\n乙,1980/01/01 0:00:00\r\n丙,'1980/1/1\r\n丁,Ｓ55．1．1\r\n戊,昭55年1月1日\r\n"),
          {}, 0,
          { U8(u8"甲,29221,") + strBorn1980, U8(u8"乙,1980/01/01 0:00:00,") + strBorn1980,
            U8(u8"丙,'1980/1/1,") + strBorn1980, U8(u8"丁,Ｓ55．1．1,") + strBorn1980, U8(u8"戊,昭55年1月1日,") + strBorn1980 },
          U8(u8"5人を読み、5人を計算") },
        { strHeader + U8(u8"甲,大正15年12月24日\r\n乙,61\r\n"), {}, 0,
          { U8(u8"甲,大正15年12月24日,西暦 1933年(昭和  8年) 4月　小学校入学"),
            U8(u8"乙,61,西暦 1906年(明治 39年) 4月　小学校入学") },
          U8(u8"エラー0件") },
        { strHeader + U8(u8"甲,60\r\n乙,80/4/1\r\n丙,明治5年12月2日\r\n"), {}, 1,
          { U8(u8"甲,60,,,,,,,生年月日「60」: 表計算ソフトの日付の番号60は1900年2月29日で、実在しない日です\r\n"),
            U8(u8"乙,80/4/1,,,,,,,生年月日「80/4/1」: 西暦は4桁で書いてください\r\n"),
            U8(u8"丙,明治5年12月2日,,,,,,,生年月日「明治5年12月2日」: 明治6年1月1日(1873年1月1日)より前は旧暦の日付なので、"
               u8"西暦に直せません\r\n") },
          U8(u8"エラー3件") },
    };
    for (const SheetCase& c : cases)
        Check(c);
    // Full-width letters, digits and slashes on the command line: Heisei 2 is 1990, and a birthday
    // in December gives school entry in April 1997.
    const CliRun run = Run({ "--birth", U8(u8"Ｈ２／１２／３"), "--today", "2026-12-15" });
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut.find(U8(u8"西暦 1997年(平成  9年) 4月　小学校入学")), 0u) << run.strOut;
    const CliRun shortYear = Run({ "--birth", "80-4-1" });
    EXPECT_EQ(shortYear.nStatus, 2);
    // Compared as a whole: the reason is the same as in a sheet, led by the option's name instead
    // of a column's, and nothing follows it.
    EXPECT_EQ(shortYear.strErr, U8(u8"kesvar-cli: --birth「80-4-1」: 西暦は4桁で書いてください") + CLI_NEWLINE);
}

// A sheet as an office keeps it: a title above the header, a totals row
// and a note below the persons; each error where the clerk looks.
TEST_F(KesvarCliSheetTest, OfficeLayoutAndTheErrorsOnStandardError)
{
    // Row numbers are those of the sheet as the clerk sees it: title 1, empty row 2, header 3, the
    // person 4, totals 5 and note 6. Rows that hold no person are reported but are no errors, so
    // the status stays 0. Seven rows are six entries up to high school and the line on the present
    // age.
    const SheetCase cases[] = {
        { U8(u8"社員名簿,,,\r\n,,,\r\n氏名,生年月日,学歴,備考\r\n山田,1980-01-01,高卒,\r\n合計,,,1名\r\n"
             u8"※ 2026年12月現在,,,\r\n"),
          {}, 0,
          { U8(u8"\uFEFF氏名,生年月日,学歴(入力),備考,履歴"), U8(u8"山田,1980-01-01,高卒,,西暦 1986年"),
            U8(u8"高校卒業"), U8(u8"現在の年齢") },
          U8(u8"kesvar-cli: 1人を読み、1人を計算、履歴7行、エラー0件、人でない行2行") + CLI_NEWLINE
              + U8(u8"kesvar-cli: 1〜2行目は見出しの前なので読み飛ばしました") + CLI_NEWLINE
              + U8(u8"5行目 合計: 人でない行(生年月日も入力の値もありません)") + CLI_NEWLINE
              + U8(u8"6行目 ※ 2026年12月現在: 人でない行(生年月日も入力の値もありません)") + CLI_NEWLINE },
        // A person with a level but no birth date is an error, not a note.
        { U8(u8"番号,氏名,生年月日,学歴\r\n1,山田,,大卒\r\n"), {}, 1, { U8(u8"生年月日: 生年月日がありません") },
          U8(u8"2行目 山田: 生年月日: 生年月日がありません") },
        // Values Shift-JIS cannot hold are quoted as they are, in the file and on the list.
        { U8(u8"氏名,生年月日\r\n✓山田,1980–04–01\r\n"), {}, 1,
          { U8(u8"✓山田,1980–04–01,,,,,,,生年月日「1980–04–01」: 正しい日付ではありません") },
          U8(u8"2行目 ✓山田: 生年月日「1980–04–01」: 正しい日付ではありません") },
    };
    for (const SheetCase& c : cases)
        Check(c);

    // The first 20 errors, then how many more.
    std::string strSheet = U8(u8"氏名,生年月日\r\n");
    // 23 bad rows under the header, so person P1 is on row 2 and P20 on row 21.
    for (int i = 1; i <= 23; ++i)
        strSheet += "P" + std::to_string(i) + ",1980-02-30\r\n";
    m_scratch.Write("many.csv", strSheet);
    const CliRun run = Run({ "--csv", m_scratch.Path("many.csv"), "--today", "2026-12-15", "-o", m_scratch.Path("out.csv") });
    EXPECT_EQ(run.nStatus, 1);
    // The list stops after the twentieth error, and 23 - 20 leaves three to be counted in the
    // closing line.
    const std::string strTail = U8(u8"21行目 P20: 生年月日「1980-02-30」: 正しい日付ではありません(例: 1980-01-01、1980/1/1、"
                                   u8"昭和55年1月1日、S55.1.1)") + CLI_NEWLINE + U8(u8"ほか3件") + CLI_NEWLINE;
    // If the report were shorter than the tail, the subtraction below would wrap round and substr
    // would throw; the assertion ends the test before that.
    ASSERT_GE(run.strErr.size(), strTail.size());
    EXPECT_EQ(run.strErr.substr(run.strErr.size() - strTail.size()), strTail) << run.strErr;
    // The list has to begin with the first error, so the twenty shown are the first ones and not
    // the last.
    EXPECT_NE(run.strErr.find(U8(u8"2行目 P1: 生年月日")), std::string::npos);
}

// A list can be asked for by its Japanese label or by a name such as outcome. It prints one value
// per line and includes shorthand such as 大卒.
TEST_F(KesvarCliTest, ListShowsWhatAListTakes)
{
    const CliRun run = Run({ "--list", U8(u8"最終学歴") });
    EXPECT_EQ(run.nStatus, 0);
    // Position 0 with the line end makes this the whole first line, not the start of a longer
    // word.
    EXPECT_EQ(run.strOut.find(U8(u8"小学校") + CLI_NEWLINE), 0u) << run.strOut;
    // The line ends on both sides ask for 大卒 as a line of its own.
    EXPECT_NE(run.strOut.find(CLI_NEWLINE + U8(u8"大卒") + CLI_NEWLINE), std::string::npos) << run.strOut;
    EXPECT_EQ(Run({ "--list", "outcome" }).strOut.find(U8(u8"入学") + CLI_NEWLINE + U8(u8"卒業") + CLI_NEWLINE), 0u);
    const CliRun wrong = Run({ "--list", U8(u8"趣味") });
    EXPECT_EQ(wrong.nStatus, 2);
    EXPECT_NE(wrong.strErr.find(U8(u8"--list「趣味」: その一覧はありません")), std::string::npos) << wrong.strErr;
}

// When the sheet as a whole cannot be used, there is one message, status 2 and no output, in
// contrast to bad rows, which give status 1 and a result.
TEST_F(KesvarCliSheetTest, SheetLevelFailuresAreUsageErrors)
{
    std::vector<Refusal> cases = WorkbookRefusals();
    // Two columns for the same input are refused even when their cells agree. A header that is
    // merely close to an input is answered with the candidates, so that a misnamed column is not
    // passed over as unused.
    cases.insert(cases.end(), {
        { "", U8(u8"kesvar-cli: 入力に見出しの行がありません") },
        { U8(u8"氏名,誕生日\r\n甲,1980/1/1\r\n"), U8(u8"kesvar-cli: 入力に「生年月日」の列がありません") },
        { U8(u8"生年月日,氏名,birth\r\n1980/1/1,甲,1980/1/1\r\n"),
          U8(u8"kesvar-cli: 列「生年月日」と列「birth」が同じ入力を指定しています") },
        { U8(u8"生年月日,最終学歴,final\r\n1980/1/1,大学,大学\r\n"),
          U8(u8"kesvar-cli: 列「最終学歴」と列「final」が同じ入力を指定しています") },
        { U8(u8"生年月日,最終学歴,学歴\r\n1980/1/1,大学,大学\r\n"),
          U8(u8"kesvar-cli: 列「最終学歴」と列「学歴」が同じ入力を指定しています") },
        // A header that speaks of an input but names none is refused before any work.
        { U8(u8"氏名,生年月日,浪人(大学)\r\n甲,1980/1/1,1\r\n"),
          U8(u8"kesvar-cli: 列「浪人(大学)」がどの入力か分かりません(候補: 大学浪人)") },
        { U8(u8"氏名,生年月日,休学\r\n甲,1980/1/1,1\r\n"),
          U8(u8"kesvar-cli: 列「休学」がどの入力か分かりません(候補: 高校休学, 短大休学, 専門休学, 大学休学, 修士休学, "
             u8"博士休学)") },
        { U8(u8"氏名,生年月日,学歴区分\r\n甲,1980/1/1,大学\r\n"),
          U8(u8"kesvar-cli: 列「学歴区分」がどの入力か分かりません(候補: 最終学歴)") },
        { U8(u8"氏名,生年月日,大学の課程\r\n甲,1980/1/1,4年制\r\n"),
          U8(u8"kesvar-cli: 列「大学の課程」がどの入力か分かりません(候補: 大学は)") },
    });
    for (const Refusal& c : cases) {
        // The same name each time, so that the folder holds a single file when the names are
        // counted further down.
        m_scratch.Write("in.csv", c.strFile);
        const CliRun run = Run({ "--csv", m_scratch.Path("in.csv") });
        EXPECT_EQ(run.nStatus, 2) << c.strErr;
        EXPECT_EQ(run.strOut, "") << c.strErr;
        // The whole of standard error is the one message and its line end, so no column report may
        // come before it.
        EXPECT_EQ(run.strErr, c.strErr + CLI_NEWLINE);
    }
    // CSV is never written under a workbook's name, and nothing is done.
    m_scratch.Write("in.csv", U8(u8"氏名,生年月日\r\n甲,1980/1/1\r\n"));
    // Capital letters in the ending must make no difference, hence OUT.XLS.
    for (const char* pszName : { "out.xlsx", "OUT.XLS", "out.ods" }) {
        const CliRun run = Run({ "--csv", m_scratch.Path("in.csv"), "-o", m_scratch.Path(pszName) });
        EXPECT_EQ(run.nStatus, 2) << pszName;
        EXPECT_NE(run.strErr.find(U8(u8"は CSV を書くので、.csv の名前にしてください")), std::string::npos)
            << run.strErr;
        // No column report means that the program stopped at the output's name, before it spoke
        // about the sheet.
        EXPECT_EQ(run.strErr.find(U8(u8"列:")), std::string::npos) << run.strErr;
    }
    // Just in.csv is there: the refused runs left neither a result nor a partly written file.
    EXPECT_EQ(m_scratch.Names().size(), 1u);
    // A folder cannot be read as a sheet.
    const CliRun run = Run({ "--csv", m_scratch.Path("") });
    EXPECT_EQ(run.nStatus, 2);
    // Only the opening words of the message are compared; how it goes on is left open.
    EXPECT_NE(run.strErr.find(U8(u8"入力ファイルを")), std::string::npos) << run.strErr;
}

} // namespace
