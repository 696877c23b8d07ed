#include "ResultFormat.h"

#include "Clock.h"
#include "Csv.h"
#include "HistoryLines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

const LPCSTR RESULT_COLUMNS[RESULT_COLUMN_COUNT] = { "履歴", "西暦年", "和暦", "月", "学歴", "年齢", "エラー" };
const LPCSTR RESUME_COLUMNS[RESUME_COLUMN_COUNT] = { "年", "月", "学歴", "エラー" };

namespace {

const char kCsvNewline[] = "\r\n";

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

// Messages keep their line breaks as LF, as a spreadsheet cell does.
std::string CellText(const std::string& strText)
{
    std::string strCell;
    for (size_t i = 0; i < strText.size(); ++i)
        if (!(strText[i] == '\r' && i + 1 < strText.size() && strText[i + 1] == '\n'))
            strCell += strText[i];
    return strCell;
}

void AppendPart(std::string& strOut, const std::string& strPart, bool bQuoted)
{
    if (bQuoted)
        AppendCsvField(strOut, strPart);
    else
        strOut += strPart;
}

const std::string& FieldAt(const std::vector<std::string>& fields, size_t nPosition)
{
    static const std::string s_strNone;
    return nPosition < fields.size() ? fields[nPosition] : s_strNone;
}

} // namespace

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

