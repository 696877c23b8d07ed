#include "Batch.h"

#include "Threads.h"

namespace {

// Rows per group handed to a thread: enough to make the hand-over cheap.
const size_t kGroupRows = 256;

struct RowGroup
{
    std::vector<std::vector<std::string>> records;
    std::vector<long long> rows;
    std::vector<TextEncoding> encodings;
    size_t nCount = 0;
    std::string strOut;
    BatchCounts counts;
    bool bDone = false;
};

class CBatchRun
{
public:
    CBatchRun(CCsvReader& reader, const BatchSettings& settings, COutputSink& sink, CProgress* pProgress)
        : m_reader(reader), m_settings(settings), m_sink(sink), m_pProgress(pProgress),
          m_guess(settings.bInputEncodingForced, settings.inputEncoding)
    {
    }

    int Run(BatchCounts& counts);

private:
    friend struct WorkerShare;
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
    CEncodingGuess m_guess;
    CSheetLayout m_layout;
    long long m_nRow = 1;
    BatchCounts m_counts;
    bool m_bWriteFailed = false;
};

int CBatchRun::Run(BatchCounts& counts)
{
    std::vector<std::string> header;
    const bool bHeader = m_reader.ReadRecord(header);
    if (m_reader.HadBom())
        m_guess.SawBom();
    if (!bHeader)
        return m_reader.Failed() ? BATCH_READ_FAILED : BATCH_NO_HEADER;
    if (!m_layout.Read(header, m_guess.Of(header), IsResumeFormat(m_settings.style.format)))
        return BATCH_NO_BIRTH_COLUMN;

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
        group.encodings.resize(kGroupRows);
    }
    while (group.nCount < kGroupRows && !m_bWriteFailed && m_reader.ReadRecord(group.records[group.nCount])) {
        group.rows[group.nCount] = ++m_nRow;
        group.encodings[group.nCount] = m_guess.Of(group.records[group.nCount]);
        ++group.nCount;
    }
    return group.nCount > 0;
}

void CBatchRun::Calculate(CPersonJob& job, RowGroup& group)
{
    for (size_t i = 0; i < group.nCount; ++i)
        job.Run(group.records[i], group.rows[i], group.encodings[i], group.strOut, group.counts);
}

bool CBatchRun::Emit(RowGroup& group)
{
    if (!m_bWriteFailed && !group.strOut.empty())
        m_bWriteFailed = !m_sink.Write(group.strOut.data(), group.strOut.size());
    m_counts += group.counts;
    if (m_pProgress)
        m_pProgress->Update(m_counts.nPersons, m_reader.BytesRead());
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

// The reading thread fills groups in a ring and writes them back in order as
// the workers finish them; the ring bounds the memory.
struct WorkerShare
{
    CBatchRun* pRun;
    std::vector<RowGroup> ring;
    CLock lock;
    CCondition workReady;
    CCondition groupDone;
    size_t nSubmitted = 0;
    size_t nTaken = 0;
    bool bStop = false;
};

void CBatchRun::Work(void* pContext)
{
    WorkerShare& share = *static_cast<WorkerShare*>(pContext);
    CPersonJob job(share.pRun->m_layout, share.pRun->m_settings.base, share.pRun->m_settings.style);
    CLocked locked(share.lock);
    for (;;) {
        while (!share.bStop && share.nTaken == share.nSubmitted)
            share.workReady.Wait(share.lock);
        if (share.nTaken == share.nSubmitted)
            return;
        RowGroup& group = share.ring[share.nTaken++ % share.ring.size()];
        share.lock.Unlock();
        Calculate(job, group);
        share.lock.Lock();
        group.bDone = true;
        share.groupDone.WakeAll();
    }
}

void CBatchRun::RunOnThreads(int nJobs)
{
    WorkerShare share;
    share.pRun = this;
    share.ring.resize(static_cast<size_t>(nJobs) * 3);
    CThreadGroup workers;
    workers.Start(nJobs, Work, &share);
    if (workers.Count() == 0) {
        RunOnOneThread();
        return;
    }

    size_t nWritten = 0;
    bool bEnd = false;
    for (;;) {
        while (!bEnd && share.nSubmitted - nWritten < share.ring.size()) {
            RowGroup& group = share.ring[share.nSubmitted % share.ring.size()];
            if (!Fill(group)) {
                bEnd = true;
                break;
            }
            CLocked locked(share.lock);
            ++share.nSubmitted;
            share.workReady.WakeOne();
        }
        if (nWritten == share.nSubmitted)
            break;
        RowGroup& oldest = share.ring[nWritten % share.ring.size()];
        {
            CLocked locked(share.lock);
            while (!oldest.bDone)
                share.groupDone.Wait(share.lock);
        }
        if (!Emit(oldest))
            bEnd = true; // what is under way is finished, nothing more is read
        ++nWritten;
    }
    {
        CLocked locked(share.lock);
        share.bStop = true;
    }
    share.workReady.WakeAll();
    workers.Join();
}

} // namespace

void CEncodingGuess::SawBom()
{
    if (!m_bDecided) {
        m_bDecided = true;
        m_encoding = TextEncoding::Utf8;
    }
}

TextEncoding CEncodingGuess::Of(const std::vector<std::string>& fields)
{
    if (m_bDecided)
        return m_encoding;
    bool bAscii = true;
    bool bUtf8 = true;
    for (const std::string& strField : fields) {
        bAscii = bAscii && TextCodec::IsAscii(strField.data(), strField.size());
        bUtf8 = bUtf8 && TextCodec::IsUtf8(strField.data(), strField.size());
    }
    if (!bAscii) {
        m_bDecided = true;
        m_encoding = bUtf8 ? TextEncoding::Utf8 : TextEncoding::Cp932;
    }
    return m_encoding;
}

int RunBatch(CCsvReader& reader, const BatchSettings& settings, COutputSink& sink, CProgress* pProgress,
             BatchCounts& counts)
{
    return CBatchRun(reader, settings, sink, pProgress).Run(counts);
}
