/*
 * Checks stated education rows against the history that a birth date gives, for one person or for
 * a whole sheet, and turns the outcome into output and an exit status. For one person, the rows
 * are gathered from arguments and a file, checked together, rendered as text or JSON and written
 * in one piece. For a sheet, input and output are opened first and the rows stream from one to the
 * other. Both ways set the day with UseToday before any checking. Messages and the sheet's summary
 * go to standard error, so the output holds results only.
 */
#include "CliCheck.h"

#include "Calculation.h"
#include "Check.h"
#include "CheckSheet.h"
#include "Cli.h"
#include "Csv.h"
#include "TextCodec.h"

namespace {

// The file's text in code page 932, read as a sheet is: UTF-16 after its
// byte-order mark, UTF-8 after its own, otherwise UTF-8 or Shift-JIS as the
// text reads best. A workbook is not read: strWorkbook names its kind.
bool ReadAll(CByteSource& source, std::string& strText, CString& strWorkbook)
{
    // The kind is asked before any text is read. A workbook returns true with strText untouched,
    // so a caller must look at strWorkbook even after success.
    CTextSource text(source);
    strWorkbook = WorkbookName(text.Kind());
    if (!strWorkbook.IsEmpty())
        return true;
    char buffer[65536];
    // Zero ends the loop and a negative count is a failure. On failure strText keeps what was read
    // so far, so it must not be used then.
    for (long long nRead; (nRead = text.Read(buffer, sizeof buffer)) != 0;) {
        if (nRead < 0)
            return false;
        strText.append(buffer, static_cast<size_t>(nRead));
    }
    // sizeof counts the terminating NUL, which is not in the file. Text shorter than the mark,
    // even empty text, simply compares unequal.
    const size_t nMark = sizeof UTF8_BOM - 1;
    const bool bMark = strText.compare(0, nMark, UTF8_BOM) == 0;
    strText.erase(0, bMark ? nMark : 0);
    // The mark settles the encoding, and guessing is left for text without one. The mark is erased
    // beforehand so that it does not become part of the first row.
    const TextEncoding encoding = bMark ? TextEncoding::Utf8 : TextCodec::GuessEncoding(strText.data(), strText.size());
    strText = TextCodec::Convert(encoding, TextEncoding::Cp932, strText);
    return true;
}

// Holds references to the options and the console, so both must outlive it. RunCheck makes one on
// its stack for a single call.
class CCheckRun
{
public:
    CCheckRun(const CheckRun& run, CConsole& console, const char* pszPrefix)
        : m_run(run), m_console(console), m_pszPrefix(pszPrefix)
    {
    }
    int Run(const RequestTexts& texts);
    int RunSheet(const RequestTexts& texts);

private:
    bool ReadRows(std::vector<StatedRow>& rows);
    int Fail(int nStatus, const CString& strMessage);
    std::string Json(const RequestTexts& texts, const std::vector<StatedRow>& rows, const CheckResult& result);

