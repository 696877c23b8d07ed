/*
 * Turns a CSV sheet into result rows, a group of rows at a time, and writes them in the order they
 * were read. Run reads the header first, since the layout built from it decides how each later
 * record is used. Fill, Calculate and Emit then pass a RowGroup along, either in one loop or with
 * Calculate spread over worker threads. Reading, encoding detection, counting and writing stay on
 * the calling thread, so only the groups and the ring's counters need handing over under a lock.
 */
#include "Batch.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Rows per group handed to a thread: enough to make the hand-over cheap.
const size_t kGroupRows = 256;
// Output gathered before it is written, with one job.
const size_t kFlushBytes = 1 << 16;

// Input and output of one hand-over. The first nCount entries of records, rows and encodings
// belong together by index; entries beyond them are left from an earlier filling.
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
    bool Fill(RowGroup& group);
    void Calculate(CPersonJob& job, RowGroup& group);
    bool Emit(RowGroup& group);
    void RunOnOneThread();
    void RunOnThreads(int nJobs);

    CCsvReader& m_reader;
    const BatchSettings& m_settings;
    COutputSink& m_sink;
    CProgress* m_pProgress;
    CEncodingGuess m_guess;
    CSheetLayout m_layout;
    // The header counts as row 1, so the first record after it becomes row 2.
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
    if (!m_layout.Read(header, m_guess.Of(header)))
        return BATCH_NO_BIRTH_COLUMN;

    std::string strStart;
    CResultWriter(m_settings.style).AppendStart(m_layout.Copied(), strStart);
    m_bWriteFailed = !m_sink.Write(strStart.data(), strStart.size());
    if (m_settings.nJobs > 1)
        RunOnThreads(m_settings.nJobs);
    else
        RunOnOneThread();
    counts = m_counts;
    // A failed write is reported ahead of a failed read, because it also ends the reading.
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
    // The vectors are sized on a group's first filling and reused afterwards, so later fillings
    // skip this.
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

// Results go to the group's own text and counts, not to m_counts or the sink, so workers can run
// this without the lock.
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
void CBatchRun::RunOnThreads(int nJobs)
{
    // With 4 jobs the ring has 12 slots, at most 3,072 rows in memory; a slot is free again once
    // nWritten has passed it.
    std::vector<RowGroup> ring(static_cast<size_t>(nJobs) * 3);
    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable groupDone;
    size_t nSubmitted = 0, nTaken = 0, nWritten = 0;
    bool bStop = false;

    auto work = [&] {
        CPersonJob job(m_layout, m_settings.base, m_settings.style);
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            workReady.wait(lock, [&] { return bStop || nTaken < nSubmitted; });
            // After a stop, groups still untaken are worked off first; a worker leaves only when
            // none remain.
            if (nTaken == nSubmitted)
                return;
            RowGroup& group = ring[nTaken++ % ring.size()];
            lock.unlock();
            Calculate(job, group);
            lock.lock();
            group.bDone = true;
            groupDone.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < nJobs; ++i)
        workers.emplace_back(work);

    bool bEnd = false;
    for (;;) {
        while (!bEnd && nSubmitted - nWritten < ring.size()) {
            RowGroup& group = ring[nSubmitted % ring.size()];
            if (!Fill(group)) {
                bEnd = true;
                break;
            }
            // Fill ran without the lock because workers can't reach the slot until nSubmitted
            // counts it.
            std::lock_guard<std::mutex> lock(mutex);
            ++nSubmitted;
            workReady.notify_one();
        }
        if (nWritten == nSubmitted)
            break;
        RowGroup& oldest = ring[nWritten % ring.size()];
        {
            std::unique_lock<std::mutex> lock(mutex);
            groupDone.wait(lock, [&] { return oldest.bDone; });
        }
        if (!Emit(oldest))
            bEnd = true; // what is under way is finished, nothing more is read
        ++nWritten;
    }
    {
        // Set under the lock, so that a worker between its test and its wait can't miss the
        // wake-up.
        std::lock_guard<std::mutex> lock(mutex);
        bStop = true;
    }
    workReady.notify_all();
    for (std::thread& worker : workers)
        worker.join();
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
    // The first record with a non-ASCII byte decides for the rest of the run: UTF-8 if all its
    // fields are valid UTF-8, otherwise cp932. Pure ASCII records leave the question open.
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
