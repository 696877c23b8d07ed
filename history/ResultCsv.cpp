// What every format starts with, text conversion, and the CSV rows of a
// person: apart from the other formats, so that the window's CSV file brings
// nothing else into the window.
#include "ResultFormat.h"

#include "Csv.h"
#include "HistoryLines.h"

#include <algorithm>
#include <cstring>

const LPCSTR RESULT_COLUMNS[RESULT_COLUMN_COUNT] = { "履歴", "西暦年", "和暦", "月", "学歴", "年齢", "エラー" };
const LPCSTR RESUME_COLUMNS[RESUME_COLUMN_COUNT] = { "年", "月", "学歴", "エラー" };

namespace {

const char kCsvNewline[] = "\r\n";
const std::string kNoField;

void AppendNumber(std::string& strOut, int nValue)
{
    char szDigits[12];
    char* p = szDigits + sizeof szDigits;
    long long nRest = nValue < 0 ? -static_cast<long long>(nValue) : nValue;
    do {
        *--p = static_cast<char>('0' + nRest % 10);
        nRest /= 10;
    } while (nRest > 0);
    if (nValue < 0)
        *--p = '-';
    strOut.append(p, static_cast<size_t>(szDigits + sizeof szDigits - p));
}

void AppendPart(std::string& strOut, const std::string& strPart, bool bQuoted)
{
    if (bQuoted)
        AppendCsvField(strOut, strPart);
    else
        strOut += strPart;
}

} // namespace

// Messages keep their line breaks as LF, as a spreadsheet cell does.
std::string CResultWriter::CellText(const std::string& strText)
{
    std::string strCell;
    for (size_t i = 0; i < strText.size(); ++i)
        if (!(strText[i] == '\r' && i + 1 < strText.size() && strText[i + 1] == '\n'))
            strCell += strText[i];
    return strCell;
}

const std::string& CResultWriter::FieldAt(const std::vector<std::string>& fields, size_t nPosition)
{
    return nPosition < fields.size() ? fields[nPosition] : kNoField;
}

void CResultWriter::AppendStart(const CopiedColumns& copied, std::string& strOut)
{
    const bool bResume = m_style.format == OutputFormat::ResumeCsv;
    if (m_style.format != OutputFormat::Csv && !bResume)
        return;
    if (m_style.encoding == TextEncoding::Utf8)
        strOut += UTF8_BOM;
    for (const std::string& strName : copied.names) {
        m_strScratch.clear();
        AppendOutput(TextEncoding::Utf8, strName, m_strScratch);
        AppendCsvField(strOut, m_strScratch);
        strOut += ',';
    }
    const LPCSTR* pColumns = bResume ? RESUME_COLUMNS : RESULT_COLUMNS;
    const int nColumns = bResume ? static_cast<int>(RESUME_COLUMN_COUNT) : static_cast<int>(RESULT_COLUMN_COUNT);
    for (int i = 0; i < nColumns; ++i) {
        if (i > 0)
            strOut += ',';
        AppendEngineText(pColumns[i], std::strlen(pColumns[i]), strOut);
    }
    strOut += kCsvNewline;
}

long long CResultWriter::TakeReplaced()
{
    const long long nReplaced = m_nReplaced;
    m_nReplaced = 0;
    return nReplaced;
}

// Text of the input into the output, counting the characters that became '?'.
void CResultWriter::AppendOutput(TextEncoding from, const std::string& strText, std::string& strOut)
{
    const size_t nStart = strOut.size();
    if (TextCodec::Append(from, m_style.encoding, strText.data(), strText.size(), strOut))
        return;
    const auto marks = [](const char* pBegin, const char* pEnd) { return std::count(pBegin, pEnd, '?'); };
    m_nReplaced += marks(strOut.data() + nStart, strOut.data() + strOut.size())
        - marks(strText.data(), strText.data() + strText.size());
}

void CResultWriter::AppendEngineText(const char* pText, size_t nLength, std::string& strOut)
{
    TextCodec::Append(ENGINE_ENCODING, m_style.encoding, pText, nLength, strOut);
}

