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

// Told of the sheet's layout once its header is read, before any row.
class CLayoutListener
{
public:
    virtual ~CLayoutListener() = default;
    virtual void OnLayout(const CSheetLayout& layout) = 0;
};

struct BatchSettings
{
    CLayoutListener* pListener = nullptr;
    RequestTexts base; // the command line's values; its today is not read
    OutputStyle style;
    int nJobs = 1;
    bool bInputEncodingForced = false;
    TextEncoding inputEncoding = TextEncoding::Utf8;
};

enum { MAX_TITLE_ROWS = 30 };

enum {
    BATCH_DONE,
    BATCH_NO_HEADER,        // the input is empty
    BATCH_NO_BIRTH_COLUMN,
    BATCH_INPUT_TWICE,      // two columns set one input; the problem names them
    BATCH_LOOKS_LIKE_INPUT, // a header speaks of an input but names none; the problem says which
    BATCH_WORKBOOK,         // a workbook; the problem names its kind
    BATCH_READ_FAILED,
    BATCH_WRITE_FAILED
};

// Reads the sheet from the source, its header the first row of the first
// MAX_TITLE_ROWS that names a birth-date column: CSV, or tab-separated text when its first
// line has tabs and no commas; UTF-8 after a byte-order mark, UTF-16 after
// its own, otherwise as forced or as a sample of its first 64 KiB reads best.
// strProblem: the message of BATCH_INPUT_TWICE and BATCH_LOOKS_LIKE_INPUT,
// the kind of BATCH_WORKBOOK.
int RunBatch(CByteSource& source, const BatchSettings& settings, COutputSink& sink, CProgress* pProgress,
             BatchCounts& counts, CString& strProblem);

// What a front end says of a sheet RunBatch could not read for its header
// (BATCH_NO_HEADER … BATCH_WORKBOOK); reading and writing failures name
// their files and are the front end's own.
CString SheetProblemText(int nBatch, const CString& strProblem);

// What a workbook input is called in its refusal ("Excel のブック(.xlsx)"),
// empty for an input of text: one of INPUT_....
CString WorkbookName(int nInputKind);

// The summary of a sheet; the title rows passed over ("1〜2行目は…", empty
// for none, UTF-8); the rows the clerk looks at after them: the first error
// and not-person rows, and how many more (UTF-8).
CString SheetSummary(const BatchCounts& counts);
CString SheetTitleRows(const BatchCounts& counts);
std::vector<std::string> SheetReport(const BatchCounts& counts);

// The separator of a sheet whose text starts with the sample.
char SheetSeparator(std::string_view sample);
