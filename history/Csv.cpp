#include "Csv.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

const char UTF8_MARK[] = "\xEF\xBB\xBF";

// Appends one code point as UTF-8.
void AppendUtf8(std::string& strOut, unsigned nCode)
{
    if (nCode < 0x80) {
        strOut += static_cast<char>(nCode);
    } else if (nCode < 0x800) {
        strOut += static_cast<char>(0xC0 | nCode >> 6);
        strOut += static_cast<char>(0x80 | (nCode & 0x3F));
    } else if (nCode < 0x10000) {
        strOut += static_cast<char>(0xE0 | nCode >> 12);
        strOut += static_cast<char>(0x80 | (nCode >> 6 & 0x3F));
        strOut += static_cast<char>(0x80 | (nCode & 0x3F));
    } else {
        strOut += static_cast<char>(0xF0 | nCode >> 18);
        strOut += static_cast<char>(0x80 | (nCode >> 12 & 0x3F));
        strOut += static_cast<char>(0x80 | (nCode >> 6 & 0x3F));
        strOut += static_cast<char>(0x80 | (nCode & 0x3F));
    }
}

// Whether any of the eight bytes at p lies below nLimit (at most 0x80): a
// word at a time, as most bytes of a sheet lie above what CSV gives a meaning.
bool HasByteBelow(const char* p, unsigned nLimit)
{
    std::uint64_t nWord;
    std::memcpy(&nWord, p, sizeof nWord);
    const std::uint64_t nOnes = 0x0101010101010101u;
    return ((nWord - nOnes * nLimit) & ~nWord & (nOnes * 0x80)) != 0;
}

