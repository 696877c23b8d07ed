#include "ResultFormat.h"

#include "Csv.h"
#include "HistoryLines.h"

#include <cstdio>
#include <cstring>

const LPCSTR RESULT_COLUMNS[RESULT_COLUMN_COUNT] = { "履歴", "西暦年", "和暦", "月", "学歴", "年齢", "エラー" };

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
    if (m_style.format != OutputFormat::Csv)
        return;
    if (m_style.encoding == TextEncoding::Utf8)
        strOut += UTF8_BOM;
    for (const std::string& strName : copied.names) {
        m_strScratch.clear();
        TextCodec::Append(copied.encoding, m_style.encoding, strName.data(), strName.size(), m_strScratch);
        AppendCsvField(strOut, m_strScratch);
        strOut += ',';
    }
    for (int i = 0; i < RESULT_COLUMN_COUNT; ++i) {
        if (i > 0)
            strOut += ',';
        AppendEngineText(RESULT_COLUMNS[i], std::strlen(RESULT_COLUMNS[i]), strOut);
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
        AppendText(nRow, pResult, strError, strOut);
        break;
    }
    return pResult ? static_cast<long long>(pResult->lines.size()) + 1 : 0;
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
    m_strPrefix.clear();
    for (size_t nPosition : copied.positions) {
        m_strScratch.clear();
        const std::string& strField = FieldAt(fields, nPosition);
        TextCodec::Append(copied.encoding, m_style.encoding, strField.data(), strField.size(), m_strScratch);
        AppendCsvField(m_strPrefix, m_strScratch);
        m_strPrefix += ',';
    }

    std::string& strTails = m_strJson; // reused as scratch
    strTails.clear();
    if (!pResult) {
        strTails += ",,,,,,";
        AppendCsvField(strTails, CellText(strError));
        strTails += '\0';
    } else {
        std::string& strLine = m_strLine;
        for (const HistoryLine& line : pResult->lines) {
            strLine.clear();
            HistoryLines::AppendLine(line, strLine);
            // The era and the event are parts of the line: when the line
            // needs no quotes, neither do they.
            if (CsvNeedsQuotes(strLine.data(), strLine.size())) {
                AppendCsvField(strTails, strLine);
                strTails += ',';
                AppendCsvLine(line, true, strTails);
            } else {
                strTails += strLine;
                strTails += ',';
                AppendCsvLine(line, false, strTails);
            }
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

void CResultWriter::AppendText(long long nRow, const CalculationResult* pResult, const std::string& strError,
                               std::string& strOut)
{
    m_strScratch.clear();
    if (pResult) {
        for (const HistoryLine& line : pResult->lines) {
            HistoryLines::AppendLine(line, m_strScratch);
            m_strScratch += "\r\n";
        }
        HistoryLines::AppendPresentAge(pResult->presentAge, m_strScratch);
    } else {
        char szRow[32];
        std::snprintf(szRow, sizeof szRow, "%lld", nRow);
        m_strScratch = szRow;
        m_strScratch += "行目: ";
        m_strScratch += strError;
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
        AppendJsonText(copied.names[i].data(), copied.names[i].size(), copied.encoding);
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
    TextCodec::Append(TextEncoding::Utf8, m_style.encoding, m_strJson.data(), m_strJson.size(), strOut);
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
