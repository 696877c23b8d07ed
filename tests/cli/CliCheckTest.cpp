// kesvar-cli --check as a process: stated rows in, the verdict and the
// explanation out, and the explanation given back to kesvar-cli.
#include "CliProcess.h"

#include <gtest/gtest.h>

namespace {

// In C++20 a u8 literal has its own character type. The cast reads the same bytes as char, so the
// expected text is UTF-8 whatever character set the compiler uses for plain literals.
std::string U8(const char8_t* psz)
{
    return reinterpret_cast<const char*>(psz);
}

// Every line gets the newline, the last one included, so a comparison with the result also checks
// that the output ends with one.
std::string Lines(std::initializer_list<const char8_t*> lines)
{
    std::string strText;
    for (const char8_t* pszLine : lines)
        strText += U8(pszLine) + CLI_NEWLINE;
    return strText;
}

// The empty class gives these tests a suite name of their own; Run and m_scratch come from
// CliTest.
class KesvarCliCheckTest : public CliTest
{
};

} // namespace

TEST_F(KesvarCliCheckTest, OnePersonFitsOrNamesTheRowThatDoesNot)
{
    // The rows are stated newest first, yet the gap line has to come out in time order. Leaving
    // high school in March 1998 and entering in April 1999 makes one year of waiting. A four-year
    // course would then end in March 2003, so the stated March 2004 adds one repeated year, or a
    // five-year course.
    const CliRun fits = Run({ "--birth", "1980-01-01", "--check", "--stated", U8(u8"2004-3 大学卒業"), "--stated",
                              U8(u8"1999-4 大学入学"), "--stated", U8(u8"1998-3 高校卒業") });
    EXPECT_EQ(fits.nStatus, 0) << fits.strErr;
    EXPECT_EQ(fits.strOut, Lines({ u8"一致: 大学浪人1年、大学留年1年（または休学12か月）",
                                   u8"または: 大学は5年制(夜間)、大学浪人1年",
                                   u8"入力: --final 大学 --outcome 卒業 --retake 大学=1 --repeat 大学=1",
                                   u8"空白期間: 1998年3月 高校卒業 から 1999年4月 大学入学 まで 1年" }));

    // Two years from April 2001 end in March 2003, one year after the stated March 2002. A misfit
    // gives status 1, but the nearest explanation and its options are still printed.
    const CliRun misfit = Run({ "--birth", "1983-01-01", "--check", "--stated", U8(u8"2001-4 短大入学"),
                                "--stated", U8(u8"2002-3 短大卒業") });
    EXPECT_EQ(misfit.nStatus, 1);
    EXPECT_EQ(misfit.strOut, Lines({ u8"不一致: 2002年3月 短大卒業: 計算では2003年3月（1年の差）",
                                     u8"最も近い説明: 浪人・留年・休学なし",
                                     u8"入力: --final 短大 --outcome 卒業" }));
}

