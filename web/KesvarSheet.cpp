// A sheet of persons through kesvar-cli's own batch run, for the page's
// worker: the sheet's bytes come from the page a chunk at a time, and the
// output goes back to it as it is written, so that neither is ever whole in
// the engine's memory.
#include "Batch.h"
#include "Calculation.h"
#include "JsonText.h"
#include "RequestText.h"
#include "ResumeForm.h"

#include <emscripten/emscripten.h>

#include <string>

namespace {

std::string g_strSheetAnswer;

// The page's side: Module.readSheet fills the buffer with the next bytes
// (0 at the end, -1 when the file cannot be read), Module.writeSheet takes
// output bytes, Module.sheetProgress hears of the persons done.
EM_JS(int, PageRead, (char* pBuffer, int nMax), { return Module.readSheet(pBuffer, nMax); });
EM_JS(int, PageWrite, (const char* pData, int nLength), { return Module.writeSheet(pData, nLength) ? 1 : 0; });
EM_JS(void, PageProgress, (double nPersons, double nBytes), { Module.sheetProgress(nPersons, nBytes); });

class CPageSource : public CByteSource
{
public:
    long long Read(char* pBuffer, size_t nMax) override
    {
        return PageRead(pBuffer, static_cast<int>(nMax < (1u << 30) ? nMax : (1u << 30)));
    }
};

class CPageSink : public COutputSink
{
public:
    bool Write(const char* pData, size_t nLength) override
    {
        return PageWrite(pData, static_cast<int>(nLength)) != 0;
    }
};

class CPageProgress : public CProgress
{
public:
    void Update(long long nPersons, long long nBytesRead) override
    {
        PageProgress(static_cast<double>(nPersons), static_cast<double>(nBytesRead));
    }
};

const OutputFormat FORMATS[] = { OutputFormat::Csv, OutputFormat::Jsonl, OutputFormat::ResumeCsv,
                                 OutputFormat::Resume };

// The options every row shares, as kesvar-cli takes them with --csv.
bool ReadSheetOptions(const char* pArgs, int nLength, RequestTexts& texts, CString& strError)
{
    for (const char* p = pArgs; p < pArgs + nLength;) {
        const CString strName(p);
        p += strName.GetLength() + 1;
        bool bTakesValue = false;
        if (!IsRequestOption(strName, bTakesValue) || (bTakesValue && p >= pArgs + nLength)) {
            strError.Format("使えない引数です: %s", strName.GetString());
            return false;
        }
        CString strValue;
        if (bTakesValue) {
            strValue = p;
            p += strValue.GetLength() + 1;
        }
        TakeRequestOption(strName, strValue, texts);
    }
    return true;
}

// The command line's values are checked once, before any row, and today is
// the page's for every row; as kesvar-cli does.
bool PrepareSheet(BatchSettings& batch, HistoryRequest& request, CString& strError)
{
    RequestTexts check = batch.base;
    if (check.birth.strValue.IsEmpty())
        check.birth.strValue = "2000-01-01";
    CalendarDay today;
    ResumeSettings resume;
    if (!BuildRequest(check, request, today, strError) || !BuildResumeSettings(check, resume, strError))
        return false;
    UseToday(today);
    batch.base.today = NamedText();
    return true;
}

// What kesvar-cli says before any row: which column feeds which input,
// made-up column names, and what stands in for a missing final level. And
// the header as the sheet has it beside the names of the persons' columns,
// so that a person can be run again as a sheet of one row.
class CPageLayout : public CLayoutListener
{
public:
    explicit CPageLayout(const HistoryRequest& base) : m_base(base) {}
    void OnLayout(const CSheetLayout& layout) override
    {
        for (const CString& strLine : { layout.ColumnLine(), layout.MadeUpNote(), layout.DefaultNote(m_base) })
            if (!strLine.IsEmpty())
                m_lines.push_back(strLine);
        const CopiedColumns& copied = layout.Copied();
        for (size_t i = 0; i < copied.positions.size(); ++i) {
            m_header.push_back(layout.Columns()[copied.positions[i]].strName);
            m_names.push_back(copied.names[i].c_str());
        }
    }
    const std::vector<CString>& Lines() const { return m_lines; }
    const std::vector<CString>& Header() const { return m_header; }
    const std::vector<CString>& Names() const { return m_names; }

private:
    const HistoryRequest& m_base; // the command line's values, read once they are checked
    std::vector<CString> m_lines;
    std::vector<CString> m_header;
    std::vector<CString> m_names;
};

void StringArray(JsonText& json, const std::vector<CString>& texts)
{
    json.BeginArray();
    for (const CString& strText : texts)
        json.String(strText);
    json.EndArray();
}

std::string SheetAnswer(int nBatch, const CString& strError, const BatchCounts& counts, const CPageLayout& layout)
{
    const bool bDone = strError.IsEmpty() && nBatch == BATCH_DONE;
    JsonText json;
    json.BeginObject();
    json.Key("done").Bool(bDone);
    json.Key("error");
    strError.IsEmpty() ? json.Null() : json.String(strError);
    json.Key("read").Number(counts.nRead);
    json.Key("persons").Number(counts.nPersons);
    json.Key("lines").Number(counts.nLines);
    json.Key("errors").Number(counts.nErrors);
    json.Key("summary").String(bDone ? SheetSummary(counts) : CString());
    json.Key("mapping");
    StringArray(json, layout.Lines());
    json.Key("header");
    StringArray(json, layout.Header());
    json.Key("names");
    StringArray(json, layout.Names());
    // The rows themselves are the table's: only the rows passed over are said.
    json.Key("skipped").String(bDone ? SheetTitleRows(counts) : CString());
    json.EndObject();
    return json.Text();
}

} // namespace

