#include "Csv.h"

#include <algorithm>
#include <cstring>

namespace {

const char UTF8_MARK[] = "\xEF\xBB\xBF";

// Bounds that keep one broken record (a quote never closed) from taking the
// memory: a spreadsheet cell holds far less, a sheet far fewer columns.
const size_t kMaxFieldBytes = 1 << 20;
const size_t kMaxFields = 4096;

// Appends what fits under the bound; the rest of an overlong field is dropped.
void AppendBounded(std::string& strField, const char* pData, size_t nLength)
{
    if (strField.size() < kMaxFieldBytes)
        strField.append(pData, std::min(nLength, kMaxFieldBytes - strField.size()));
}

} // namespace

long long CMemorySource::Read(char* pBuffer, size_t nMax)
{
    const size_t nCount = nMax < m_nLeft ? nMax : m_nLeft;
    std::memcpy(pBuffer, m_pData, nCount);
    m_pData += nCount;
    m_nLeft -= nCount;
    return static_cast<long long>(nCount);
}

CCsvReader::CCsvReader(CByteSource& source) : m_source(source), m_buffer(1 << 16)
{
}

// Reads more bytes after those in the buffer; false at the end of the input.
bool CCsvReader::ReadMore()
{
    if (m_bAtEnd)
        return false;
    if (m_nPos == m_nEnd)
        m_nPos = m_nEnd = 0;
    const long long nRead = m_source.Read(m_buffer.data() + m_nEnd, m_buffer.size() - m_nEnd);
    if (nRead <= 0) {
        m_bFailed = nRead < 0;
        m_bAtEnd = true;
        return false;
    }
    m_nEnd += static_cast<size_t>(nRead);
    m_nBytesRead += nRead;
    return true;
}

// Makes at least one byte available; false at the end of the input.
bool CCsvReader::Fill()
{
    if (!m_bStarted) {
        m_bStarted = true;
        // A pipe may hand the mark over in pieces.
        while (m_nEnd < 3 && ReadMore()) {
        }
        if (m_nEnd >= 3 && std::memcmp(m_buffer.data(), UTF8_MARK, 3) == 0) {
            m_bBom = true;
            m_nPos = 3;
        }
    }
    while (m_nPos == m_nEnd && ReadMore()) {
    }
    return m_nPos < m_nEnd;
}

bool CCsvReader::ReadRecord(std::vector<std::string>& fields)
{
    m_bUnterminated = false;
    if (!Fill())
        return false;
    size_t nCount = 0;
    for (;;) {
        std::string* pField;
        if (nCount < kMaxFields) {
            if (nCount == fields.size())
                fields.emplace_back();
            pField = &fields[nCount++];
            pField->clear();
        } else {
            pField = &fields[kMaxFields - 1]; // fields beyond the bound all go into the last
        }
        if (ReadField(*pField) != ',')
            break;
    }
    fields.resize(nCount);
    return true;
}

// Returns what ended the field: ',', END_OF_RECORD or END_OF_INPUT.
int CCsvReader::ReadField(std::string& strField)
{
    if (Fill() && m_buffer[m_nPos] == '"') {
        ++m_nPos;
        ReadQuoted(strField);
    }
    // Anything after the closing quote is kept, as spreadsheets do.
    return ReadPlain(strField);
}

void CCsvReader::ReadQuoted(std::string& strField)
{
    while (Fill()) {
        const char* pBegin = m_buffer.data() + m_nPos;
        const char* pQuote = static_cast<const char*>(std::memchr(pBegin, '"', m_nEnd - m_nPos));
        if (!pQuote) {
            AppendBounded(strField, pBegin, m_nEnd - m_nPos);
            m_nPos = m_nEnd;
            continue;
        }
        AppendBounded(strField, pBegin, static_cast<size_t>(pQuote - pBegin));
        m_nPos += static_cast<size_t>(pQuote - pBegin) + 1;
        if (!Fill() || m_buffer[m_nPos] != '"')
            return; // the closing quote
        AppendBounded(strField, "\"", 1);
        ++m_nPos;
    }
    m_bUnterminated = true;
}

int CCsvReader::ReadPlain(std::string& strField)
{
    while (Fill()) {
        const size_t nStart = m_nPos;
        while (m_nPos < m_nEnd) {
            const char c = m_buffer[m_nPos];
            if (c == ',' || c == '\n' || c == '\r')
                break;
            ++m_nPos;
        }
        AppendBounded(strField, m_buffer.data() + nStart, m_nPos - nStart);
        if (m_nPos == m_nEnd)
            continue;
        const char c = m_buffer[m_nPos++];
        if (c == '\r' && Fill() && m_buffer[m_nPos] == '\n')
            ++m_nPos;
        return c == ',' ? ',' : static_cast<int>(END_OF_RECORD);
    }
    return END_OF_INPUT;
}

bool CsvNeedsQuotes(const char* pText, size_t nLength)
{
    for (size_t i = 0; i < nLength; ++i) {
        // All four are at or below ','; most bytes of a field are above it.
        const unsigned char c = static_cast<unsigned char>(pText[i]);
        if (c <= ',' && (c == ',' || c == '"' || c == '\r' || c == '\n'))
            return true;
    }
    return false;
}

void AppendCsvField(std::string& strOut, const char* pText, size_t nLength)
{
    if (!CsvNeedsQuotes(pText, nLength)) {
        strOut.append(pText, nLength);
        return;
    }
    strOut += '"';
    for (size_t i = 0; i < nLength; ++i) {
        if (pText[i] == '"')
            strOut += '"';
        strOut += pText[i];
    }
    strOut += '"';
}