    const CheckRun& m_run;
    CConsole& m_console;
    const char* m_pszPrefix;
};

// Writes one prefixed line to standard error and hands the status back, so that a caller can
// report and return in one statement. It also carries notices that are no failure: those pass
// CLI_DONE and ignore the result.
int CCheckRun::Fail(int nStatus, const CString& strMessage)
{
    m_console.WriteError(std::string(m_pszPrefix) + strMessage.GetString() + "\r\n");
    return nStatus;
}

// The rows of --stated, each of which must be a row, and of --stated-file,
// whose other lines (a heading, 職歴) are named and passed over.
bool CCheckRun::ReadRows(std::vector<StatedRow>& rows)
{
    // The first argument that is not a row ends the whole run, with its text quoted in the
    // message. The message is already written when false is returned, so Run adds none.
    for (const std::string& strStated : m_run.stated) {
        StatedRow row;
        if (!ReadStatedRow(ArgumentText(strStated), row)) {
            Fail(CLI_USAGE, CString("--stated「") + ArgumentText(strStated) + "」: 学歴の行として読めません");
            return false;
        }
        rows.push_back(row);
    }
    if (m_run.strStatedFile.empty())
        return true;
    // A file that cannot be opened and one that fails while being read give the same message.
    long long nSize = -1;
    std::unique_ptr<CByteSource> source = m_console.OpenInput(m_run.strStatedFile, nSize);
    std::string strText;
    CString strWorkbook;
    if (!source || !ReadAll(*source, strText, strWorkbook)) {
        Fail(CLI_USAGE, CString("入力ファイルを開けません: ") + ArgumentText(m_run.strStatedFile));
        return false;
    }
    if (!strWorkbook.IsEmpty()) {
        Fail(CLI_USAGE, SheetProblemText(BATCH_WORKBOOK, strWorkbook));
        return false;
    }
    std::vector<CString> unread;
    ReadStatedRows(strText.c_str(), rows, unread);
    // A skipped line is only reported and leaves the exit status alone. If no row is left at all,
    // Run refuses afterwards.
    for (const CString& strLine : unread)
        Fail(CLI_DONE, SkippedLineText(strLine));
    return true;
}

// Key and value arrive in code page 932 and are converted, since JSON is written in UTF-8. The
// comma depends on the length: after the opening "{" the size is 1 and none is added, after any
// pair it is greater and one is.
void AppendKey(std::string& strOut, const char* pszKey, const CString& strValue)
{
    const std::string strUtf8 = TextCodec::Convert(TextEncoding::Cp932, TextEncoding::Utf8, strValue.GetString());
    const std::string strKey = TextCodec::Convert(TextEncoding::Cp932, TextEncoding::Utf8, pszKey);
    strOut += strOut.size() > 1 ? "," : "";
    AppendJsonString(strOut, strKey.data(), strKey.size());
    strOut += ':';
    AppendJsonString(strOut, strUtf8.data(), strUtf8.size());
}

// Begins with a comma unconditionally, so at least one AppendKey must come before it. An empty
// list still appears, as "[]", so the key is present in every object.
void AppendList(std::string& strOut, const char* pszKey, const std::vector<CString>& values)
{
    const std::string strKey = TextCodec::Convert(TextEncoding::Cp932, TextEncoding::Utf8, pszKey);
    strOut += ',';
    AppendJsonString(strOut, strKey.data(), strKey.size());
    strOut += ":[";
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string strUtf8 =
            TextCodec::Convert(TextEncoding::Cp932, TextEncoding::Utf8, values[i].GetString());
        strOut += i > 0 ? "," : "";
        AppendJsonString(strOut, strUtf8.data(), strUtf8.size());
    }
    strOut += ']';
}

// One object: the verdict, the explanation in words, then the explanation
// as the request's keys (birth and the columns of a sheet), so that it can
// be given back; the rest in lists.
std::string CCheckRun::Json(const RequestTexts& texts, const std::vector<StatedRow>& rows, const CheckResult& result)
{
    std::string strOut = "{";
    AppendKey(strOut, "判定", CheckVerdictWord(result.nVerdict));
    // Without an explanation the 説明 value is an empty string and the request's keys are left out,
    // while birth is written either way.
    const bool bExplained = !result.explanations.empty();
    AppendKey(strOut, "説明", bExplained ? result.explanations.front().strText : CString());
    AppendKey(strOut, "birth", texts.birth.strValue);
    if (bExplained)
        for (const auto& [strKey, strValue] : ExplanationKeys(result.explanations.front().request))
            AppendKey(strOut, strKey, strValue);
    std::vector<CString> others;
    // The first explanation is already spelled out above, so this starts at 1: three explanations
    // leave two here.
    for (size_t i = 1; i < result.explanations.size(); ++i)
        others.push_back(result.explanations[i].strText);
    const CheckLines lines = CheckResultLines(rows, result);
    AppendList(strOut, "または", others);
    AppendList(strOut, "不一致の行", lines.mismatches);
    AppendList(strOut, "空白期間", lines.gaps);
    AppendList(strOut, "重複", lines.duplicates);
    return strOut + "}\n";
}