extern "C" {

// Runs the sheet the page hands out. nFormat: 0 the history's CSV, 1 JSON
// Lines, 2 the résumé rows' CSV, 3 the résumé rows as text, 4 JSON Lines with
// each person's last history line only, for the table; nEncoding of the
// output: 0 UTF-8, 1 Shift-JIS; pArgs: kesvar-cli's options for every row
// (--today, --calendar …), NUL-separated. Answers what came of it as JSON:
// { done, error, read, persons, lines, errors, summary, mapping: [lines
// said before any row], header: [the columns' headers as the sheet has them],
// names: [the same columns' names in the output], skipped: the rows above
// the header }.
EMSCRIPTEN_KEEPALIVE const char* KesvarSheet(int nFormat, int nEncoding, const char* pArgs, int nLength)
{
    BatchSettings batch;
    batch.base.birth.strName = "--birth"; // named even when missing
    batch.style.format = nFormat == 4 ? OutputFormat::Jsonl : FORMATS[nFormat >= 0 && nFormat < 4 ? nFormat : 0];
    batch.style.bLastLineOnly = nFormat == 4;
    batch.style.encoding = nEncoding == 1 ? TextEncoding::Cp932 : TextEncoding::Utf8;
    CString strError;
    BatchCounts counts;
    int nBatch = BATCH_DONE;
    HistoryRequest base;
    CPageLayout layout(base);
    if (ReadSheetOptions(pArgs, nLength, batch.base, strError) && PrepareSheet(batch, base, strError)) {
        CPageSource source;
        CPageSink sink;
        CPageProgress progress;
        batch.pListener = &layout;
        CString strProblem;
        nBatch = RunBatch(source, batch, sink, &progress, counts, strProblem);
        strError = nBatch == BATCH_READ_FAILED ? CString("ファイルを読めません")
            : nBatch == BATCH_WRITE_FAILED     ? CString("中止しました")
                                               : SheetProblemText(nBatch, strProblem);
    }
    g_strSheetAnswer = SheetAnswer(nBatch, strError, counts, layout);
    return g_strSheetAnswer.c_str();
}

} // extern "C"
