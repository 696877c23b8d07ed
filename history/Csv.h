// CSV as spreadsheets write it (RFC 4180): quoted fields with commas,
// doubled quotes and line breaks; CR LF, LF or CR line ends. Read as a stream,
// so memory does not grow with the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where the reader's bytes come from.
class CByteSource
{
public:
    virtual ~CByteSource() = default;
    // Up to nMax bytes into pBuffer; 0 at the end, -1 when reading failed.
    virtual long long Read(char* pBuffer, size_t nMax) = 0;
};

// A source over bytes already in memory.
class CMemorySource : public CByteSource
{
public:
    CMemorySource(const char* pData, size_t nLength) : m_pData(pData), m_nLeft(nLength) {}
    long long Read(char* pBuffer, size_t nMax) override;

private:
    const char* m_pData;
    size_t m_nLeft;
};

// Bytes before the first record that mark what a file is: the byte-order
// marks of UTF-16, and the signatures of workbooks: a ZIP archive (Excel's
// .xlsx, or an OpenDocument .ods) and the compound file of Excel's old .xls.
enum { INPUT_BYTES, INPUT_UTF16_LE, INPUT_UTF16_BE, INPUT_XLSX, INPUT_ODS, INPUT_XLS };

// A source that reads UTF-16 with a byte-order mark as UTF-8 with its mark,
// and passes any other input through unchanged.
class CTextSource : public CByteSource
{
public:
    explicit CTextSource(CByteSource& source);
    long long Read(char* pBuffer, size_t nMax) override;
    // One of INPUT_...: what the input started with.
    int Kind() const { return m_nKind; }

private:
    bool Convert();
    int WorkbookKind(int nZipKind);

    CByteSource& m_source;
    int m_nKind = INPUT_BYTES;
    std::string m_strRaw;   // read, not yet converted
    std::string m_strReady; // to hand out from m_nReady on
    size_t m_nReady = 0;
    bool m_bFailed = false;
};

// What was wrong with the record last read, beyond what reading mends.
enum {
    CSV_FINE,
    CSV_UNCLOSED_QUOTE, // nField's quote never closed: its line was read again with the quote as text
    CSV_TOO_MANY_FIELDS,
    CSV_FIELD_TOO_LONG, // nField was cut short
};

struct CsvProblem
{
    int nKind = CSV_FINE;
    size_t nField = 0;
};

class CCsvReader
{
public:
    // Bounds that keep one broken record from taking the memory: a
    // spreadsheet cell holds far less, a sheet far fewer columns.
    static constexpr size_t MAX_FIELD_BYTES = 1 << 20;
    static constexpr size_t MAX_FIELDS = 4096;

    explicit CCsvReader(CByteSource& source);

    // The input's first bytes, up to 64 KiB (fewer only when the input is
    // shorter), without a byte-order mark; call before the first record.
    std::string_view Sample();
    // ',' unless changed before the first record.
    void SetSeparator(char chSeparator) { m_chSeparator = chSeparator; }

    // The next record's fields, in the input's own bytes; false at the end.
    bool ReadRecord(std::vector<std::string>& fields);
    const CsvProblem& Problem() const { return m_problem; }

    // Whether the input started with a UTF-8 byte-order mark (not part of
    // the first field).
    bool HadBom() const { return m_bBom; }
    bool Failed() const { return m_bFailed; }
    long long BytesRead() const { return m_nBytesRead; }

private:
    enum { END_OF_INPUT = -1, END_OF_RECORD = '\n' };

    bool ReadMore();
    bool Fill();
    bool ReadPlainLine(std::vector<std::string>& fields);
    int ReadField(std::string& strField, size_t nField);
    bool ReadQuoted(std::string& strField);
    int ReadPlain(std::string& strField);
    void Append(std::string& strField, const char* pData, size_t nLength);
    void ReadAgain(const std::string& strField, bool bClosingQuote);
    void Report(int nKind, size_t nField);

    CByteSource& m_source;
    std::vector<char> m_buffer;
    size_t m_nPos = 0;
    size_t m_nEnd = 0;
    char m_chSeparator = ',';
    bool m_bAtEnd = false;
    bool m_bStarted = false;
    bool m_bBom = false;
    bool m_bQuotesAsText = false; // till the end of the line of an unclosed quote
    bool m_bCut = false;
    CsvProblem m_problem;
    bool m_bFailed = false;
    long long m_nBytesRead = 0;
};

// Whether a field must be quoted: it holds a comma, a quote or a line break.
bool CsvNeedsQuotes(const char* pText, size_t nLength);

// Appends one field, quoted when it holds a comma, a quote or a line break.
// Safe for Shift-JIS too: none of those bytes is ever a trail byte.
void AppendCsvField(std::string& strOut, const char* pText, size_t nLength);
inline void AppendCsvField(std::string& strOut, const std::string& strText)
{
    AppendCsvField(strOut, strText.data(), strText.size());
}