TEST_F(KesvarCliCheckTest, TheResumeFormsOwnRowsAreExplainedAndTheExplanationGivesThemBack)
{
    // "Today" is fixed so that the form does not depend on the day the test runs.
    const std::vector<std::string> person = { "--birth", "1990-06-01", "--final", U8(u8"修士"), "--retake",
                                              U8(u8"大学=1"), "--option", U8(u8"大学院は秋季入学"), "--today",
                                              "2026-12-15" };
    std::vector<std::string> resume = person;
    resume.insert(resume.end(), { "--format", "resume", "--calendar", U8(u8"和暦"), "--heading", "--school",
                                  U8(u8"大学=○○大学　経済学部") });
    const CliRun form = Run(resume);
    ASSERT_EQ(form.nStatus, 0) << form.strErr;

    // The form's output becomes the standard input of the check, which "-" names as the stated
    // file. The rows are therefore read just as the program writes them, with headings, Japanese
    // era years and the school's own name.
    const CliRun check = Run({ "--birth", "1990-06-01", "--check", "--stated-file", "-", "--format", "jsonl" },
                             form.strOut);
    EXPECT_EQ(check.nStatus, 0) << check.strErr;
    EXPECT_NE(check.strOut.find(U8(u8"\"判定\":\"一致\"")), std::string::npos) << check.strOut;
    EXPECT_NE(check.strOut.find(U8(u8"\"retake\":\"大学=1\"")), std::string::npos) << check.strOut;
    EXPECT_NE(check.strOut.find(U8(u8"\"option\":\"大学院は秋季入学\"")), std::string::npos) << check.strOut;

    // The explanation's options make the same résumé.
    const CliRun text = Run({ "--birth", "1990-06-01", "--check", "--stated-file", "-" }, form.strOut);
    const std::string strMarker = U8(u8"入力: ");
    const size_t nStart = text.strOut.find(strMarker);
    // The search must succeed before the text is cut: the positions below are computed from
    // nStart.
    ASSERT_NE(nStart, std::string::npos) << text.strOut;
    const size_t nEnd = text.strOut.find(CLI_NEWLINE, nStart);
    // The final level, the retake and the option are left out on purpose. They have to come from
    // the explanation, or the second form will differ from the first.
    std::vector<std::string> again = { "--birth", "1990-06-01", "--today", "2026-12-15", "--format", "resume",
                                       "--calendar", U8(u8"和暦"), "--heading", "--school",
                                       U8(u8"大学=○○大学　経済学部") };
    std::string strOptions = text.strOut.substr(nStart + strMarker.size(), nEnd - nStart - strMarker.size());
    // Splits the options at single blanks. For "--final 大学" (14 bytes) the blank at 7 ends the
    // first piece; the second runs from 8 to 14, and nPos becomes 15, which ends the loop. A value
    // containing a blank would be cut in two, so the person above has none.
    for (size_t nPos = 0; nPos <= strOptions.size();) {
        size_t nSpace = strOptions.find(' ', nPos);
        if (nSpace == std::string::npos)
            nSpace = strOptions.size();
        again.push_back(strOptions.substr(nPos, nSpace - nPos));
        nPos = nSpace + 1;
    }
    // The whole output is compared, so one differing year, heading or school name fails the test.
    EXPECT_EQ(Run(again).strOut, form.strOut) << strOptions;
}

TEST_F(KesvarCliCheckTest, RowsThatCannotBeReadAreUsageErrorsOrPassedOver)
{
    // The row has no year and month. Given on the command line, such a row stops the run with
    // status 2.
    const CliRun unread = Run({ "--birth", "1980-01-01", "--check", "--stated", U8(u8"大学卒業") });
    EXPECT_EQ(unread.nStatus, 2);
    EXPECT_NE(unread.strErr.find(U8(u8"学歴の行として読めません")), std::string::npos) << unread.strErr;

    // A check without any stated row has nothing to compare and is a usage error too.
    const CliRun none = Run({ "--birth", "1980-01-01", "--check" });
    EXPECT_EQ(none.nStatus, 2);

    // In a file, the 職歴 row without a date is passed over and named on standard error. The two
    // school rows still fit, so the status is 0.
    const CliRun skipped = Run({ "--birth", "1980-01-01", "--check", "--stated-file", "-" },
                               U8(u8"1998\t3\t○○高等学校　卒業\n\t\t職歴\n2002\t3\t○○大学　卒業\n"));
    EXPECT_EQ(skipped.nStatus, 0);
    EXPECT_NE(skipped.strErr.find(U8(u8"職歴")), std::string::npos) << skipped.strErr;
}

TEST_F(KesvarCliCheckTest, TheStatedFileIsReadInEachEncodingItIsSavedIn)
{
    // The same rows stand here as UTF-16 and below as UTF-8, and have to be changed together. 髙 is
    // a variant character that CP932 has but the basic JIS set lacks, so the CP932 file also tests
    // the extended characters.
    const std::u16string strRows = u"\t\t学歴\r\n"
                                   u"平成10\t3\t東京都立○○高等学校　卒業\r\n"
                                   u"平成10\t4\t髙田大学　経済学部　入学\r\n"
                                   u"平成14\t3\t髙田大学　経済学部　卒業\r\n";
    const std::string strUtf8 = U8(u8"\t\t学歴\r\n"
                                   u8"平成10\t3\t東京都立○○高等学校　卒業\r\n"
                                   u8"平成10\t4\t髙田大学　経済学部　入学\r\n"
                                   u8"平成14\t3\t髙田大学　経済学部　卒業\r\n");
    const std::string files[] = {
        strUtf8,
        "\xEF\xBB\xBF" + strUtf8,
        ToCp932(strUtf8),
        Utf16(strRows, false), // Excel's and Notepad's "Unicode text"
        Utf16(strRows, true),
    };
    const std::string strName = U8(u8"学歴.txt");
    for (const std::string& strFile : files) {
        // Each encoding is written over the previous one under the same Japanese name, so the runs
        // differ in the file's bytes alone.
        m_scratch.Write(strName, strFile);
        const CliRun run = Run({ "--birth", "1980-01-01", "--check", "--stated-file", m_scratch.Path(strName) });
        EXPECT_EQ(run.nStatus, 0) << run.strErr;
        // The 学歴 heading row has no date either, but it must pass without a message, unlike the 職歴
        // row in the test above.
        EXPECT_EQ(run.strErr, "");
        EXPECT_EQ(run.strOut, Lines({ u8"一致: 浪人・留年・休学なし", u8"入力: --final 大学 --outcome 卒業" }));
    }
}

