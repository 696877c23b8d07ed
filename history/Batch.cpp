#include "Batch.h"

#include "Threads.h"

#include <algorithm>

namespace {

// Rows a thread reads and calculates at a time: enough to make taking turns
// at the input and the output cheap.
const size_t kGroupRows = 256;

struct RowGroup
{
    std::vector<std::vector<std::string>> records;
    std::vector<long long> rows;
    std::vector<CsvProblem> problems;
    size_t nCount = 0;
    std::string strOut;
    BatchCounts counts;
    bool bDone = false;
};

class CBatchRun
{
public:
    CBatchRun(CCsvReader& reader, const BatchSettings& settings, COutputSink& sink, CProgress* pProgress,
              std::vector<size_t> sampleWidths)
        : m_reader(reader), m_settings(settings), m_sink(sink), m_pProgress(pProgress),
          m_sampleWidths(std::move(sampleWidths))
    {
    }

    int Run(TextEncoding encoding, BatchCounts& counts, CString& strProblem);

private:
    static void Work(void* pContext);
    bool Fill(RowGroup& group);
    static void Calculate(CPersonJob& job, RowGroup& group);
    bool Emit(RowGroup& group);
    void RunOnOneThread();
    void RunOnThreads(int nJobs);

    CCsvReader& m_reader;
    const BatchSettings& m_settings;
    COutputSink& m_sink;
    CProgress* m_pProgress;
    std::vector<size_t> m_sampleWidths; // of the records of the input's first bytes
    CSheetLayout m_layout;
    long long m_nRow = 0; // of the record last read
    BatchCounts m_counts;
    bool m_bWriteFailed = false;
};

int CBatchRun::Run(TextEncoding encoding, BatchCounts& counts, CString& strProblem)
{
    // Offices put a title and blank rows above the header.
    std::vector<std::string> header;
    bool bFound = false;
    m_nRow = 0;
    while (!bFound && m_nRow < MAX_TITLE_ROWS && m_reader.ReadRecord(header)) {
        ++m_nRow;
        bFound = CSheetLayout::NamesBirth(header, encoding);
    }
    if (m_nRow == 0)
        return m_reader.Failed() ? BATCH_READ_FAILED : BATCH_NO_HEADER;
    if (!bFound)
        return BATCH_NO_BIRTH_COLUMN;
    size_t nWidth = 0;
    for (size_t i = static_cast<size_t>(m_nRow); i < m_sampleWidths.size(); ++i)
        nWidth = std::max(nWidth, m_sampleWidths[i]);
    switch (m_layout.Read(header, encoding, strProblem, IsResumeFormat(m_settings.style.format), nWidth)) {
    case LAYOUT_INPUT_TWICE:
        return BATCH_INPUT_TWICE;
    case LAYOUT_LOOKS_LIKE_INPUT:
        return BATCH_LOOKS_LIKE_INPUT;
    }
    m_counts.nTitleRows = m_nRow - 1;
    if (m_settings.pListener)
        m_settings.pListener->OnLayout(m_layout);

    std::string strStart;
    CResultWriter(m_settings.style).AppendStart(m_layout.Copied(), strStart);
    m_bWriteFailed = !m_sink.Write(strStart.data(), strStart.size());
    if (m_settings.nJobs > 1)
        RunOnThreads(m_settings.nJobs);
    else
        RunOnOneThread();
    counts = m_counts;
    if (m_bWriteFailed)
        return BATCH_WRITE_FAILED;
    return m_reader.Failed() ? BATCH_READ_FAILED : BATCH_DONE;
}

// Reads the next rows into the group; false when there were none.
bool CBatchRun::Fill(RowGroup& group)
{
    group.nCount = 0;
    group.strOut.clear();
    group.counts = BatchCounts();
    group.bDone = false;
    if (group.records.size() < kGroupRows) {
        group.records.resize(kGroupRows);
        group.rows.resize(kGroupRows);
        group.problems.resize(kGroupRows);
    }
    while (group.nCount < kGroupRows && !m_bWriteFailed && m_reader.ReadRecord(group.records[group.nCount])) {
        group.rows[group.nCount] = ++m_nRow;
        group.problems[group.nCount] = m_reader.Problem();
        ++group.nCount;
    }
    return group.nCount > 0;
}

void CBatchRun::Calculate(CPersonJob& job, RowGroup& group)
{
    for (size_t i = 0; i < group.nCount; ++i)
        job.Run(group.records[i], group.rows[i], group.problems[i], group.strOut, group.counts);
}

bool CBatchRun::Emit(RowGroup& group)
{
    if (!m_bWriteFailed && !group.strOut.empty())
        m_bWriteFailed = !m_sink.Write(group.strOut.data(), group.strOut.size());
    m_counts += group.counts;
    if (m_pProgress)
        m_pProgress->Update(m_counts.nRead, m_reader.BytesRead());
    return !m_bWriteFailed;
}

void CBatchRun::RunOnOneThread()
{
    CPersonJob job(m_layout, m_settings.base, m_settings.style);
    RowGroup group;
    while (Fill(group)) {
        Calculate(job, group);
        if (!Emit(group))
            return;
    }
}

// Every thread, the calling one too, reads a group of rows, calculates it and
// writes whatever groups are done in input order, so that the rows stay with
// the thread (and processor) that read them. Reading and writing take turns
// under the lock, as the input and the output are single streams; the ring
// bounds the groups read and not yet written.
struct WorkerShare
{
    CBatchRun* pRun;
    std::vector<RowGroup> ring; // group n in ring[n % size]
    CLock lock;
    CCondition slotFree;
    size_t nRead = 0;
    size_t nWritten = 0;
    bool bEnd = false; // no more rows, or the output failed
};

void CBatchRun::Work(void* pContext)
{
    WorkerShare& share = *static_cast<WorkerShare*>(pContext);
    CBatchRun& run = *share.pRun;
    CPersonJob job(run.m_layout, run.m_settings.base, run.m_settings.style);
    CLocked locked(share.lock);
    for (;;) {
        while (!share.bEnd && share.nRead - share.nWritten == share.ring.size())
            share.slotFree.Wait(share.lock);
        if (share.bEnd)
            return;
        RowGroup& group = share.ring[share.nRead % share.ring.size()];
        if (!run.Fill(group)) {
            share.bEnd = true;
            share.slotFree.WakeAll();
            return;
        }
        ++share.nRead;
        share.lock.Unlock();
        Calculate(job, group);
        share.lock.Lock();
        group.bDone = true;
        // Whoever finishes the oldest group writes it and those done after it.
        while (share.nWritten < share.nRead) {
            RowGroup& oldest = share.ring[share.nWritten % share.ring.size()];
            if (!oldest.bDone)
                break;
            if (!run.Emit(oldest))
                share.bEnd = true; // what is under way is finished, nothing more is read
            oldest.bDone = false;
            ++share.nWritten;
            share.slotFree.WakeAll();
        }
    }
}

void CBatchRun::RunOnThreads(int nJobs)
{
    WorkerShare share;
    share.pRun = this;
    share.ring.resize(static_cast<size_t>(nJobs) * 3);
    CThreadGroup workers;
    workers.Start(nJobs - 1, Work, &share);
    Work(&share);
    workers.Join();
}

// How far each record of the sample reaches: one past its last field that
// holds anything, so that a memo beside the table is known before the
// output's header is written.
std::vector<size_t> SampleWidths(std::string_view sample, char chSeparator)
{
    CMemorySource source(sample.data(), sample.size());
    CCsvReader reader(source);
    reader.SetSeparator(chSeparator);
    std::vector<size_t> widths;
    std::vector<std::string> fields;
    while (reader.ReadRecord(fields)) {
        size_t nWidth = fields.size();
        while (nWidth > 0 && fields[nWidth - 1].empty())
            --nWidth;
        widths.push_back(nWidth);
    }
    return widths;
}

} // namespace

