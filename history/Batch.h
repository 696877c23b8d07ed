// A sheet of persons through the calculation, streamed: a bounded number of
// rows is in memory at any time, whatever the size of the file. With more
// than one job the rows are calculated on threads and written in input order.
#pragma once

#include "Csv.h"
#include "Sheet.h"

// Where the output goes.
class COutputSink
{
public:
    virtual ~COutputSink() = default;
    virtual bool Write(const char* pData, size_t nLength) = 0;
};

// Told after every group of persons written.
class CProgress
{
public:
    virtual ~CProgress() = default;
    virtual void Update(long long nPersons, long long nBytesRead) = 0;
};

struct BatchSettings
{
    RequestTexts base; // the command line's values; its today is not read
    OutputStyle style;
    int nJobs = 1;
    bool bInputEncodingForced = false;
    TextEncoding inputEncoding = TextEncoding::Utf8;
};

enum {
    BATCH_DONE,
    BATCH_NO_HEADER,        // the input is empty
    BATCH_NO_BIRTH_COLUMN,
    BATCH_READ_FAILED,
    BATCH_WRITE_FAILED
};

int RunBatch(CCsvReader& reader, const BatchSettings& settings, COutputSink& sink, CProgress* pProgress,
             BatchCounts& counts);

// The encoding of a sheet, unless forced: UTF-8 after a byte-order mark or
// while the text is valid UTF-8, otherwise Shift-JIS as Japanese Excel saves.
// Decided by the first row that holds more than ASCII.
class CEncodingGuess
{
public:
    CEncodingGuess(bool bForced, TextEncoding encoding) : m_bDecided(bForced), m_encoding(encoding) {}
    void SawBom();
    TextEncoding Of(const std::vector<std::string>& fields);

private:
    bool m_bDecided;
    TextEncoding m_encoding;
};
