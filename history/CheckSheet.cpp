/*
 * Turns a CSV sheet of persons into one result row per person, streaming, so that only the person
 * being gathered is held in memory. Run wraps the source, ReadHeader settles the input encoding,
 * the columns and the form of the sheet and writes the output header, and then RunLong or RunWide
 * gathers each person's row texts. CheckPerson parses those texts, has CheckStatedRows judge them
 * and writes the row. The column numbers found by ReadHeader are shared by all later steps, so it
 * has to run before them.
 */
#include "CheckSheet.h"

#include "Check.h"
#include "RequestText.h"
#include "Sheet.h"

#include <algorithm>

#include <memory>
#include <vector>

namespace {

const LPCSTR kBirthColumns[] = { "生年月日", "birth" };
const LPCSTR kIdColumns[] = { "ID", "社員番号", "応募番号", "氏名" };
const LPCSTR kRowsColumns[] = { "学歴" };
// 年 alone may hold the month too (2002-3, 平成14年3月).
const LPCSTR kYearColumns[] = { "年", "年月" };
const LPCSTR kMonthColumns[] = { "月" };
// CheckPerson appends its three cells in this order on both its error and its normal path; a
// column added here needs a cell in each.
const LPCSTR kResultColumns[] = { "判定", "説明", "不一致の行" };
const char kError[] = "エラー";

int FindColumn(const std::vector<CString>& header, const LPCSTR* pNames, size_t nNames)
{
    // The names form the outer loop, so an earlier name wins over an earlier column: with 氏名 in
    // column 0 and ID in column 1, the ID column is taken.
    for (size_t n = 0; n < nNames; ++n)
        for (size_t i = 0; i < header.size(); ++i)
            if (HeaderKey(header[i]).CompareNoCase(pNames[n]) == 0)
                return static_cast<int>(i);
    return -1;
}

// A column of the wide form: its header, as HeaderKey reads it, reads as a
// stated row once a date stands before it.
bool IsRowColumn(const CString& strKey)
{
    // Only whether the text parses matters; the date is a placeholder and the row is thrown away.
    StatedRow row;
    return ReadStatedRow(CString("2000-4 ") + strKey, row);
}

// What is gathered for one output row: the cells passed through, the birth date, and the stated
// rows still as text, so that CheckPerson alone deals with what cannot be read.
struct Person
{
    std::vector<CString> copied;
    CString strBirth;
    std::vector<CString> rowTexts;
};

class CCheckSheet
{
public:
    CCheckSheet(TextEncoding output, COutputSink& sink, CheckSheetCounts& counts)
        : m_output(output), m_sink(sink), m_counts(counts)
    {
    }
    int Run(CByteSource& source, CString& strWorkbook);

private:
    bool ReadRecord(std::vector<CString>& fields);
    int ReadHeader();
    bool Write(const std::vector<CString>& fields);
    bool CheckPerson(const Person& person);
    bool IsStatedColumn(int nColumn) const;
    void StartPerson(const std::vector<CString>& fields, Person& person) const;
    bool RunLong();
    bool RunWide();
    CString Field(const std::vector<CString>& fields, int nColumn) const
    {
        // A column the sheet lacks (-1) and a record shorter than the header both read as an empty
        // cell.
        return nColumn >= 0 && nColumn < static_cast<int>(fields.size()) ? TrimSpaces(fields[nColumn]) : CString();
    }

    TextEncoding m_output;
    COutputSink& m_sink;
    CheckSheetCounts& m_counts;
    // Reads through the text source that is local to Run, so it is usable only while Run is
    // executing.
    std::unique_ptr<CCsvReader> m_reader;
    TextEncoding m_input = TextEncoding::Utf8;
    std::vector<CString> m_header;
    int m_nBirth = -1;
    int m_nId = -1;
    // Also tells the forms apart after ReadHeader: 0 or more means the long form, -1 the wide one.
    int m_nRows = -1;
    int m_nYear = -1;
    int m_nMonth = -1;
    std::vector<int> m_rowColumns; // of the wide form
    // Runs parallel to m_rowColumns: the same index gives a column and its name.
    std::vector<CString> m_rowNames; // their headers as HeaderKey reads them
    bool m_bFirstLine = true;
};

bool CCheckSheet::ReadRecord(std::vector<CString>& fields)
{
    // The record is split as bytes first and each field converted afterwards, so m_input must be
    // set before the first call.
    std::vector<std::string> raw;
    if (!m_reader->ReadRecord(raw))
        return false;
    fields.clear();
    for (const std::string& strField : raw)
        fields.push_back(TextCodec::Convert(m_input, ENGINE_ENCODING, strField).c_str());
    return true;
}

bool CCheckSheet::Write(const std::vector<CString>& fields)
{
    std::string strLine;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            strLine += ',';
        // Quoting is decided on the converted bytes. In UTF-8 and Shift-JIS no later byte of a
        // multibyte character can be a comma, a quote or a line end, so the byte-wise test holds.
        const std::string strField = TextCodec::Convert(ENGINE_ENCODING, m_output, fields[i].GetString());
        AppendCsvField(strLine, strField.data(), strField.size());
    }
    strLine += "\r\n";
    // Only the very first line written, the header, gets the mark; on a later line it would become
    // part of a cell.
    if (m_bFirstLine && m_output == TextEncoding::Utf8)
        strLine.insert(0, UTF8_BOM);
    m_bFirstLine = false;
    return m_sink.Write(strLine.data(), strLine.size());
}

