/*
 * Writes one person's calculation result, or the error that stands in its place, to the output in
 * the format of m_style. AppendPerson picks the format's method, which puts the text together in
 * engine text or UTF-8 and converts it on the way into strOut. The strings for this are members
 * reused from call to call, so a method that clears one must not run while its caller still needs
 * what is in it. The copied columns of CSV rows are converted once for a person, and the count of
 * replaced characters is made up for the other rows afterwards.
 */
#include "ResultFormat.h"

#include "Clock.h"
#include "Csv.h"
#include "HistoryLines.h"

#include <algorithm>

long long CResultWriter::AppendPerson(long long nRow, const CopiedColumns& copied,
                                      const std::vector<std::string>& fields, const CalculationResult* pResult,
                                      const std::string& strError, std::string& strOut)
{
    switch (m_style.format) {
    case OutputFormat::Csv:
        AppendCsv(copied, fields, pResult, strError, strOut);
        // Three history lines and the present-age sentence count as 4 rows, an error as 1.
        CountPrefixRows(pResult ? static_cast<long long>(pResult->lines.size()) + 1 : 1);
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
        // Only the CSV form puts the copied cells in front of its rows; the tab-separated form
        // writes one heading, so there is nothing to multiply.
        if (m_style.format == OutputFormat::ResumeCsv)
            CountPrefixRows(pResult ? static_cast<long long>(m_resumeRows.size()) : 1);
        // A résumé has no present-age row, hence no + 1; its heading row, when set, is counted.
        return pResult ? static_cast<long long>(m_resumeRows.size()) : 0;
    }
    return pResult ? static_cast<long long>(pResult->lines.size()) + 1 : 0;
}

// The copied cells are converted once and written in front of each of the
// person's rows: a character written as '?' counts on every one of them.
void CResultWriter::CountPrefixRows(long long nRows)
{
    // One row's worth is taken as counted already: 2 replaced characters over 4 rows add 6 here. A
    // résumé without rows gives -1, which takes that one count back.
    m_nReplaced += m_nPrefixReplaced * (nRows - 1);
    m_nPrefixReplaced = 0;
}

// The rows are put together in engine text, as for the history's CSV: for
// CSV each row ends with NUL and gets the copied columns in front.
void CResultWriter::AppendResume(long long nRow, const CopiedColumns& copied, const std::vector<std::string>& fields,
                                 const CalculationResult* pResult, const std::string& strError, std::string& strOut)
{
    const bool bCsv = m_style.format == OutputFormat::ResumeCsv;
    // Cleared for an error too, or the loop below would write the rows of the person before.
    m_resumeRows.clear();
    if (pResult) {
        MakeResumeRows(*pResult, Clock::Today(), m_resume, m_resumeRows);
    }
    // Built from a count and a character, as the literal "\0" would give an empty string.
    const std::string strNewline = bCsv ? std::string(1, '\0') : std::string(m_style.pszNewline);
    const auto appendField = [&](std::string& strRows, const CString& strField) {
        if (bCsv)
            AppendCsvField(strRows, strField.GetString(), static_cast<size_t>(strField.GetLength()));
        else
            strRows.append(strField.GetString(), static_cast<size_t>(strField.GetLength()));
    };
    // m_strScratch cannot hold the rows, as AppendRowHeading overwrites it before they are
    // converted. m_strJson is free here, since AppendJson starts it afresh.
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
    if (bCsv)
        AppendCopied(copied, fields);
    else if (nRow > 0)
        AppendRowHeading(nRow, copied, fields, strOut);
    if (!bCsv && nRow > 0)
        strRows += strNewline; // persons of a sheet apart
    m_strScratch.clear();
    if (!pResult) {
        // The error's row, in UTF-8: it may quote a cell as the sheet has it.
        std::string strLine = bCsv ? ",,," : "";
        // The three commas leave year, month and text empty, so the error lands in the fourth
        // column.
        if (bCsv)
            AppendCsvField(strLine, CellText(strError));
        else
            strLine += CellText(strError);
        strLine += strNewline;
        AppendOutput(TextEncoding::Utf8, strLine, m_strScratch);
    }
    // Error and rows differ in encoding, so each is converted by itself and m_strScratch collects
    // the output. After an error strRows holds at most the blank line between persons, which
    // therefore has to come second.
    AppendEngineText(strRows.data(), strRows.size(), m_strScratch);
    if (!bCsv) {
        strOut += m_strScratch;
        return;
    }
    AppendPrefixedRows(strOut);
}