char SheetSeparator(std::string_view sample)
{
    // Excel's "Unicode text" separates by tabs.
    const std::string_view firstLine = sample.substr(0, sample.find_first_of("\r\n"));
    return firstLine.find('\t') != std::string_view::npos && firstLine.find(',') == std::string_view::npos ? '\t'
                                                                                                           : ',';
}

int RunBatch(CByteSource& source, const BatchSettings& settings, COutputSink& sink, CProgress* pProgress,
             BatchCounts& counts, CString& strProblem)
{
    CTextSource text(source);
    strProblem = WorkbookName(text.Kind());
    if (!strProblem.IsEmpty())
        return BATCH_WORKBOOK;
    CCsvReader reader(text);
    const std::string_view sample = reader.Sample();
    reader.SetSeparator(SheetSeparator(sample));
    TextEncoding encoding = TextEncoding::Utf8; // after a byte-order mark, UTF-16's too
    if (text.Kind() == INPUT_BYTES && settings.bInputEncodingForced)
        encoding = settings.inputEncoding;
    else if (text.Kind() == INPUT_BYTES && !reader.HadBom())
        encoding = TextCodec::GuessEncoding(sample.data(), sample.size());
    return CBatchRun(reader, settings, sink, pProgress, SampleWidths(sample, SheetSeparator(sample)))
        .Run(encoding, counts, strProblem);
}