long long CResultWriter::AppendPerson(long long nRow, const CopiedColumns& copied,
                                      const std::vector<std::string>& fields, const CalculationResult* pResult,
                                      const std::string& strError, std::string& strOut)
{
    switch (m_style.format) {
    case OutputFormat::Csv:
        AppendCsv(copied, fields, pResult, strError, strOut);
        break;
    case OutputFormat::Jsonl:
        AppendJson(nRow, copied, fields, pResult, strError, strOut);
        break;
    case OutputFormat::Text:
        AppendText(nRow, copied, fields, pResult, strError, strOut);
        break;
    case OutputFormat::Resume:
    case OutputFormat::ResumeCsv:
        AppendResume(nRow, copied, fields, pResult, strError, strOut);
        return pResult ? static_cast<long long>(m_resumeRows.size()) : 0;
    }
    return pResult ? static_cast<long long>(pResult->lines.size()) + 1 : 0;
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
    size_t nStart = 0;
    for (size_t nEnd; (nEnd = m_strScratch.find('\0', nStart)) != std::string::npos; nStart = nEnd + 1) {
        strOut += m_strPrefix;
        strOut.append(m_strScratch, nStart, nEnd - nStart);
        strOut += kCsvNewline;
    }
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

// The rows are put together in engine text, as for the history's CSV: for
// CSV each row ends with NUL and gets the copied columns in front.
void CResultWriter::AppendResume(long long nRow, const CopiedColumns& copied, const std::vector<std::string>& fields,
                                 const CalculationResult* pResult, const std::string& strError, std::string& strOut)
{
    const bool bCsv = m_style.format == OutputFormat::ResumeCsv;
    m_resumeRows.clear();
    if (pResult) {
        MakeResumeRows(pResult->lines, Clock::Today(), m_resume, m_resumeRows);
    }
    const std::string strNewline = bCsv ? std::string(1, '\0') : std::string(m_style.pszNewline);
    const auto appendField = [&](std::string& strRows, const CString& strField) {
        if (bCsv)
            AppendCsvField(strRows, strField.GetString(), static_cast<size_t>(strField.GetLength()));
        else
            strRows.append(strField.GetString(), static_cast<size_t>(strField.GetLength()));
    };
    std::string& strRows = m_strJson; // reused as scratch
    strRows.clear();
    const char chSeparator = bCsv ? ',' : '\t';
    for (const ResumeRow& row : m_resumeRows) {
        appendField(strRows, row.strYear);
        strRows += chSeparator;
        appendField(strRows, row.strMonth);
        strRows += chSeparator;
        appendField(strRows, row.strText);
        if (bCsv)
            strRows += ','; // no error
        strRows += strNewline;
    }
    if (!pResult) {
        if (bCsv)
            strRows += ",,,";
        appendField(strRows, CellText(strError).c_str());
        strRows += strNewline;
    }
    if (!bCsv && nRow > 0)
        strRows += strNewline; // persons of a sheet apart
    if (bCsv)
        AppendCopied(copied, fields);
    else if (nRow > 0)
        AppendRowHeading(nRow, copied, fields, strOut);
    m_strScratch.clear();
    AppendEngineText(strRows.data(), strRows.size(), m_strScratch);
    if (!bCsv) {
        strOut += m_strScratch;
        return;
    }
    size_t nStart = 0;
    for (size_t nEnd; (nEnd = m_strScratch.find('\0', nStart)) != std::string::npos; nStart = nEnd + 1) {
        strOut += m_strPrefix;
        strOut.append(m_strScratch, nStart, nEnd - nStart);
        strOut += kCsvNewline;
    }
}

// A person of a sheet starts with its row number and the first column, so
// that each block can be found in the sheet: "2行目 山田 太郎".
void CResultWriter::AppendRowHeading(long long nRow, const CopiedColumns& copied,
                                     const std::vector<std::string>& fields, std::string& strOut)
{
    char szRow[32];
    std::snprintf(szRow, sizeof szRow, "%lld", nRow);
    m_strScratch = szRow;
    m_strScratch += "行目";
    AppendEngineText(m_strScratch.data(), m_strScratch.size(), strOut);
    if (!copied.positions.empty() && !FieldAt(fields, copied.positions[0]).empty()) {
        // On the block's first line, whatever line breaks the cell holds.
        std::string strFirst = FieldAt(fields, copied.positions[0]);
        std::replace_if(strFirst.begin(), strFirst.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        strOut += ' ';
        AppendOutput(copied.encoding, strFirst, strOut);
    }
    strOut += m_style.pszNewline;
}

void CResultWriter::AppendText(long long nRow, const CopiedColumns& copied, const std::vector<std::string>& fields,
                               const CalculationResult* pResult, const std::string& strError, std::string& strOut)
{
    if (nRow > 0)
        AppendRowHeading(nRow, copied, fields, strOut);
    m_strScratch.clear();
    if (pResult) {
        for (const HistoryLine& line : pResult->lines) {
            HistoryLines::AppendLine(line, m_strScratch);
            m_strScratch += "\r\n";
        }
        HistoryLines::AppendPresentAge(pResult->presentAge, m_strScratch);
    } else {
        m_strScratch = strError;
    }
    m_strScratch += "\r\n";
    if (nRow > 0)
        m_strScratch += "\r\n"; // persons of a sheet apart
    std::string strLines;
    for (size_t i = 0; i < m_strScratch.size(); ++i) {
        if (m_strScratch[i] == '\r' && i + 1 < m_strScratch.size() && m_strScratch[i + 1] == '\n') {
            strLines += m_style.pszNewline;
            ++i;
        } else {
            strLines += m_strScratch[i];
        }
    }
    AppendEngineText(strLines.data(), strLines.size(), strOut);
}

void AppendJsonString(std::string& strOut, const char* pText, size_t nLength)
{
    strOut += '"';
    for (size_t i = 0; i < nLength; ++i) {
        const char c = pText[i];
        switch (c) {
        case '"':
            strOut += "\\\"";
            break;
        case '\\':
            strOut += "\\\\";
            break;
        case '\n':
            strOut += "\\n";
            break;
        case '\r':
            strOut += "\\r";
            break;
        case '\t':
            strOut += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char szEscape[8];
                std::snprintf(szEscape, sizeof szEscape, "\\u%04x", static_cast<unsigned>(c));
                strOut += szEscape;
            } else {
                strOut += c;
            }
        }
    }
    strOut += '"';
}

// JSON is put together in UTF-8, where a backslash is never part of another
// character, and converted at the end.
void CResultWriter::AppendJsonText(const char* pText, size_t nLength, TextEncoding from)
{
    m_strScratch.clear();
    TextCodec::Append(from, TextEncoding::Utf8, pText, nLength, m_strScratch);
    AppendJsonString(m_strJson, m_strScratch.data(), m_strScratch.size());
}

void CResultWriter::AppendJson(long long nRow, const CopiedColumns& copied, const std::vector<std::string>& fields,
                               const CalculationResult* pResult, const std::string& strError, std::string& strOut)
{
    m_strJson = "{\"row\":";
    if (nRow > 0)
        m_strJson += std::to_string(nRow);
    else
        m_strJson += "null";
    m_strJson += ",\"columns\":{";
    for (size_t i = 0; i < copied.positions.size(); ++i) {
        if (i > 0)
            m_strJson += ',';
        AppendJsonText(copied.names[i].data(), copied.names[i].size(), TextEncoding::Utf8);
        m_strJson += ':';
        const std::string& strField = FieldAt(fields, copied.positions[i]);
        AppendJsonText(strField.data(), strField.size(), copied.encoding);
    }
    m_strJson += "},\"lines\":[";
    if (pResult) {
        bool bFirst = true;
        for (const HistoryLine& line : pResult->lines) {
            m_strJson += bFirst ? "{\"text\":" : ",{\"text\":";
            bFirst = false;
            m_strLine.clear();
            HistoryLines::AppendLine(line, m_strLine);
            AppendJsonText(m_strLine.data(), m_strLine.size(), ENGINE_ENCODING);
            m_strJson += ",\"year\":";
            m_strJson += line.nYear ? std::to_string(line.nYear) : "null";
            m_strJson += ",\"era\":";
            m_strLine.clear();
            HistoryLines::AppendEraYear(line, m_strLine);
            AppendJsonText(m_strLine.data(), m_strLine.size(), ENGINE_ENCODING);
            m_strJson += ",\"month\":";
            m_strJson += line.nMonth ? std::to_string(line.nMonth) : "null";
            m_strJson += ",\"event\":";
            AppendJsonText(line.strEvent.GetString(), static_cast<size_t>(line.strEvent.GetLength()), ENGINE_ENCODING);
            m_strJson += ",\"age\":";
            m_strJson += line.bAge ? std::to_string(line.nAge) : "null";
            m_strJson += '}';
        }
    }
    m_strJson += "],\"present_age\":";
    if (pResult) {
        m_strLine.clear();
        HistoryLines::AppendPresentAge(pResult->presentAge, m_strLine);
        AppendJsonText(m_strLine.data(), m_strLine.size(), ENGINE_ENCODING);
    } else
        m_strJson += "null";
    m_strJson += ",\"error\":";
    if (pResult) {
        m_strJson += "null";
    } else {
        const std::string strCell = CellText(strError);
        AppendJsonText(strCell.data(), strCell.size(), ENGINE_ENCODING);
    }
    m_strJson += "}\n";
    AppendOutput(TextEncoding::Utf8, m_strJson, strOut);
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
    writer.AppendPerson(0, none, {}, &result, std::string(), strFile);
    return strFile;
}