int CCheckSheet::ReadHeader()
{
    // Sampling fills the reader's buffer without consuming anything, so the header record is still
    // there to be read. The view points into that buffer and must be used before the next read.
    const std::string_view sample = m_reader->Sample();
    m_input = TextCodec::GuessEncoding(sample.data(), sample.size());
    if (!ReadRecord(m_header))
        return CHECK_SHEET_NO_HEADER;
    for (CString& strName : m_header)
        strName = TrimSpaces(strName);
    m_nBirth = FindColumn(m_header, kBirthColumns, std::size(kBirthColumns));
    if (m_nBirth < 0)
        return CHECK_SHEET_NO_BIRTH_COLUMN;
    m_nId = FindColumn(m_header, kIdColumns, std::size(kIdColumns));
    m_nRows = FindColumn(m_header, kRowsColumns, std::size(kRowsColumns));
    m_nYear = FindColumn(m_header, kYearColumns, std::size(kYearColumns));
    m_nMonth = FindColumn(m_header, kMonthColumns, std::size(kMonthColumns));
    // The long form needs both 学歴 and 年. With just one of them the sheet is tried as a wide one,
    // and m_nRows is reset because IsStatedColumn and Run choose the form by it.
    if (m_nRows < 0 || m_nYear < 0) {
        m_nRows = -1;
        for (size_t i = 0; i < m_header.size(); ++i) {
            const CString strKey = HeaderKey(m_header[i]);
            if (static_cast<int>(i) != m_nBirth && IsRowColumn(strKey)) {
                m_rowColumns.push_back(static_cast<int>(i));
                m_rowNames.push_back(strKey);
            }
        }
        if (m_rowColumns.empty())
            return CHECK_SHEET_NO_ROWS_COLUMN;
    }
    std::vector<CString> out;
    // Leaves out the same columns as StartPerson does, which keeps the header and the persons'
    // cells aligned.
    for (size_t i = 0; i < m_header.size(); ++i)
        if (!IsStatedColumn(static_cast<int>(i)))
            out.push_back(m_header[i]);
    out.insert(out.end(), std::begin(kResultColumns), std::end(kResultColumns));
    return Write(out) ? CHECK_SHEET_DONE : CHECK_SHEET_WRITE_FAILED;
}

bool CCheckSheet::IsStatedColumn(int nColumn) const
{
    if (m_nRows >= 0)
        return nColumn == m_nRows || nColumn == m_nYear || nColumn == m_nMonth;
    return std::find(m_rowColumns.begin(), m_rowColumns.end(), nColumn) != m_rowColumns.end();
}

void CCheckSheet::StartPerson(const std::vector<CString>& fields, Person& person) const
{
    // Starting from a fresh Person also drops the row texts of the one before.
    person = Person();
    for (size_t i = 0; i < m_header.size(); ++i)
        if (!IsStatedColumn(static_cast<int>(i)))
            person.copied.push_back(i < fields.size() ? fields[i] : CString());
    person.strBirth = Field(fields, m_nBirth);
}