CString WorkbookName(int nInputKind)
{
    switch (nInputKind) {
    case INPUT_XLSX: return "Excel のブック(.xlsx)";
    case INPUT_ODS: return "OpenDocument のスプレッドシート(.ods)";
    case INPUT_XLS: return "Excel 97-2003 のブック(.xls)";
    default: return CString();
    }
}

CString SheetProblemText(int nBatch, const CString& strProblem)
{
    switch (nBatch) {
    case BATCH_NO_HEADER: return "入力に見出しの行がありません";
    case BATCH_NO_BIRTH_COLUMN: return "入力に「生年月日」の列がありません";
    case BATCH_WORKBOOK: return strProblem + "は読めません。表計算ソフトで「CSV UTF-8」として保存してください";
    default: return strProblem;
    }
}

CString SheetSummary(const BatchCounts& counts)
{
    CString strSummary;
    strSummary.Format("%lld人を読み、%lld人を計算、履歴%lld行、エラー%lld件", counts.nRead, counts.nPersons,
                      counts.nLines, counts.nErrors);
    CString strMore;
    if (counts.nUnusedNames > 0) {
        strMore.Format("、学歴にない段階の学校名%lld件は使いませんでした", counts.nUnusedNames);
        strSummary += strMore;
    }
    if (counts.nReplaced > 0) {
        strMore.Format("、出力の文字コードにない文字%lld個を「?」にしました", counts.nReplaced);
        strSummary += strMore;
    }
    if (counts.nNotPersons > 0) {
        strMore.Format("、人でない行%lld行", counts.nNotPersons);
        strSummary += strMore;
    }
    return strSummary;
}

// Made in UTF-8 for its wave dash: Shift-JIS has one code for it and the
// full-width tilde, which is what that code becomes on the way back.
CString SheetTitleRows(const BatchCounts& counts)
{
    if (counts.nTitleRows < 1)
        return CString();
    CString strRows = "1";
    if (counts.nTitleRows > 1)
        strRows.Format("1\xE3\x80\x9C%lld", counts.nTitleRows);
    return strRows + TextCodec::Convert(ENGINE_ENCODING, TextEncoding::Utf8, "行目は見出しの前なので読み飛ばしました").c_str();
}

std::vector<std::string> SheetReport(const BatchCounts& counts)
{
    std::vector<std::string> lines = counts.listed;
    const long long nMore = counts.nErrors + counts.nNotPersons - static_cast<long long>(counts.listed.size());
    if (nMore > 0) {
        CString strMore;
        strMore.Format("ほか%lld件", nMore);
        lines.push_back(TextCodec::Convert(ENGINE_ENCODING, TextEncoding::Utf8, strMore.GetString()));
    }
    return lines;
}
