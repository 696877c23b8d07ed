// A sheet of persons: what each column of the header means, and one row
// turned into its output.
#pragma once

#include "ResultFormat.h"

#include <string>
#include <vector>

// What a column holds.
enum {
    COLUMN_COPIED,     // copied to every output row of its person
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
};

struct SheetColumn
{
    int nKind = COLUMN_COPIED;
    int nArgument = 0; // the stage or the check box
    CString strName;   // the header text, in engine text
};

class CSheetLayout
{
public:
    // Reads the header row. False when it has no birth-date column.
    bool Read(const std::vector<std::string>& header, TextEncoding encoding);

    const std::vector<SheetColumn>& Columns() const { return m_columns; }
    const CopiedColumns& Copied() const { return m_copied; }
    void SetEncoding(TextEncoding encoding) { m_copied.encoding = encoding; }

private:
    std::vector<SheetColumn> m_columns;
    CopiedColumns m_copied;
};

// Counts for the summary.
struct BatchCounts
{
    long long nPersons = 0;
    long long nLines = 0;
    long long nErrors = 0;

    BatchCounts& operator+=(const BatchCounts& other)
    {
        nPersons += other.nPersons;
        nLines += other.nLines;
        nErrors += other.nErrors;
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

    // A row of nRow in the given encoding; an empty row is skipped.
    void Run(const std::vector<std::string>& fields, long long nRow, TextEncoding encoding, std::string& strOut,
             BatchCounts& counts);

private:
    bool ReadRow(const std::vector<std::string>& fields, TextEncoding encoding, HistoryRequest& request);
    const std::string& EngineValue(size_t nColumn, const std::string& strField, TextEncoding encoding);

    struct LastValue
    {
        std::string strField;
        TextEncoding encoding = TextEncoding::Utf8;
        std::string strValue;
    };

    const CSheetLayout& m_layout;
    const RequestTexts& m_base;
    CResultWriter m_writer;
    CopiedColumns m_copied;
    RequestTexts m_texts;
    CHistoryData m_history;
    CalculationResult m_result;
    std::string m_strError;
    std::vector<LastValue> m_lastValues;
};
