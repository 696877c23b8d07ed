// A sheet of persons: what each column of the header means, and one row
// turned into its output.
#pragma once

#include "Csv.h"
#include "ResultFormat.h"

#include <cstdint>
#include <string>
#include <vector>

// What a column holds.
enum {
    COLUMN_COPIED,     // only copied to every output row of its person, as every column is
    COLUMN_BIRTH,
    COLUMN_FINAL,
    COLUMN_OUTCOME,
    COLUMN_HIGH_SCHOOL,
    COLUMN_VOCATIONAL,
    COLUMN_UNIVERSITY,
    COLUMN_PATH,
    COLUMN_RETAKE,     // of the stage in nStage; 0: "LEVEL=N" entries
    COLUMN_REPEAT,
    COLUMN_LEAVE,      // months of leave, as COLUMN_RETAKE
    COLUMN_FLAG,       // the check box nFlag; FLAG_BY_LABEL: labels
    COLUMN_SCHOOL,     // the name of the school of the level in nArgument (SCHOOL_* + 1)
    // The résumé form's, as COLUMN_SCHOOL: the month of leaving and why, when
    // the leave of the stage in nArgument began and why, the rows added.
    COLUMN_LEFT,
    COLUMN_REASON,
    COLUMN_LEAVE_START,
    COLUMN_LEAVE_REASON,
    COLUMN_ADDED_ROWS,
};

// What a header says, as offices write it: without spaces and the line
// breaks of a wrapped cell, full-width letters and brackets made narrow,
// without brackets around it or a unit in brackets after it (（年）, (月),
// (年月)).
CString HeaderKey(const CString& strHeader);

struct SheetColumn
{
    int nKind = COLUMN_COPIED;
    int nArgument = 0; // the stage or the check box
    CString strName;   // the header text, in engine text
};

enum {
    LAYOUT_FINE,
    LAYOUT_NO_BIRTH,    // no column holds the birth date
    LAYOUT_INPUT_TWICE, // two columns set one input
    LAYOUT_LOOKS_LIKE_INPUT, // a header speaks of an input but names none
};

class CSheetLayout
{
public:
    // Reads the header row; the names after the last non-empty one are not
    // columns. Headers are matched as offices write them (学歴, 大学浪人（年）,
    // a line break inside the cell). For LAYOUT_INPUT_TWICE strProblem names
    // both columns, for LAYOUT_LOOKS_LIKE_INPUT the header and the inputs it
    // may mean. For the
    // résumé form the school-name columns are inputs and the copied names
    // stay clear of its own columns.
    // nWidth: the columns the rows below it are known to fill; those past
    // the last name are copied as 列7, 列8 ….
    int Read(const std::vector<std::string>& header, TextEncoding encoding, CString& strProblem,
             bool bResume = false, size_t nWidth = 0);

    // Whether a row names a birth-date column, as the header does.
    static bool NamesBirth(const std::vector<std::string>& header, TextEncoding encoding);

    // The columns up to the last named one.
    const std::vector<SheetColumn>& Columns() const { return m_columns; }
    const CopiedColumns& Copied() const { return m_copied; }
    // A column's name for a message: its header text, or its number past the header.
    CString ColumnName(size_t nColumn) const;
    // The columns the header names, without those made up for values past it.
    size_t NamedCount() const { return m_columns.size() - m_nMadeUp; }
    // The column that names a person in a message: 氏名 or 名前, else the first.
    size_t NameColumn() const { return m_nNameColumn; }
    // Which column feeds which input, and the columns only copied:
    // "列: 生年月日←生年月日, 最終学歴←学歴; 使わない列: 氏名".
    CString ColumnLine() const;
    // Without a final-level column, that every person gets the command
    // line's (or the window's) level and outcome; empty otherwise.
    CString DefaultNote(const HistoryRequest& base) const;
    // That values under no header are copied under made-up names; empty
    // when none are.
    CString MadeUpNote() const;

private:
    std::vector<SheetColumn> m_columns;
    CopiedColumns m_copied;
    size_t m_nNameColumn = 0;
    size_t m_nMadeUp = 0; // columns at the end named by their number
};