// Headers as offices write them (full-width, bracketed, wrapped, with a
// unit), in both forms; in the long form one 年月 column holds the year and
// month in any form a row takes.
TEST_F(KesvarCliCheckTest, SheetsAreReadWithTheOfficesHeaders)
{
    // The three dates of A001 are written in three ways and mean March 1998, April 1999 and March
    // 2004 (平成16), which gives one year of waiting and one repeated. A002 states 2003 without a
    // month, and that has to fit the calculated March 2003.
    m_scratch.Write("long.csv", U8(u8"ＩＤ,生年月日（西暦）,【学歴】,年月\n"
                                   u8"A001,1980-01-01,東京都立○○高等学校　卒業,平成10年3月\n"
                                   u8"A001,1980-01-01,○○大学　経済学部　入学,1999/4\n"
                                   u8"A001,1980-01-01,○○大学　経済学部　卒業,H16.3\n"
                                   u8"A002,1983-01-01,○○短期大学　卒業,2003\n"));
    const CliRun run = Run({ "--check", "--csv", m_scratch.Path("long.csv") });
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    // The copied headers come back exactly as the sheet wrote them. The sheet starts with a UTF-8
    // byte order mark and its lines end in CR LF on every system, so CLI_NEWLINE is not used here.
    EXPECT_EQ(run.strOut, "\xEF\xBB\xBF"
                              + U8(u8"ＩＤ,生年月日（西暦）,判定,説明,不一致の行\r\n"
                                   u8"A001,1980-01-01,一致,大学浪人1年、大学留年1年（または休学12か月）,\r\n"
                                   u8"A002,1983-01-01,一致,浪人・留年・休学なし,\r\n"));
    // The wide form's row columns likewise.
    m_scratch.Write("wide.csv", U8(u8"氏名,生年月日,【高校卒業】,大学入学（年月）,\"大学\n卒業\"\n"
                                   u8"山田 太郎,1980-01-01,1998-3,1999-4,2004-3\n"));
    // The line break inside the quoted last header belongs to the cell and must not end the header
    // row; the column still counts as 大学卒業.
    const CliRun wide = Run({ "--check", "--csv", m_scratch.Path("wide.csv") });
    EXPECT_EQ(wide.nStatus, 0) << wide.strErr;
    EXPECT_EQ(wide.strOut, "\xEF\xBB\xBF"
                               + U8(u8"氏名,生年月日,判定,説明,不一致の行\r\n"
                                    u8"山田 太郎,1980-01-01,一致,大学浪人1年、大学留年1年（または休学12か月）,\r\n"));
}

// A workbook given as the rows or as the sheet gets the message a sheet of
// persons gets, before anything is checked or written.
TEST_F(KesvarCliCheckTest, WorkbooksAreRefusedByTheirKind)
{
    // The file is called "in", without an extension, so its kind can be told from the content
    // alone.
    for (const Refusal& c : WorkbookRefusals()) {
        m_scratch.Write("in", c.strFile);
        const CliRun rows = Run({ "--birth", "1980-01-01", "--check", "--stated-file", m_scratch.Path("in") });
        const CliRun sheet = Run({ "--check", "--csv", m_scratch.Path("in"), "-o", m_scratch.Path("out.csv") });
        for (const CliRun& run : { rows, sheet }) {
            EXPECT_EQ(run.nStatus, 2) << c.strErr;
            EXPECT_EQ(run.strOut, "");
            EXPECT_EQ(run.strErr, c.strErr + CLI_NEWLINE);
        }
        // The folder must still hold just the input: neither out.csv nor a temporary file may
        // appear.
        EXPECT_EQ(m_scratch.Names(), std::vector<std::string>{ "in" });
    }
}