// One person's row of results; a birth date or a row that cannot be read
// is an error of that person alone.
bool CCheckSheet::CheckPerson(const Person& person)
{
    // Each person counted here is then counted once more, as a fit or a misfit, so the two add up
    // to nPersons.
    ++m_counts.nPersons;
    std::vector<CString> out = person.copied;
    HistoryRequest birth;
    CString strError;
    std::vector<StatedRow> rows;
    if (!ParseBirthDate(person.strBirth, birth))
        strError = CString("生年月日を読めません: ") + person.strBirth;
    else
        strError = BirthDateProblem(birth, CalendarDay());
    for (const CString& strText : person.rowTexts) {
        StatedRow row;
        // The first problem found is the one reported: a bad birth date hides bad rows, and the
        // first bad row hides later ones. A failed row is still pushed, but the error return below
        // keeps it from being checked.
        if (!ReadStatedRow(strText, row) && strError.IsEmpty())
            strError = CString("学歴の行として読めません: ") + strText;
        rows.push_back(row);
    }
    if (!strError.IsEmpty()) {
        ++m_counts.nMisfits;
        out.insert(out.end(), { kError, strError, CString() });
        return Write(out);
    }
    CHistoryData history;
    CheckResult result;
    const int nVerdict = CheckStatedRows(birth, rows, history, result);
    // Any verdict other than CHECK_FITS counts as a misfit, including the ones for no rows and too
    // many rows.
    ++(nVerdict == CHECK_FITS ? m_counts.nFits : m_counts.nMisfits);
    CString strMismatches;
    for (const CheckMismatch& mismatch : result.mismatches)
        strMismatches += (strMismatches.IsEmpty() ? "" : " / ") + MismatchLine(rows, mismatch);
    out.push_back(CheckVerdictWord(nVerdict));
    // The front explanation is the simplest one or, when the rows do not fit, the nearest, so this
    // cell can be filled beside a misfit.
    out.push_back(result.explanations.empty() ? CString() : result.explanations.front().strText);
    out.push_back(strMismatches);
    return Write(out);
}

// Consecutive lines of one ID (or, without an ID column, of one birth date)
// are one person.
bool CCheckSheet::RunLong()
{
    const int nPersonColumn = m_nId >= 0 ? m_nId : m_nBirth;
    Person person;
    CString strCurrent;
    bool bStarted = false;
    std::vector<CString> fields;
    while (ReadRecord(fields)) {
        const CString strKey = Field(fields, nPersonColumn);
        // bStarted is needed because a first key may be empty and so equal the initial strCurrent.
        // Only neighbouring lines are compared: IDs 1, 1, 2, 1 give three persons. The birth date
        // and copied cells come from a person's first line.
        if (!bStarted || strKey != strCurrent) {
            if (bStarted && !CheckPerson(person))
                return false;
            StartPerson(fields, person);
            strCurrent = strKey;
            bStarted = true;
        }
        const CString strMonth = Field(fields, m_nMonth);
        // Year 2002, month 3 and 大学卒業 become "2002\t3\t大学卒業". Without a month the middle part is
        // dropped, which lets a year cell such as 2002-3 carry it.
        person.rowTexts.push_back(Field(fields, m_nYear) + "\t" + (strMonth.IsEmpty() ? "" : strMonth + "\t")
                                  + Field(fields, m_nRows));
    }
    // No change of key follows the last person, so that one is checked here; a sheet with only a
    // header succeeds with no persons.
    return !bStarted || CheckPerson(person);
}

bool CCheckSheet::RunWide()
{
    std::vector<CString> fields;
    Person person;
    while (ReadRecord(fields)) {
        StartPerson(fields, person);
        for (size_t i = 0; i < m_rowColumns.size(); ++i) {
            const CString strDate = Field(fields, m_rowColumns[i]);
            // An empty cell means the person does not state that row, and is no error. A cell
            // 2002-3 under 大学卒業 becomes "2002-3 大学卒業".
            if (!strDate.IsEmpty())
                person.rowTexts.push_back(strDate + " " + m_rowNames[i]);
        }
        if (!CheckPerson(person))
            return false;
    }
    return true;
}

int CCheckSheet::Run(CByteSource& source, CString& strWorkbook)
{
    CTextSource text(source);
    strWorkbook = WorkbookName(text.Kind());
    // A workbook is turned away before anything is written to the sink.
    if (!strWorkbook.IsEmpty())
        return CHECK_SHEET_WORKBOOK;
    m_reader = std::make_unique<CCsvReader>(text);
    const int nHeader = ReadHeader();
    if (nHeader != CHECK_SHEET_DONE)
        return nHeader;
    const bool bWritten = m_nRows >= 0 ? RunLong() : RunWide();
    if (!bWritten)
        return CHECK_SHEET_WRITE_FAILED;
    // ReadRecord returns false both at the end of the input and on a failed read, so the reader is
    // asked which it was. Rows written before the failure stay in the sink.
    return m_reader->Failed() ? CHECK_SHEET_READ_FAILED : CHECK_SHEET_DONE;
}

} // namespace

int RunCheckSheet(CByteSource& source, TextEncoding output, COutputSink& sink, CheckSheetCounts& counts,
                  CString& strWorkbook)
{
    // A new object for each call, since the columns found, the first-line flag and the reader
    // belong to a single sheet.
    return CCheckSheet(output, sink, counts).Run(source, strWorkbook);
}
