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
bool PrepareSheet(BatchSettings& batch, CString& strError)
{
    RequestTexts check = batch.base;
    if (check.birth.strValue.IsEmpty())
        check.birth.strValue = "2000-01-01";
    HistoryRequest request;
    CalendarDay today;
    ResumeSettings resume;
    if (!BuildRequest(check, request, today, strError) || !BuildResumeSettings(check, resume, strError))
        return false;
    UseToday(today);
    batch.base.today = NamedText();
    return true;
}

// kesvar-cli's messages for a sheet it cannot read.
CString BatchMessage(int nBatch, const CString& strProblem)
{
    switch (nBatch) {
    case BATCH_NO_HEADER:
        return "入力に見出しの行がありません";
    case BATCH_NO_BIRTH_COLUMN:
        return "入力に「生年月日」の列がありません";
    case BATCH_INPUT_TWICE:
        return strProblem;
    case BATCH_WORKBOOK:
        return "Excel のブックは読めません。CSV UTF-8 で保存してから指定してください";
    case BATCH_READ_FAILED:
        return "ファイルを読めません";
    case BATCH_WRITE_FAILED:
        return "中止しました";
    }
    return CString();
}

// kesvar-cli's summary line.
CString Summary(const BatchCounts& counts)
{
    CString strSummary;
    strSummary.Format("%lld人を読み、%lld人を計算、履歴%lld行、エラー%lld件", counts.nRead, counts.nPersons,
                      counts.nLines, counts.nErrors);
    if (counts.nReplaced > 0) {
        CString strReplaced;
        strReplaced.Format("、出力の文字コードにない文字%lld個を「?」にしました", counts.nReplaced);
        strSummary += strReplaced;
    }
    return strSummary;
}

std::string SheetAnswer(int nBatch, const CString& strError, const BatchCounts& counts)
{
    JsonText json;
    json.BeginObject();
    json.Key("done").Bool(strError.IsEmpty() && nBatch == BATCH_DONE);
    json.Key("error");
    strError.IsEmpty() ? json.Null() : json.String(strError);
    json.Key("read").Number(counts.nRead);
    json.Key("persons").Number(counts.nPersons);
    json.Key("lines").Number(counts.nLines);
    json.Key("errors").Number(counts.nErrors);
    json.Key("summary").String(nBatch == BATCH_DONE ? Summary(counts) : CString());
    json.EndObject();
    return json.Text();
}

} // namespace

extern "C" {

// Runs the sheet the page hands out. nFormat: 0 the history's CSV, 1 JSON
// Lines, 2 the résumé rows' CSV, 3 the résumé rows as text; nEncoding of the
// output: 0 UTF-8, 1 Shift-JIS; pArgs: kesvar-cli's options for every row
// (--today, --calendar …), NUL-separated. Answers what came of it as JSON:
// { done, error, read, persons, lines, errors, summary }.
EMSCRIPTEN_KEEPALIVE const char* KesvarSheet(int nFormat, int nEncoding, const char* pArgs, int nLength)
{
    BatchSettings batch;
    batch.base.birth.strName = "--birth"; // named even when missing
    batch.style.format = FORMATS[nFormat >= 0 && nFormat < 4 ? nFormat : 0];
    batch.style.encoding = nEncoding == 1 ? TextEncoding::Cp932 : TextEncoding::Utf8;
    CString strError;
    BatchCounts counts;
    int nBatch = BATCH_DONE;
    if (ReadSheetOptions(pArgs, nLength, batch.base, strError) && PrepareSheet(batch, strError)) {
        CPageSource source;
        CPageSink sink;
        CPageProgress progress;
        CString strProblem;
        nBatch = RunBatch(source, batch, sink, &progress, counts, strProblem);
        strError = BatchMessage(nBatch, strProblem);
    }
    g_strSheetAnswer = SheetAnswer(nBatch, strError, counts);
    return g_strSheetAnswer.c_str();
}

} // extern "C"
