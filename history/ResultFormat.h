// One person's result as text, CSV rows or a JSON Lines object, in the
// chosen encoding. The same writer serves kesvar-cli and the window's CSV.
#pragma once

#include "Calculation.h"
#include "TextCodec.h"

#include <string>
#include <vector>

enum class OutputFormat
{
    Text,
    Csv,
    Jsonl
};

struct OutputStyle
{
    OutputFormat format = OutputFormat::Text;
    TextEncoding encoding = TextEncoding::Utf8;
    // Ends the lines of the text format; CSV always uses CR LF, JSON Lines LF.
    const char* pszNewline = "\n";
};

// The columns after the copied ones.
enum { RESULT_COLUMN_COUNT = 7 };
extern const LPCSTR RESULT_COLUMNS[RESULT_COLUMN_COUNT];

// The columns of the input copied to every row of their person: the header
// texts and where they are in a record, in the input's encoding.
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

    // One person of row nRow (0: a person from the command line): the result,
    // or when pResult is null the error (engine text). Returns the number of
    // history lines written, the present-age sentence included.
    long long AppendPerson(long long nRow, const CopiedColumns& copied, const std::vector<std::string>& fields,
                           const CalculationResult* pResult, const std::string& strError, std::string& strOut);

private:
    void AppendCsv(const CopiedColumns& copied, const std::vector<std::string>& fields,
                   const CalculationResult* pResult, const std::string& strError, std::string& strOut);
    void AppendJson(long long nRow, const CopiedColumns& copied, const std::vector<std::string>& fields,
                    const CalculationResult* pResult, const std::string& strError, std::string& strOut);
    void AppendCsvLine(const HistoryLine& line, bool bQuoted, std::string& strOut);
    void AppendText(long long nRow, const CalculationResult* pResult, const std::string& strError,
                    std::string& strOut);
    void AppendEngineText(const char* pText, size_t nLength, std::string& strOut);
    void AppendJsonText(const char* pText, size_t nLength, TextEncoding from);

    OutputStyle m_style;
    std::string m_strScratch;
    std::string m_strPrefix;
    std::string m_strJson;
    std::string m_strLine;
    std::string m_strField;
};

// UTF-8 text as a JSON string, quoted and escaped.
void AppendJsonString(std::string& strOut, const char* pText, size_t nLength);

// The whole CSV file of one history: UTF-8 with a byte-order mark, CR LF.
std::string HistoryCsvFile(const std::vector<HistoryLine>& lines, const PresentAge& age);
