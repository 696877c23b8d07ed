// CSV as spreadsheets write it (RFC 4180): quoted fields with commas,
// doubled quotes and line breaks; CR LF, LF or CR line ends. Read as a stream,
// so memory does not grow with the file.
#pragma once

#include <cstddef>
#include <string>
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

class CCsvReader
{
public:
    explicit CCsvReader(CByteSource& source);

    // The next record's fields, in the input's own bytes; false at the end.
    bool ReadRecord(std::vector<std::string>& fields);

    // Whether the input started with a UTF-8 byte-order mark (not part of
    // the first field).
    bool HadBom() const { return m_bBom; }
    // Whether the last record ended inside a quoted field at the end of the input.
    bool Unterminated() const { return m_bUnterminated; }
    bool Failed() const { return m_bFailed; }
    long long BytesRead() const { return m_nBytesRead; }

private:
    enum { END_OF_INPUT = -1, END_OF_RECORD = '\n' };

    bool ReadMore();
    bool Fill();
    int ReadField(std::string& strField);
    void ReadQuoted(std::string& strField);
    int ReadPlain(std::string& strField);

    CByteSource& m_source;
    std::vector<char> m_buffer;
    size_t m_nPos = 0;
    size_t m_nEnd = 0;
    bool m_bAtEnd = false;
    bool m_bStarted = false;
    bool m_bBom = false;
    bool m_bUnterminated = false;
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
