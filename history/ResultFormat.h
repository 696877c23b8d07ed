// One person's result as text, CSV rows or a JSON Lines object, in the
// chosen encoding. The same writer serves kesvar-cli and the window's CSV.
#pragma once

#include "Calculation.h"
#include "HistoryLines.h"
#include "ResumeForm.h"
#include "TextCodec.h"

#include <string>
#include <vector>

enum class OutputFormat
{
    Text,
    Csv,
    Jsonl,
    Resume,   // the résumé form's rows, fields separated by a tab
    ResumeCsv // the same rows in CSV
};

inline bool IsResumeFormat(OutputFormat format)
{
    return format == OutputFormat::Resume || format == OutputFormat::ResumeCsv;
}

struct OutputStyle
{
    OutputFormat format = OutputFormat::Text;
    TextEncoding encoding = TextEncoding::Utf8;
    // Ends the lines of the text format; CSV always uses CR LF, JSON Lines LF.
    const char* pszNewline = "\n";
    // JSON Lines with each person's last history line only: a table of
    // persons that opens one at a time needs no more.
    bool bLastLineOnly = false;
};

// The columns after the copied ones.
enum { RESULT_COLUMN_COUNT = 7 };
extern const LPCSTR RESULT_COLUMNS[RESULT_COLUMN_COUNT];
enum { RESUME_COLUMN_COUNT = 4 };
extern const LPCSTR RESUME_COLUMNS[RESUME_COLUMN_COUNT];

// The columns of the input copied to every row of their person: their names
// in UTF-8, unique among themselves and the result columns, where they are in
// a record, and the encoding of the records.
struct CopiedColumns
{
    TextEncoding encoding = TextEncoding::Utf8;
    std::vector<std::string> names;
    std::vector<size_t> positions;
};

class CResultWriter
{
public:
    explicit CResultWriter(const OutputStyle& style) : m_style(style) {}

    // What starts the output: for CSV the byte-order mark (UTF-8) and the
    // header row.
    void AppendStart(const CopiedColumns& copied, std::string& strOut);

    // The résumé form of the persons from now on; dated by the clock's today.
    void SetResume(const ResumeSettings& resume) { m_resume = resume; }
    const ResumeSettings& Resume() const { return m_resume; }

    // One person of row nRow (0: a person from the command line): the result,
    // or when pResult is null the error (UTF-8, as it may quote cells the
    // engine's text cannot hold). Returns the number of
    // history lines written, the present-age sentence included.
    long long AppendPerson(long long nRow, const CopiedColumns& copied, const std::vector<std::string>& fields,
                           const CalculationResult* pResult, const std::string& strError, std::string& strOut);

    // The characters written as '?' since the last call, as the output's
    // encoding cannot hold them.
    long long TakeReplaced();

private:
    friend std::string HistoryCsvFile(const std::vector<HistoryLine>& lines, const PresentAge& age);

    static std::string CellText(const std::string& strText);
    static const std::string& FieldAt(const std::vector<std::string>& fields, size_t nPosition);

    void AppendCsv(const CopiedColumns& copied, const std::vector<std::string>& fields,
                   const CalculationResult* pResult, const std::string& strError, std::string& strOut);
    void AppendJson(long long nRow, const CopiedColumns& copied, const std::vector<std::string>& fields,
                    const CalculationResult* pResult, const std::string& strError, std::string& strOut);
    void AppendCopied(const CopiedColumns& copied, const std::vector<std::string>& fields);
    void AppendResume(long long nRow, const CopiedColumns& copied, const std::vector<std::string>& fields,
                      const CalculationResult* pResult, const std::string& strError, std::string& strOut);
    void AppendCsvLine(const HistoryLine& line, CTextPieces& text);
    const HistoryLines::LineWords& Words() const;
    struct EventText
    {
        std::string strEngine;
        std::string strOutput;
        std::string strField; // quoted when it needs to be
        bool bQuoted = false;
    };
    const EventText& OutputEvent(const HistoryLine& line);
    struct DateText
    {
        int nYear = 0;
        LPCSTR pszEra = nullptr;
        int nEraYear = 0;
        int nMonth = 0;
        std::string strLine;    // 西暦 1964年(昭和 39年) 4月　
        std::string strColumns; // ,1964,昭和39年,4,
    };
    const DateText& OutputDate(const HistoryLine& line);
    void AppendPrefixedRows(std::string& strOut);
    void AppendRowHeading(long long nRow, const CopiedColumns& copied, const std::vector<std::string>& fields,
                          std::string& strOut);
    void AppendText(long long nRow, const CopiedColumns& copied, const std::vector<std::string>& fields,
                    const CalculationResult* pResult, const std::string& strError, std::string& strOut);
    void AppendEngineText(const char* pText, size_t nLength, std::string& strOut);
    void AppendJsonText(const char* pText, size_t nLength, TextEncoding from);
    void AppendOutput(TextEncoding from, const std::string& strText, std::string& strOut);
    void CountPrefixRows(long long nRows);

    OutputStyle m_style;
    ResumeSettings m_resume;
    std::vector<ResumeRow> m_resumeRows;
    long long m_nReplaced = 0;
    long long m_nPrefixReplaced = 0; // of the copied cells last put together
    std::string m_strScratch;
    std::string m_strPrefix;
    std::string m_strJson;
    std::string m_strLine;
    std::string m_strField;
    // Kept apart from the writer, which lives on the stack.
    std::vector<EventText> m_events = std::vector<EventText>(128);
    std::vector<DateText> m_dates = std::vector<DateText>(1024);
};

// UTF-8 text as a JSON string, quoted and escaped.
void AppendJsonString(std::string& strOut, const char* pText, size_t nLength);

// The whole CSV file of one history: UTF-8 with a byte-order mark, CR LF.
std::string HistoryCsvFile(const std::vector<HistoryLine>& lines, const PresentAge& age);