// A person of a sheet starts with its row number and the first column, so
// that each block can be found in the sheet: "2行目 山田 太郎".
void CResultWriter::AppendRowHeading(long long nRow, const CopiedColumns& copied,
                                     const std::vector<std::string>& fields, std::string& strOut)
{
    m_strScratch = std::to_string(nRow) + "行目";
    AppendEngineText(m_strScratch.data(), m_strScratch.size(), strOut);
    // Without a copied column, or with an empty cell, the heading is the row number alone, with no
    // space after it.
    if (!copied.positions.empty() && !FieldAt(fields, copied.positions[0]).empty()) {
        // On the block's first line, whatever line breaks the cell holds.
        std::string strFirst = FieldAt(fields, copied.positions[0]);
        // Each character is replaced by itself, so a CR LF in the cell becomes two spaces.
        std::replace_if(strFirst.begin(), strFirst.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        strOut += ' ';
        // The cell is still in the encoding of the input records, unlike the engine text before
        // it, so it is converted separately.
        AppendOutput(copied.encoding, strFirst, strOut);
    }
    strOut += m_style.pszNewline;
}

// Puts the block together with CR LF throughout, then changes each pair to the style's newline in
// one pass before converting. The pairs inside an error's text are changed the same way.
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
        m_strScratch = strError; // UTF-8
    }
    m_strScratch += "\r\n";
    if (nRow > 0)
        m_strScratch += "\r\n"; // persons of a sheet apart
    std::string strLines;
    for (size_t i = 0; i < m_strScratch.size(); ++i) {
        // Only a whole CR LF is a line end here; a CR or LF alone is copied as it is. The length
        // check keeps a CR at the very end from reading past the text.
        if (m_strScratch[i] == '\r' && i + 1 < m_strScratch.size() && m_strScratch[i + 1] == '\n') {
            strLines += m_style.pszNewline;
            ++i;
        } else {
            strLines += m_strScratch[i];
        }
    }
    if (pResult)
        AppendEngineText(strLines.data(), strLines.size(), strOut);
    else
        AppendOutput(TextEncoding::Utf8, strLines, strOut);
}

// Copies runs of plain characters and escapes what stops a run. For a"b the first run is a, the
// quote at index 1 is escaped, the loop steps to 2, and the run b reaches the length of 3 and ends
// it.
void AppendJsonString(std::string& strOut, const char* pText, size_t nLength)
{
    strOut += '"';
    // Where char is signed, the bytes of multi-byte characters are negative; without the cast they
    // would be taken for control characters.
    const auto plain = [](char c) { return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20; };
    for (size_t i = 0; i < nLength; ++i) {
        // Most of a text needs no escape: taken a run at a time.
        const size_t nRun = static_cast<size_t>(std::find_if_not(pText + i, pText + nLength, plain) - (pText + i));
        strOut.append(pText + i, nRun);
        i += nRun;
        if (i == nLength)
            break;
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
        default: { // the other control characters
            static const char kHex[] = "0123456789abcdef";
            strOut += "\\u00";
            strOut += kHex[c >> 4];
            strOut += kHex[c & 15];
        }
        }
    }
    strOut += '"';
}

// JSON is put together in UTF-8, where a backslash is never part of another
// character, and converted at the end.
void CResultWriter::AppendJsonText(const char* pText, size_t nLength, TextEncoding from)
{
    // The text passed in must not lie in m_strScratch, which is emptied first; AppendJson uses
    // m_strLine for that reason.
    m_strScratch.clear();
    TextCodec::Append(from, TextEncoding::Utf8, pText, nLength, m_strScratch);
    AppendJsonString(m_strJson, m_strScratch.data(), m_strScratch.size());
}

// Writes one object on one line, with the same keys for a result and an error: an error has an
// empty "lines" and a null "present_age", a result a null "error".
void CResultWriter::AppendJson(long long nRow, const CopiedColumns& copied, const std::vector<std::string>& fields,
                               const CalculationResult* pResult, const std::string& strError, std::string& strOut)
{
    m_strJson = "{\"row\":";
    if (nRow > 0)
        m_strJson += std::to_string(nRow);
    else
        m_strJson += "null";
    m_strJson += ",\"columns\":{";
    // names and positions run in parallel, so both need an entry for each copied column.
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
        // With bLastLineOnly and 5 lines the loop starts at 4. The check for empty lines keeps 0 -
        // 1 from wrapping round in size_t.
        const size_t nFirst = m_style.bLastLineOnly && !pResult->lines.empty() ? pResult->lines.size() - 1 : 0;
        for (size_t i = nFirst; i < pResult->lines.size(); ++i) {
            const HistoryLine& line = pResult->lines[i];
            // The comma depends on bFirst and not on i, which need not start at 0.
            m_strJson += bFirst ? "{\"text\":" : ",{\"text\":";
            bFirst = false;
            m_strLine.clear();
            HistoryLines::AppendLine(line, m_strLine);
            AppendJsonText(m_strLine.data(), m_strLine.size(), ENGINE_ENCODING);
            m_strJson += ",\"year\":";
            // A year of 0 means the line has none and becomes null, as does a month of 0 below.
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
            // bAge decides, not the number, so an age of 0 can still be written as 0.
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
        AppendJsonText(strCell.data(), strCell.size(), TextEncoding::Utf8);
    }
    // Ends in LF whatever pszNewline is, as JSON Lines needs one object to a line; line breaks
    // inside strings are already escaped.
    m_strJson += "}\n";
    AppendOutput(TextEncoding::Utf8, m_strJson, strOut);
}