TEST_F(KesvarCliCheckTest, SheetsLongAndWideGetARowAPersonWithTheCopiedColumns)
{
    const std::string strBom = "\xEF\xBB\xBF";
    // A001 fits with two extra years and A002 is a year short. A003 has a birth date that does not
    // exist, 30 February.
    m_scratch.Write("long.csv", U8(u8"ID,氏名,生年月日,年,月,学歴\n"
                                   u8"A001,山田 太郎,1980-01-01,1998,3,東京都立○○高等学校　卒業\n"
                                   u8"A001,山田 太郎,1980-01-01,1999,4,○○大学　経済学部　入学\n"
                                   u8"A001,山田 太郎,1980-01-01,2004,3,○○大学　経済学部　卒業\n"
                                   u8"A002,佐藤 花子,1983-01-01,2001,4,○○短期大学　入学\n"
                                   u8"A002,佐藤 花子,1983-01-01,2002,3,○○短期大学　卒業\n"
                                   u8"A003,鈴木 一郎,1983-02-30,2002,3,○○短期大学　卒業\n"));
    const CliRun longForm = Run({ "--check", "--csv", m_scratch.Path("long.csv") });
    // One person who does not fit, or cannot be read, is enough for status 1, although the other
    // rows are still written.
    EXPECT_EQ(longForm.nStatus, 1);
    // The rows of a person collapse into one. ID, name and birth date are copied, while the year,
    // month and 学歴 columns are not. An unreadable birth date puts its reason in the explanation
    // column and leaves the last one empty.
    EXPECT_EQ(longForm.strOut,
              strBom
                  + U8(u8"ID,氏名,生年月日,判定,説明,不一致の行\r\n"
                       u8"A001,山田 太郎,1980-01-01,一致,大学浪人1年、大学留年1年（または休学12か月）,\r\n"
                       u8"A002,佐藤 花子,1983-01-01,不一致,浪人・留年・休学なし,"
                       u8"2002年3月 短大卒業: 計算では2003年3月（1年の差）\r\n"
                       u8"A003,鈴木 一郎,1983-02-30,エラー,生年月日を読めません: 1983-02-30,\r\n"));
    // The person with the error counts among those that do not fit: A002 and A003 make the two.
    EXPECT_NE(longForm.strErr.find(U8(u8"3人を照合、一致1人、不一致2人")), std::string::npos) << longForm.strErr;

    m_scratch.Write("wide.csv", U8(u8"氏名,生年月日,高校卒業,大学入学,大学卒業\n"
                                   u8"山田 太郎,1980-01-01,1998-3,1999-4,2004-3\n"
                                   u8"鈴木 一郎,S55.1.1,平成10年3月,平成10年10月,H14.9\n"));
    const CliRun wide = Run({ "--check", "--csv", m_scratch.Path("wide.csv") });
    EXPECT_EQ(wide.nStatus, 0) << wide.strErr;
    // S55.1.1 is 1 January 1980 and is copied as written. October 1998 to September 2002 is a full
    // four years, so the half year after high school is explained by autumn entry and not as a
    // year of waiting.
    EXPECT_EQ(wide.strOut, strBom
                               + U8(u8"氏名,生年月日,判定,説明,不一致の行\r\n"
                                    u8"山田 太郎,1980-01-01,一致,大学浪人1年、大学留年1年（または休学12か月）,\r\n"
                                    u8"鈴木 一郎,S55.1.1,一致,大学は秋季入学,\r\n"));

    // A sheet with persons but no column that states any schooling is a usage error, not a sheet
    // in which everybody fits.
    m_scratch.Write("none.csv", U8(u8"氏名,生年月日\n山田 太郎,1980-01-01\n"));
    EXPECT_EQ(Run({ "--check", "--csv", m_scratch.Path("none.csv") }).nStatus, 2);
}