// Counts for the summary.
struct BatchCounts
{
    long long nRead = 0;     // records that hold anything
    long long nPersons = 0;  // computed
    long long nLines = 0;
    long long nErrors = 0;
    long long nReplaced = 0; // characters the output encoding cannot hold, written as '?'
    long long nTitleRows = 0; // rows above the header, skipped
    long long nUnusedNames = 0; // school names for levels off the person's path
    long long nNotPersons = 0; // rows without a birth date or any input: totals, notes
    // The first error and not-person rows, in row order, for the clerk:
    // "3行目 山田: 生年月日「1980-02-30」: …" (UTF-8, quoting cells as the
    // sheet has them).
    enum { MAX_LISTED = 20 };
    std::vector<std::string> listed;

    BatchCounts& operator+=(const BatchCounts& other)
    {
        nRead += other.nRead;
        nPersons += other.nPersons;
        nLines += other.nLines;
        nErrors += other.nErrors;
        nReplaced += other.nReplaced;
        nUnusedNames += other.nUnusedNames;
        nNotPersons += other.nNotPersons;
        for (size_t i = 0; i < other.listed.size() && listed.size() < MAX_LISTED; ++i)
            listed.push_back(other.listed[i]);
        return *this;
    }
};

// Turns rows into output; one per thread, as it keeps the model and buffers.
class CPersonJob
{
public:
    // base: the command line's values, which stand in for columns that are
    // missing or empty.
    CPersonJob(const CSheetLayout& layout, const RequestTexts& base, const OutputStyle& style);

    // The record of row nRow, with what reading it found wrong; an empty
    // record is skipped.
    void Run(const std::vector<std::string>& fields, long long nRow, const CsvProblem& problem,
             std::string& strOut, BatchCounts& counts);

private:
    bool CheckRecord(const std::vector<std::string>& fields, const CsvProblem& problem);
    bool IsNoPerson(const std::vector<std::string>& fields) const;
    void List(long long nRow, const std::string& strCell, const std::string& strReason, BatchCounts& counts);
    void Blank(const std::vector<std::string>& fields, size_t nField);
    NamedText* SingleText(int nKind);
    void ReadTexts(const std::vector<std::string>& fields);
    NamedText BirthText(const std::vector<std::string>& fields);
    struct RestOfRow
    {
        std::string strKey;     // the cells it was read from, each ended by NUL
        HistoryRequest request; // with the birth date left as it is by default
        bool bRead = false;
        CString strError;
    };
    const RestOfRow& ReadRest(const std::vector<std::string>& fields);
    bool ReadRow(const std::vector<std::string>& fields, HistoryRequest& request);
    bool ReadResume(CString& strError);
    const std::string& EngineValue(size_t nColumn, const std::string& strField, TextEncoding encoding);
    std::string OutputError(const std::vector<std::string>& fields) const;

    struct LastValue
    {
        std::string strField;
        TextEncoding encoding = TextEncoding::Utf8;
        std::string strValue;
    };

    const CSheetLayout& m_layout;
    const RequestTexts& m_base;
    CResultWriter m_writer;
    bool m_bResume;
    CopiedColumns m_copied;
    RequestTexts m_texts;
    CHistoryData m_history;
    CalculationResult m_result;
    std::vector<CString> m_unusedNames;
    std::string m_strError;
    std::vector<std::string> m_blanked; // the record, with the cells that cannot be written emptied
    bool m_bBlanked = false;
    std::vector<LastValue> m_lastValues;
    size_t m_nBirthColumn; // the number of columns when there is none
    // The command line's today, read once for all rows.
    bool m_bTodayRead;
    CalendarDay m_today;
    CString m_strTodayError;
    // The rests read, by the cells of the row that are read but its birth
    // date; found through a table of slots, each the hash's upper half and
    // the rest's index + 1 (0: free).
    enum { MAX_RESTS = 4096, REST_SLOTS = 2 * MAX_RESTS };
    bool IsKeyOf(const RestOfRow& rest, const std::vector<std::string>& fields) const;
    std::vector<size_t> m_restColumns;
    std::vector<RestOfRow> m_rests;
    std::vector<uint64_t> m_restSlots;
};