// The new columns of every row are gathered in engine text, separated by NUL,
// and converted at once: one conversion per person rather than per field.
void CResultWriter::AppendCsv(const CopiedColumns& copied, const std::vector<std::string>& fields,
                              const CalculationResult* pResult, const std::string& strError, std::string& strOut)
{
    AppendCopied(copied, fields);
    std::string& strTails = m_strJson; // reused as scratch
    strTails.clear();
    if (!pResult) {
        strTails += ",,,,,,";
        AppendCsvField(strTails, CellText(strError));
        strTails += '\0';
    } else {
        std::string& strLine = m_strLine;
        for (const HistoryLine& line : pResult->lines) {
            // The event is the only text of a line not fixed by the engine
            // (no trail byte of CP932 is a quote or a comma): when it needs
            // no quotes, neither do the line and the era.
            const CString& strEvent = line.strEvent;
            const bool bQuoted = CsvNeedsQuotes(strEvent.GetString(), static_cast<size_t>(strEvent.GetLength()));
            if (bQuoted) {
                strLine.clear();
                HistoryLines::AppendLine(line, strLine);
                AppendCsvField(strTails, strLine);
            } else {
                HistoryLines::AppendLine(line, strTails);
            }
            strTails += ',';
            AppendCsvLine(line, bQuoted, strTails);
            strTails += '\0';
        }
        strLine.clear();
        HistoryLines::AppendPresentAge(pResult->presentAge, strLine);
        AppendCsvField(strTails, strLine);
        strTails += ",,,,,,";
        strTails += '\0';
    }
    m_strScratch.clear();
    AppendEngineText(strTails.data(), strTails.size(), m_strScratch);
    AppendPrefixedRows(strOut);
}

// The columns after the line's text: year, era, month, event, age, and the
// empty error.
void CResultWriter::AppendCsvLine(const HistoryLine& line, bool bQuoted, std::string& strOut)
{
    if (line.nYear != 0)
        AppendNumber(strOut, line.nYear);
    strOut += ',';
    m_strField.clear();
    HistoryLines::AppendEraYear(line, m_strField);
    AppendPart(strOut, m_strField, bQuoted);
    strOut += ',';
    if (line.nMonth != 0)
        AppendNumber(strOut, line.nMonth);
    strOut += ',';
    m_strField.assign(line.strEvent.GetString(), static_cast<size_t>(line.strEvent.GetLength()));
    AppendPart(strOut, m_strField, bQuoted);
    strOut += ',';
    if (line.bAge)
        AppendNumber(strOut, line.nAge);
    strOut += ',';
}

// The copied columns of a person's CSV rows, in the output's encoding.
void CResultWriter::AppendCopied(const CopiedColumns& copied, const std::vector<std::string>& fields)
{
    m_strPrefix.clear();
    for (size_t nPosition : copied.positions) {
        m_strScratch.clear();
        AppendOutput(copied.encoding, FieldAt(fields, nPosition), m_strScratch);
        AppendCsvField(m_strPrefix, m_strScratch);
        m_strPrefix += ',';
    }
}

// The rows gathered in m_strScratch, each ended by NUL, as CSV rows with the
// copied columns in front.
void CResultWriter::AppendPrefixedRows(std::string& strOut)
{
    size_t nStart = 0;
    for (size_t nEnd; (nEnd = m_strScratch.find('\0', nStart)) != std::string::npos; nStart = nEnd + 1) {
        strOut += m_strPrefix;
        strOut.append(m_strScratch, nStart, nEnd - nStart);
        strOut += kCsvNewline;
    }
}

std::string HistoryCsvFile(const std::vector<HistoryLine>& lines, const PresentAge& age)
{
    CalculationResult result;
    result.bDone = true;
    result.lines = lines;
    result.presentAge = age;
    OutputStyle style;
    style.format = OutputFormat::Csv;
    CResultWriter writer(style);
    const CopiedColumns none;
    std::string strFile;
    writer.AppendStart(none, strFile);
    writer.AppendCsv(none, {}, &result, std::string(), strFile);
    return strFile;
}