// Doubles the quotes of a quoted field's text, giving back its bytes.
std::string Requoted(const std::string& strField)
{
    std::string strRaw;
    for (char c : strField) {
        if (c == '"')
            strRaw += '"';
        strRaw += c;
    }
    return strRaw;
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

CTextSource::CTextSource(CByteSource& source) : m_source(source)
{
    // A pipe may hand the first bytes over in pieces.
    char szHead[4];
    while (m_strRaw.size() < 4) {
        const long long nRead = m_source.Read(szHead, 4 - m_strRaw.size());
        if (nRead <= 0) {
            m_bFailed = nRead < 0;
            break;
        }
        m_strRaw.append(szHead, static_cast<size_t>(nRead));
    }
    if (m_strRaw.compare(0, 2, "\xFF\xFE") == 0)
        m_nKind = INPUT_UTF16_LE;
    else if (m_strRaw.compare(0, 2, "\xFE\xFF") == 0)
        m_nKind = INPUT_UTF16_BE;
    else if (m_strRaw.compare(0, 4, "PK\x03\x04") == 0)
        m_nKind = WorkbookKind(INPUT_XLSX);
    else if (m_strRaw.compare(0, 4, "\xD0\xCF\x11\xE0") == 0)
        m_nKind = INPUT_XLS;
    if (m_nKind == INPUT_UTF16_LE || m_nKind == INPUT_UTF16_BE) {
        m_strRaw.erase(0, 2);
        m_strReady = UTF8_MARK;
    } else {
        m_strReady.swap(m_strRaw);
    }
}

// A ZIP archive is an OpenDocument spreadsheet when its first member, the
// uncompressed "mimetype", says so; otherwise an Excel workbook.
int CTextSource::WorkbookKind(int nZipKind)
{
    char szHead[128];
    while (m_strRaw.size() < sizeof szHead) {
        const long long nRead = m_source.Read(szHead, sizeof szHead - m_strRaw.size());
        if (nRead <= 0)
            break;
        m_strRaw.append(szHead, static_cast<size_t>(nRead));
    }
    return m_strRaw.find("opendocument.spreadsheet") != std::string::npos ? INPUT_ODS : nZipKind;
}

// Converts the whole code units read so far; false when nothing more comes.
bool CTextSource::Convert()
{
    char szChunk[1 << 15];
    const long long nRead = m_source.Read(szChunk, sizeof szChunk);
    if (nRead < 0)
        m_bFailed = true;
    const bool bEnd = nRead <= 0;
    m_strRaw.append(szChunk, bEnd ? 0 : static_cast<size_t>(nRead));
    const bool bBig = m_nKind == INPUT_UTF16_BE;
    const auto unit = [&](size_t i) {
        const unsigned a = static_cast<unsigned char>(m_strRaw[i]);
        const unsigned b = static_cast<unsigned char>(m_strRaw[i + 1]);
        return bBig ? (a << 8 | b) : (b << 8 | a);
    };
    m_strReady.clear();
    m_nReady = 0;
    size_t i = 0;
    while (i + 2 <= m_strRaw.size()) {
        unsigned nCode = unit(i);
        size_t nUnits = 1;
        if (nCode >= 0xD800 && nCode <= 0xDBFF) {
            if (i + 4 > m_strRaw.size() && !bEnd)
                break; // the other half is still to come
            const unsigned nLow = i + 4 <= m_strRaw.size() ? unit(i + 2) : 0;
            if (nLow >= 0xDC00 && nLow <= 0xDFFF) {
                nCode = 0x10000 + ((nCode - 0xD800) << 10) + (nLow - 0xDC00);
                nUnits = 2;
            } else {
                nCode = 0xFFFD;
            }
        } else if (nCode >= 0xDC00 && nCode <= 0xDFFF) {
            nCode = 0xFFFD;
        }
        AppendUtf8(m_strReady, nCode);
        i += 2 * nUnits;
    }
    if (bEnd && i < m_strRaw.size()) {
        AppendUtf8(m_strReady, 0xFFFD); // an odd byte at the end
        i = m_strRaw.size();
    }
    m_strRaw.erase(0, i);
    return !bEnd || !m_strReady.empty();
}

long long CTextSource::Read(char* pBuffer, size_t nMax)
{
    if (m_nReady == m_strReady.size()) {
        if (m_nKind != INPUT_UTF16_LE && m_nKind != INPUT_UTF16_BE)
            return m_bFailed ? -1 : m_source.Read(pBuffer, nMax);
        while (m_nReady == m_strReady.size())
            if (!Convert())
                return m_bFailed ? -1 : 0;
    }
    const size_t nCount = std::min(nMax, m_strReady.size() - m_nReady);
    std::memcpy(pBuffer, m_strReady.data() + m_nReady, nCount);
    m_nReady += nCount;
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

std::string_view CCsvReader::Sample()
{
    Fill();
    while (m_nEnd < m_buffer.size() && ReadMore()) {
    }
    return std::string_view(m_buffer.data() + m_nPos, m_nEnd - m_nPos);
}

void CCsvReader::Report(int nKind, size_t nField)
{
    // An unclosed quote explains whatever else is wrong with its record.
    if (m_problem.nKind == CSV_FINE || nKind == CSV_UNCLOSED_QUOTE)
        m_problem = { nKind, nField };
}

bool CCsvReader::ReadRecord(std::vector<std::string>& fields)
{
    m_problem = CsvProblem();
    if (!Fill())
        return false;
    if (ReadPlainLine(fields))
        return true;
    size_t nCount = 0;
    for (;;) {
        std::string* pField;
        if (nCount < MAX_FIELDS) {
            if (nCount == fields.size())
                fields.emplace_back();
            pField = &fields[nCount++];
            pField->clear();
        } else {
            Report(CSV_TOO_MANY_FIELDS, MAX_FIELDS);
            pField = &fields[MAX_FIELDS - 1]; // fields beyond the bound all go into the last
        }
        if (ReadField(*pField, nCount - 1) != ',')
            break;
    }
    fields.resize(nCount);
    m_bQuotesAsText = false;
    return true;
}

// Most records of a sheet are one line without a quote, whole in the buffer:
// such a line is split at once. False for any other, the input left unread.
bool CCsvReader::ReadPlainLine(std::vector<std::string>& fields)
{
    const char* const pBegin = m_buffer.data() + m_nPos;
    const char* const pLast = m_buffer.data() + m_nEnd;
    const char* pEnd = pBegin;
    // The three bytes that end the fast way all lie at or below '"'.
    for (;; ++pEnd) {
        while (pLast - pEnd >= 8 && !HasByteBelow(pEnd, '"' + 1))
            pEnd += 8;
        if (pEnd == pLast || *pEnd == '\r' || *pEnd == '\n' || *pEnd == '"')
            break;
    }
    // A CR as the buffer's last byte may yet be followed by its LF.
    if (pEnd == pLast || *pEnd == '"' || (*pEnd == '\r' && pEnd + 1 == pLast)
        || static_cast<size_t>(pEnd - pBegin) > MAX_FIELD_BYTES)
        return false;
    size_t nCount = 0;
    for (const char* pField = pBegin;; ++nCount) {
        // Fields are short: a plain loop costs less than a call per field.
        const char* pFieldEnd = pField;
        while (pFieldEnd < pEnd && *pFieldEnd != m_chSeparator)
            ++pFieldEnd;
        if (nCount == MAX_FIELDS)
            return false;
        if (nCount == fields.size())
            fields.emplace_back();
        fields[nCount].assign(pField, static_cast<size_t>(pFieldEnd - pField));
        if (pFieldEnd == pEnd)
            break;
        pField = pFieldEnd + 1;
    }
    fields.resize(nCount + 1);
    const bool bCrLf = pEnd[0] == '\r' && pEnd[1] == '\n';
    m_nPos = static_cast<size_t>(pEnd - m_buffer.data()) + (bCrLf ? 2 : 1);
    return true;
}

// Returns what ended the field: ',' (for any separator), END_OF_RECORD or
// END_OF_INPUT.
int CCsvReader::ReadField(std::string& strField, size_t nField)
{
    m_bCut = false;
    if (!m_bQuotesAsText && Fill() && m_buffer[m_nPos] == '"') {
        ++m_nPos;
        const size_t nStart = strField.size();
        if (!ReadQuoted(strField)) {
            ReadAgain(strField.substr(nStart), m_nPos < m_nEnd); // the closing quote was read when more follows
            strField.resize(nStart);
            m_bQuotesAsText = true;
            m_bCut = false;
            Report(CSV_UNCLOSED_QUOTE, nField);
        }
    }
    // Anything after the closing quote is kept, as spreadsheets do.
    const int nEnd = ReadPlain(strField);
    if (m_bCut)
        Report(CSV_FIELD_TOO_LONG, nField);
    return nEnd;
}

void CCsvReader::Append(std::string& strField, const char* pData, size_t nLength)
{
    // The rest of an overlong field is dropped.
    if (strField.size() + nLength > MAX_FIELD_BYTES)
        m_bCut = true;
    if (strField.size() < MAX_FIELD_BYTES)
        strField.append(pData, std::min(nLength, MAX_FIELD_BYTES - strField.size()));
}

// False for a quote that is not closed: the input ends first, or the field
// runs over a line end and what closes it is followed by more than the end
// of the field, which shows that the quote closes a later field instead.
bool CCsvReader::ReadQuoted(std::string& strField)
{
    const size_t nStart = strField.size();
    while (Fill()) {
        const char* pBegin = m_buffer.data() + m_nPos;
        const char* pQuote = static_cast<const char*>(std::memchr(pBegin, '"', m_nEnd - m_nPos));
        if (!pQuote) {
            Append(strField, pBegin, m_nEnd - m_nPos);
            m_nPos = m_nEnd;
            continue;
        }
        Append(strField, pBegin, static_cast<size_t>(pQuote - pBegin));
        m_nPos += static_cast<size_t>(pQuote - pBegin) + 1;
        if (!Fill())
            return true;
        const char c = m_buffer[m_nPos];
        if (c != '"') {
            const bool bOneLine = strField.find_first_of("\r\n", nStart) == std::string::npos;
            return bOneLine || c == m_chSeparator || c == '\r' || c == '\n';
        }
        Append(strField, "\"", 1);
        ++m_nPos;
    }
    return false;
}

// Puts the bytes of an unclosed quoted field back before the unread input,
// the quote first, to be read again as plain text.
void CCsvReader::ReadAgain(const std::string& strField, bool bClosingQuote)
{
    std::string strBytes = "\"" + Requoted(strField);
    if (bClosingQuote)
        strBytes += '"';
    strBytes.append(m_buffer.data() + m_nPos, m_nEnd - m_nPos);
    if (m_buffer.size() < strBytes.size())
        m_buffer.resize(strBytes.size());
    std::memcpy(m_buffer.data(), strBytes.data(), strBytes.size());
    m_nPos = 0;
    m_nEnd = strBytes.size();
}

int CCsvReader::ReadPlain(std::string& strField)
{
    while (Fill()) {
        const size_t nStart = m_nPos;
        while (m_nPos < m_nEnd) {
            const char c = m_buffer[m_nPos];
            if (c == m_chSeparator || c == '\n' || c == '\r')
                break;
            ++m_nPos;
        }
        Append(strField, m_buffer.data() + nStart, m_nPos - nStart);
        if (m_nPos == m_nEnd)
            continue;
        const char c = m_buffer[m_nPos++];
        if (c == '\r' && Fill() && m_buffer[m_nPos] == '\n')
            ++m_nPos;
        return c == m_chSeparator ? ',' : static_cast<int>(END_OF_RECORD);
    }
    return END_OF_INPUT;
}

bool CsvNeedsQuotes(const char* pText, size_t nLength)
{
    size_t i = 0;
    while (nLength - i >= 8 && !HasByteBelow(pText + i, ',' + 1))
        i += 8;
    for (; i < nLength; ++i) {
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
