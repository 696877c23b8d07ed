// What every format starts with, text conversion, and the CSV rows of a
// person: apart from the other formats, so that the window's CSV file brings
// nothing else into the window.
#include "ResultFormat.h"

#include "Csv.h"
#include "HistoryLines.h"

#include <algorithm>
#include <cstring>
#include <deque>

const LPCSTR RESULT_COLUMNS[RESULT_COLUMN_COUNT] = { "履歴", "西暦年", "和暦", "月", "学歴", "年齢", "エラー" };
const LPCSTR RESUME_COLUMNS[RESUME_COLUMN_COUNT] = { "年", "月", "学歴", "エラー" };

namespace {

const char kCsvNewline[] = "\r\n";
const std::string kNoField;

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

// Every row straight into the output, the engine's words and events already
// in its encoding: nothing of a line is converted as it is written.
void CResultWriter::AppendCsv(const CopiedColumns& copied, const std::vector<std::string>& fields,
                              const CalculationResult* pResult, const std::string& strError, std::string& strOut)
{
    AppendCopied(copied, fields);
    if (!pResult) {
        m_strLine.assign(",,,,,,");
        AppendCsvField(m_strLine, CellText(strError));
        strOut += m_strPrefix;
        AppendOutput(TextEncoding::Utf8, m_strLine, strOut);
        strOut += kCsvNewline;
        return;
    }
    CTextPieces text(strOut);
    for (const HistoryLine& line : pResult->lines) {
        text << m_strPrefix;
        AppendCsvLine(line, text);
        text << kCsvNewline;
    }
    text << m_strPrefix;
    HistoryLines::AppendPresentAge(pResult->presentAge, Words(), text);
    text << ",,,,,," << kCsvNewline;
}

// A line's columns: its text, year, era, month, event, age, and the empty
// error. The event is the only text of a line not fixed by the engine: when
// it needs no quotes, neither do the line and the era.
void CResultWriter::AppendCsvLine(const HistoryLine& line, CTextPieces& text)
{
    const EventText& event = OutputEvent(line);
    const DateText& date = OutputDate(line);
    if (event.bQuoted) {
        m_strField.assign(date.strLine);
        {
            CTextPieces field(m_strField);
            HistoryLines::AppendFromEvent(line, event.strOutput, Words(), field);
        }
        m_strScratch.clear();
        AppendCsvField(m_strScratch, m_strField);
        text << m_strScratch;
    } else {
        text << date.strLine;
        HistoryLines::AppendFromEvent(line, event.strOutput, Words(), text);
    }
    text << date.strColumns << event.strField << ',';
    if (line.bAge)
        text.Number(line.nAge);
    text << ',';
}

namespace {

// The engine's words in CP932 where the engine's text is UTF-8 (the web
// page), converted once.
const HistoryLines::LineWords& Cp932Words()
{
    static std::deque<std::string> texts; // where the words' views point
    static const HistoryLines::LineWords words = [] {
        HistoryLines::LineWords converted = HistoryLines::UTF8_WORDS;
        std::string_view* fields[] = { &converted.western, &converted.year,       &converted.firstYear,
                                       &converted.first,   &converted.month,      &converted.noMonth,
                                       &converted.age,     &converted.presentAge, &converted.yearsAnd,
                                       &converted.days };
        const auto convert = [&](std::string_view& word) {
            word = texts.emplace_back(TextCodec::Convert(TextEncoding::Utf8, TextEncoding::Cp932, std::string(word)));
        };
        for (std::string_view* field : fields)
            convert(*field);
        for (std::string_view& era : converted.eras)
            convert(era);
        return converted;
    }();
    return words;
}

} // namespace

// The engine's words in the output's encoding.
const HistoryLines::LineWords& CResultWriter::Words() const
{
    if (m_style.encoding == TextEncoding::Utf8)
        return HistoryLines::UTF8_WORDS;
    return ENGINE_ENCODING == TextEncoding::Cp932 ? HistoryLines::ENGINE_WORDS : Cp932Words();
}

// A line's event in the output's encoding, and as a CSV field. Lines of a
// stage and kind repeat their event from person to person, so each keeps its
// last one.
const CResultWriter::EventText& CResultWriter::OutputEvent(const HistoryLine& line)
{
    const std::string_view event(line.strEvent.GetString(), static_cast<size_t>(line.strEvent.GetLength()));
    EventText& slot = m_events[static_cast<size_t>(line.nStage * 8 + line.nEvent) % m_events.size()];
    if (slot.strEngine != event) {
        slot.strEngine = event;
        slot.strOutput.clear();
        AppendEngineText(event.data(), event.size(), slot.strOutput);
        slot.bQuoted = CsvNeedsQuotes(slot.strOutput.data(), slot.strOutput.size());
        slot.strField.clear();
        AppendCsvField(slot.strField, slot.strOutput);
    }
    return slot;
}

// A line's date in its text and as its year, era and month columns. Persons
// of a sheet share their dates, so each date keeps its last one.
const CResultWriter::DateText& CResultWriter::OutputDate(const HistoryLine& line)
{
    const unsigned nSlot = static_cast<unsigned>(line.nYear) * 13u + static_cast<unsigned>(line.nMonth);
    DateText& slot = m_dates[nSlot % m_dates.size()];
    if (slot.strLine.empty() || slot.nYear != line.nYear || slot.pszEra != line.pszEra
        || slot.nEraYear != line.nEraYear || slot.nMonth != line.nMonth) {
        slot.nYear = line.nYear;
        slot.pszEra = line.pszEra;
        slot.nEraYear = line.nEraYear;
        slot.nMonth = line.nMonth;
        slot.strLine.clear();
        slot.strColumns.clear();
        CTextPieces lineText(slot.strLine);
        HistoryLines::AppendDate(line, Words(), lineText);
        CTextPieces columns(slot.strColumns);
        columns << ',';
        if (line.nYear != 0)
            columns.Number(line.nYear);
        columns << ',';
        HistoryLines::AppendEraYear(line, Words(), columns);
        columns << ',';
        if (line.nMonth != 0)
            columns.Number(line.nMonth);
        columns << ',';
    }
    return slot;
}

// The copied columns of a person's CSV rows, in the output's encoding: put
// together in the input's, which the quotes and commas do not change, and
// converted at once.
void CResultWriter::AppendCopied(const CopiedColumns& copied, const std::vector<std::string>& fields)
{
    const bool bSameEncoding = copied.encoding == m_style.encoding;
    std::string& strCells = bSameEncoding ? m_strPrefix : m_strScratch;
    strCells.clear();
    {
        CTextPieces cells(strCells);
        for (size_t nPosition : copied.positions) {
            const std::string& strField = FieldAt(fields, nPosition);
            if (CsvNeedsQuotes(strField.data(), strField.size())) {
                cells.Flush();
                AppendCsvField(strCells, strField);
            } else {
                cells << strField;
            }
            cells << ',';
        }
    }
    m_nPrefixReplaced = 0;
    if (!bSameEncoding) {
        m_strPrefix.clear();
        const long long nBefore = m_nReplaced;
        AppendOutput(copied.encoding, m_strScratch, m_strPrefix);
        m_nPrefixReplaced = m_nReplaced - nBefore;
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