// Everything is read and checked before the output is opened, so a bad date, row or input file
// leaves an existing output file as it was.
int CCheckRun::Run(const RequestTexts& texts)
{
    // Only the birth date and the day are read of the request.
    RequestTexts birthTexts;
    birthTexts.birth = texts.birth;
    birthTexts.today = texts.today;
    HistoryRequest birth;
    CalendarDay today;
    CString strError;
    if (!BuildRequest(birthTexts, birth, today, strError))
        return Fail(CLI_USAGE, strError);
    UseToday(today);
    std::vector<StatedRow> rows;
    if (!ReadRows(rows))
        return CLI_USAGE;
    // Reached when neither option gave a row, and also when each line of the stated file was
    // passed over.
    if (rows.empty())
        return Fail(CLI_USAGE, "照合する学歴の行がありません (--stated または --stated-file)");
    CHistoryData history;
    CheckResult result;
    const int nVerdict = CheckStatedRows(birth, rows, history, result);
    std::string strOut;
    // JSON is already UTF-8 and goes out as it is. Only the text form is converted from code page
    // 932 to the chosen encoding.
    if (m_run.format == OutputFormat::Jsonl) {
        strOut = Json(texts, rows, result);
    } else {
        std::string strText;
        AppendCheckText(rows, result, m_console.Newline(), strText);
        strOut = TextCodec::Convert(TextEncoding::Cp932, m_run.encoding, strText);
    }
    FileProblem problem;
    std::unique_ptr<COutputTarget> target = m_console.OpenOutput(m_run.strOutputPath, problem);
    if (!target)
        return Fail(CLI_USAGE, OutputFailure(m_run.strOutputPath, problem));
    // Finish runs only after a complete Write, because for a file it is the step that replaces the
    // old one. A failure of either is explained by the target's Problem.
    if (!target->Write(strOut.data(), strOut.size()) || !target->Finish())
        return Fail(CLI_USAGE, OutputFailure(m_run.strOutputPath, target->Problem()));
    // The result has been written by now whatever the verdict: a misfit changes the exit status,
    // not the output.
    return nVerdict == CHECK_FITS ? CLI_DONE : CLI_REFUSED;
}

// Reads only the day from the texts, as each person's birth date comes from the sheet. The stated
// rows and the output format of the options play no part here.
int CCheckRun::RunSheet(const RequestTexts& texts)
{
    CalendarDay today;
    CString strError;
    if (!ReadToday(texts.today, today, strError))
        return Fail(CLI_USAGE, strError);
    UseToday(today);
    SheetFiles files;
    if (!OpenSheetFiles(m_console, m_run.strSheetPath, m_run.strOutputPath, files, strError))
        return Fail(CLI_USAGE, strError);
    CheckSheetCounts counts;
    COutputTarget& target = *files.target;
    CString strWorkbook;
    // Each case listed returns before Finish, so a partly written file never replaces the old
    // output. A result not listed goes on to Finish as a success.
    switch (RunCheckSheet(*files.source, m_run.encoding, target, counts, strWorkbook)) {
    case CHECK_SHEET_NO_HEADER: return Fail(CLI_USAGE, "入力に見出しの行がありません");
    case CHECK_SHEET_NO_BIRTH_COLUMN: return Fail(CLI_USAGE, "入力に「生年月日」の列がありません");
    case CHECK_SHEET_NO_ROWS_COLUMN:
        return Fail(CLI_USAGE, "入力に学歴の列 (学歴と年、または 高校卒業 大学入学 … の列) がありません");
    case CHECK_SHEET_READ_FAILED:
        return Fail(CLI_USAGE, CString("入力ファイルを読めません: ") + ArgumentText(m_run.strSheetPath));
    case CHECK_SHEET_WRITE_FAILED: return Fail(CLI_USAGE, OutputFailure(m_run.strOutputPath, target.Problem()));
    case CHECK_SHEET_WORKBOOK: return Fail(CLI_USAGE, SheetProblemText(BATCH_WORKBOOK, strWorkbook));
    }
    if (!target.Finish())
        return Fail(CLI_USAGE, OutputFailure(m_run.strOutputPath, target.Problem()));
    CString strSummary;
    // The summary uses Fail only for its prefix and line end, and its returned status is dropped.
    // With 10 persons, 9 fitting and 1 not, the status below is CLI_REFUSED.
    strSummary.Format("%lld人を照合、一致%lld人、不一致%lld人", counts.nPersons, counts.nFits, counts.nMisfits);
    Fail(CLI_DONE, strSummary);
    return counts.nMisfits > 0 ? CLI_REFUSED : CLI_DONE;
}

} // namespace

// A sheet path decides alone: when it is set, rows given by --stated or --stated-file are not
// read.
int RunCheck(const RequestTexts& texts, const CheckRun& run, CConsole& console, const char* pszPrefix)
{
    CCheckRun check(run, console, pszPrefix);
    return run.strSheetPath.empty() ? check.Run(texts) : check.RunSheet(texts);
}
