#include "Sheet.h"

#include <algorithm>
#include <cstring>

namespace {

struct NamedColumn
{
    LPCSTR pszName;
    int nKind;
};

// The names offices give each input, and the command line's option names.
const NamedColumn kNamedColumns[] = {
    { "生年月日", COLUMN_BIRTH },   { "birth", COLUMN_BIRTH },
    { "最終学歴", COLUMN_FINAL },   { "学歴", COLUMN_FINAL },       { "final", COLUMN_FINAL },
    { "状態", COLUMN_OUTCOME },     { "卒業区分", COLUMN_OUTCOME }, { "修了区分", COLUMN_OUTCOME },
    { "outcome", COLUMN_OUTCOME },
    { "高校・高専は", COLUMN_HIGH_SCHOOL }, { "high-school", COLUMN_HIGH_SCHOOL },
    { "専門学校は", COLUMN_VOCATIONAL },    { "vocational", COLUMN_VOCATIONAL },
    { "大学は", COLUMN_UNIVERSITY },        { "university", COLUMN_UNIVERSITY },
    { "進学・編入", COLUMN_PATH },  { "path", COLUMN_PATH },
    { "retake", COLUMN_RETAKE },    { "repeat", COLUMN_REPEAT },
    { "leave", COLUMN_LEAVE },
    { "option", COLUMN_FLAG },
    { "退学年月", COLUMN_LEFT },    { "退学理由", COLUMN_REASON },
    { "追加行", COLUMN_ADDED_ROWS },
};

// The résumé form's columns: inputs for it, copied like any other otherwise.
bool IsResumeColumn(int nKind)
{
    return nKind == COLUMN_SCHOOL || nKind == COLUMN_LEFT || nKind == COLUMN_REASON || nKind == COLUMN_LEAVE_START
        || nKind == COLUMN_LEAVE_REASON || nKind == COLUMN_ADDED_ROWS;
}

SheetColumn Identify(const CString& strName)
{
    SheetColumn column;
    column.strName = strName;
    const CString strKey = HeaderKey(strName);
    CString strBare = strKey;
    if (std::strncmp(strBare, "--", 2) == 0)
        strBare = strBare.GetString() + 2;
    for (const NamedColumn& named : kNamedColumns) {
        if (strBare.CompareNoCase(named.pszName) == 0) {
            column.nKind = named.nKind;
            column.nArgument = named.nKind == COLUMN_FLAG ? FLAG_BY_LABEL : 0;
            return column;
        }
    }
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        if (strKey == RETAKE_LABELS[n - 1] || strKey == REPEAT_LABELS[n - 1]) {
            column.nKind = strKey == RETAKE_LABELS[n - 1] ? COLUMN_RETAKE : COLUMN_REPEAT;
            column.nArgument = n;
            return column;
        }
    }
    for (int i = 0; i < LEAVE_STAGE_COUNT; ++i) {
        const CString strLabel = LEAVE_LABELS[i];
        const int nKind = strKey == strLabel                ? COLUMN_LEAVE
                        : strKey == strLabel + "開始" ? COLUMN_LEAVE_START
                        : strKey == strLabel + "理由" ? COLUMN_LEAVE_REASON
                                                             : COLUMN_COPIED;
        if (nKind != COLUMN_COPIED) {
            column.nKind = nKind;
            column.nArgument = FIRST_LEAVE_STAGE + i;
            return column;
        }
    }
    const int nSchool = FindChoice(SCHOOL_COLUMNS, SCHOOL_LEVEL_COUNT, strKey);
    if (nSchool >= 0) {
        column.nKind = COLUMN_SCHOOL;
        column.nArgument = nSchool + 1;
        return column;
    }
    const int nOption = FindChoice(OPTION_LABELS, OPTION_COUNT, strKey);
    if (nOption >= 0 || strKey == SHOW_AGE_LABEL || strBare.CompareNoCase("ages") == 0) {
        column.nKind = COLUMN_FLAG;
        column.nArgument = nOption >= 0 ? nOption : FLAG_SHOW_AGE;
    }
    return column;
}

// The input a column sets, by the name the mapping line and --help use.
CString InputName(const SheetColumn& column)
{
    const int n = column.nArgument;
    switch (column.nKind) {
    case COLUMN_BIRTH: return "生年月日";
    case COLUMN_FINAL: return "最終学歴";
    case COLUMN_OUTCOME: return "状態";
    case COLUMN_HIGH_SCHOOL: return "高校・高専は";
    case COLUMN_VOCATIONAL: return "専門学校は";
    case COLUMN_UNIVERSITY: return "大学は";
    case COLUMN_PATH: return "進学・編入";
    case COLUMN_RETAKE: return n ? RETAKE_LABELS[n - 1] : "retake";
    case COLUMN_REPEAT: return n ? REPEAT_LABELS[n - 1] : "repeat";
    case COLUMN_LEAVE: return n ? LEAVE_LABELS[n - FIRST_LEAVE_STAGE] : "leave";
    case COLUMN_FLAG: return n == FLAG_BY_LABEL ? "option" : n == FLAG_SHOW_AGE ? SHOW_AGE_LABEL : OPTION_LABELS[n];
    case COLUMN_SCHOOL: return SCHOOL_COLUMNS[n - 1];
    case COLUMN_LEFT: return "退学年月";
    case COLUMN_REASON: return "退学理由";
    case COLUMN_LEAVE_START: return CString(LEAVE_LABELS[n - FIRST_LEAVE_STAGE]) + "開始";
    case COLUMN_LEAVE_REASON: return CString(LEAVE_LABELS[n - FIRST_LEAVE_STAGE]) + "理由";
    case COLUMN_ADDED_ROWS: return "追加行";
    default: return CString();
    }
}

// The stages whose short form (小学 … 博士) a header names; 大学院 names
// both graduate stages and not 大学.
unsigned NamedStages(const CString& strKey)
{
    static const LPCSTR kShortForms[STAGE_COUNT] = { "小学", "中学", "高校", "短大", "専門", "大学", "修士", "博士" };
    unsigned nStages = 0;
    for (int n = 1; n <= STAGE_COUNT; ++n)
        if (std::strstr(strKey, kShortForms[n - 1]))
            nStages |= 1u << n;
    if (std::strstr(strKey, "高専"))
        nStages |= 1u << STAGE_HIGH_SCHOOL;
    if (std::strstr(strKey, "大学院"))
        nStages = (nStages & ~(1u << STAGE_UNIVERSITY)) | (1u << STAGE_MASTER) | (1u << STAGE_DOCTOR);
    return nStages;
}

// The inputs an unrecognised header may have been meant for: one that
// speaks of 浪人, 留年, 休学, 学歴, 課程 or the birth date. Empty for the
// others, which are only copied.
std::vector<CString> LookAlikes(const CString& strName)
{
    const CString strKey = HeaderKey(strName);
    std::vector<CString> inputs;
    const unsigned nStages = NamedStages(strKey);
    const auto byStage = [&](const LPCSTR* pLabels, int nFirst, int nLast) {
        for (int n = nFirst; n <= nLast; ++n)
            if (nStages == 0 || (nStages & (1u << n)))
                inputs.push_back(pLabels[n - nFirst]);
    };
    if (std::strstr(strKey, "浪人"))
        byStage(RETAKE_LABELS, 1, STAGE_COUNT);
    if (std::strstr(strKey, "留年"))
        byStage(REPEAT_LABELS, 1, STAGE_COUNT);
    if (std::strstr(strKey, "休学"))
        byStage(LEAVE_LABELS, FIRST_LEAVE_STAGE, STAGE_COUNT);
    if (std::strstr(strKey, "学歴"))
        inputs.push_back("最終学歴");
    if (std::strstr(strKey, "課程") && !std::strstr(strKey, "課程名")) {
        if (nStages == 0 || (nStages & (1u << STAGE_HIGH_SCHOOL)))
            inputs.push_back("高校・高専は");
        if (nStages == 0 || (nStages & (1u << STAGE_VOCATIONAL)))
            inputs.push_back("専門学校は");
        if (nStages == 0 || (nStages & (1u << STAGE_UNIVERSITY)))
            inputs.push_back("大学は");
    }
    if (std::strstr(strKey, "生年月日") || std::strstr(strKey, "誕生日"))
        inputs.push_back("生年月日");
    return inputs;
}

// A header as messages name it: without spaces around it or line breaks.
CString HeaderText(const std::string& strEngine)
{
    std::string strText;
    for (char c : strEngine)
        if (c != '\r' && c != '\n')
            strText += c;
    return TrimSpaces(strText.c_str());
}

CString Joined(const std::vector<CString>& texts, LPCSTR pszSeparator)
{
    CString strJoined;
    for (const CString& strText : texts)
        strJoined += (strJoined.IsEmpty() ? CString() : CString(pszSeparator)) + strText;
    return strJoined;
}

std::string EngineText(const std::string& strText, TextEncoding encoding)
{
    return TextCodec::Convert(encoding, ENGINE_ENCODING, strText);
}

// Whether two columns set the same input, which would leave it to their
// order which one counts. Lists of entries may be split over columns.
bool SetSameInput(const SheetColumn& a, const SheetColumn& b)
{
    if (a.nKind != b.nKind || a.nArgument != b.nArgument || a.nKind == COLUMN_COPIED)
        return false;
    if (a.nKind == COLUMN_RETAKE || a.nKind == COLUMN_REPEAT)
        return a.nArgument != 0;
    return a.nKind != COLUMN_FLAG || a.nArgument != FLAG_BY_LABEL;
}

std::string Utf8Text(LPCSTR pszEngineText)
{
    return TextCodec::Convert(ENGINE_ENCODING, TextEncoding::Utf8, pszEngineText);
}

// A cell as the sheet has it, in UTF-8, on one line and without the spaces
// around it.
std::string Utf8Cell(const std::string& strCell, TextEncoding encoding)
{
    std::string strText = TextCodec::Convert(encoding, TextEncoding::Utf8, strCell);
    std::replace_if(strText.begin(), strText.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    static const std::string_view kSpaces[] = { " ", "\t", "\xE3\x80\x80" };
    std::string_view text = strText;
    for (bool bTrimmed = true; bTrimmed;) {
        bTrimmed = false;
        for (const std::string_view space : kSpaces) {
            for (; text.starts_with(space); bTrimmed = true)
                text.remove_prefix(space.size());
            for (; text.ends_with(space); bTrimmed = true)
                text.remove_suffix(space.size());
        }
    }
    return std::string(text);
}

// A copied column's name that no earlier column and no result column has:
// 年齢 becomes 年齢(入力), a second 備考 備考(2).
std::string UniqueName(std::string strName, const std::vector<std::string>& results, std::vector<std::string>& taken)
{
    const auto isTaken = [&](const std::string& strCandidate) {
        return std::find(taken.begin(), taken.end(), strCandidate) != taken.end();
    };
    if (std::find(results.begin(), results.end(), strName) != results.end())
        strName += Utf8Text("(入力)");
    std::string strUnique = strName;
    for (int n = 2; isTaken(strUnique); ++n)
        strUnique = strName + "(" + std::to_string(n) + ")";
    taken.push_back(strUnique);
    return strUnique;
}

// "3列目" for the column at index 2.
CString NumberedColumn(size_t nColumn)
{
    CString strName;
    strName.Format("%d列目", static_cast<int>(nColumn + 1));
    return strName;
}

bool Decodes(const std::string& strField, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? TextCodec::IsUtf8(strField.data(), strField.size())
                                          : TextCodec::IsCp932(strField.data(), strField.size());
}

// Why a cell cannot be read: a NUL, or bytes of another encoding than the
// sheet's; null when it can. Most cells are plain ASCII, looked at once.
LPCSTR CellProblem(const std::string& strField, TextEncoding encoding)
{
    const auto plain = [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; };
    if (std::all_of(strField.begin(), strField.end(), plain))
        return nullptr;
    if (strField.find('\0') != std::string::npos)
        return "NUL 文字が含まれています";
    return Decodes(strField, encoding) ? nullptr : "文字コードが他の行と違います";
}

bool IsBlankRow(const std::vector<std::string>& fields)
{
    for (const std::string& strField : fields)
        if (!strField.empty())
            return false;
    return true;
}

// Entries of a list column: separated by ';' or spaces.
std::vector<CString> Entries(const CString& strList)
{
    std::vector<CString> entries;
    const char* p = strList.GetString();
    while (*p) {
        const size_t nLength = std::strcspn(p, "; ");
        if (nLength > 0)
            entries.emplace_back(p, static_cast<int>(nLength));
        p += nLength;
        if (*p)
            ++p;
    }
    return entries;
}

} // namespace

CString HeaderKey(const CString& strHeader)
{
    CString strKey;
    const CString strFolded = FoldWidth(strHeader);
    const char* p = strFolded.GetString();
    const int nLength = strFolded.GetLength();
    for (int i = 0; i < nLength;) {
        const int nChar = NarrowText::CharLength(p, i, nLength);
        const CString strChar(p + i, nChar);
        if (strChar != " " && strChar != "\t" && strChar != "\r" && strChar != "\n" && strChar != "　")
            strKey += strChar;
        i += nChar;
    }
    static const LPCSTR kUnits[] = { "(年)", "(年数)", "(回)", "(回数)", "(月)", "(月数)", "(か月)", "(ヵ月)",
                                     "(ヶ月)", "(カ月)", "(ケ月)", "(西暦)", "(和暦)", "(年月)" };
    for (LPCSTR pszUnit : kUnits) {
        const int nUnit = static_cast<int>(std::strlen(pszUnit));
        if (strKey.GetLength() > nUnit && std::strcmp(strKey.GetString() + strKey.GetLength() - nUnit, pszUnit) == 0) {
            strKey = CString(strKey.GetString(), strKey.GetLength() - nUnit);
            break;
        }
    }
    static const LPCSTR kBrackets[][2] = { { "【", "】" }, { "[", "]" }, { "<", ">" }, { "「", "」" },
                                           { "〔", "〕" }, { "(", ")" } };
    for (const auto& brackets : kBrackets) {
        const int nOpen = static_cast<int>(std::strlen(brackets[0]));
        const int nClose = static_cast<int>(std::strlen(brackets[1]));
        const int nKey = strKey.GetLength();
        if (nKey > nOpen + nClose && std::strncmp(strKey.GetString(), brackets[0], nOpen) == 0
            && std::strcmp(strKey.GetString() + nKey - nClose, brackets[1]) == 0)
            return CString(strKey.GetString() + nOpen, nKey - nOpen - nClose);
    }
    return strKey;
}

int CSheetLayout::Read(const std::vector<std::string>& header, TextEncoding encoding, CString& strProblem,
                       bool bResume, size_t nWidth)
{
    m_columns.clear();
    m_copied = CopiedColumns();
    m_nNameColumn = 0;
    if (!NamesBirth(header, encoding))
        return LAYOUT_NO_BIRTH;
    m_copied.encoding = encoding;
    // Excel ends a header with empty names where a row of the sheet once
    // reached further.
    size_t nUsed = header.size();
    while (nUsed > 0 && TrimSpaces(EngineText(header[nUsed - 1], encoding).c_str()).IsEmpty())
        --nUsed;
    std::vector<std::string> taken;
    if (bResume)
        for (LPCSTR pszResult : RESUME_COLUMNS)
            taken.push_back(Utf8Text(pszResult));
    else
        for (LPCSTR pszResult : RESULT_COLUMNS)
            taken.push_back(Utf8Text(pszResult));
    const std::vector<std::string> results = taken;
    for (size_t i = 0; i < nUsed; ++i) {
        m_columns.push_back(Identify(HeaderText(EngineText(header[i], encoding))));
        const CString strKey = HeaderKey(m_columns.back().strName);
        if ((strKey == "氏名" || strKey == "名前") && m_nNameColumn == 0)
            m_nNameColumn = i;
        // Outside the résumé form its columns are copied, never taken for another input.
        const bool bResumeOnly = IsResumeColumn(m_columns.back().nKind) && !bResume;
        if (bResumeOnly)
            m_columns.back().nKind = COLUMN_COPIED;
        const SheetColumn& column = m_columns.back();
        if (column.nKind == COLUMN_COPIED && !bResumeOnly) {
            const std::vector<CString> inputs = LookAlikes(column.strName);
            if (!inputs.empty()) {
                strProblem.Format("列「%s」がどの入力か分かりません(候補: %s)", column.strName.GetString(),
                                  Joined(inputs, ", ").GetString());
                return LAYOUT_LOOKS_LIKE_INPUT;
            }
        }
        for (size_t k = 0; k < i; ++k) {
            if (SetSameInput(m_columns[k], column)) {
                strProblem.Format("列「%s」と列「%s」が同じ入力を指定しています", m_columns[k].strName.GetString(),
                                  column.strName.GetString());
                return LAYOUT_INPUT_TWICE;
            }
        }
        // A name in another encoding is never written as its bytes.
        const std::string strName = Decodes(header[i], encoding)
            ? TextCodec::Convert(encoding, TextEncoding::Utf8, header[i])
            : Utf8Text(NumberedColumn(i));
        m_copied.names.push_back(UniqueName(strName, results, taken));
        m_copied.positions.push_back(i);
    }
    // A memo beside the table: its values are copied under a made-up name.
    m_nMadeUp = nWidth > nUsed ? nWidth - nUsed : 0;
    for (size_t i = nUsed; i < nWidth; ++i) {
        SheetColumn column;
        column.strName.Format("列%d", static_cast<int>(i + 1));
        m_columns.push_back(column);
        m_copied.names.push_back(UniqueName(Utf8Text(column.strName), results, taken));
        m_copied.positions.push_back(i);
    }
    return LAYOUT_FINE;
}

CString CSheetLayout::MadeUpNote() const
{
    if (m_nMadeUp == 0)
        return CString();
    std::vector<CString> names;
    for (size_t i = m_columns.size() - m_nMadeUp; i < m_columns.size(); ++i)
        names.push_back("「" + m_columns[i].strName + "」");
    return "見出しのない列に値があるため、" + Joined(names, "、") + "という名前の列として写します";
}

bool CSheetLayout::NamesBirth(const std::vector<std::string>& header, TextEncoding encoding)
{
    for (const std::string& strName : header)
        if (Identify(HeaderText(EngineText(strName, encoding))).nKind == COLUMN_BIRTH)
            return true;
    return false;
}

CString CSheetLayout::ColumnLine() const
{
    std::vector<CString> used, unused;
    for (const SheetColumn& column : m_columns) {
        if (column.nKind != COLUMN_COPIED)
            used.push_back(InputName(column) + "←" + column.strName);
        else if (!column.strName.IsEmpty())
            unused.push_back(column.strName);
    }
    CString strLine = "列: " + Joined(used, ", ");
    if (!unused.empty())
        strLine += "; 使わない列: " + Joined(unused, ", ");
    return strLine;
}

CString CSheetLayout::DefaultNote(const HistoryRequest& base) const
{
    for (const SheetColumn& column : m_columns)
        if (column.nKind == COLUMN_FINAL)
            return CString();
    CString strNote;
    strNote.Format("最終学歴の列がないため、全員「%s」を%sとして計算します", LEVEL_NAMES[base.nFinalLevel],
                   OUTCOME_NAMES[base.nOutcome]);
    return strNote;
}

CString CSheetLayout::ColumnName(size_t nColumn) const
{
    return nColumn < m_columns.size() ? m_columns[nColumn].strName : NumberedColumn(nColumn);
}

CPersonJob::CPersonJob(const CSheetLayout& layout, const RequestTexts& base, const OutputStyle& style)
    : m_layout(layout), m_base(base), m_writer(style),
      m_bResume(IsResumeFormat(style.format)),
      m_copied(layout.Copied())
{
    const std::vector<SheetColumn>& columns = layout.Columns();
    m_bTodayRead = ReadToday(base.today, m_today, m_strTodayError);
    m_nBirthColumn = columns.size();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].nKind == COLUMN_BIRTH)
            m_nBirthColumn = i;
        else if (columns[i].nKind != COLUMN_COPIED)
            m_restColumns.push_back(i);
    }
    m_restSlots.resize(REST_SLOTS);
}

void CPersonJob::Run(const std::vector<std::string>& fields, long long nRow, const CsvProblem& problem,
                     std::string& strOut, BatchCounts& counts)
{
    if (problem.nKind == CSV_FINE && IsBlankRow(fields))
        return;
    if (problem.nKind == CSV_FINE && IsNoPerson(fields)) {
        ++counts.nNotPersons;
        const auto first = std::find_if(fields.begin(), fields.end(), [](const std::string& strField) {
            return !TrimSpaces(strField.c_str()).IsEmpty();
        });
        List(nRow, first != fields.end() ? *first : std::string(), Utf8Text("人でない行(生年月日も入力の値もありません)"),
             counts);
        return;
    }
    ++counts.nRead;
    HistoryRequest request;
    CString strDates;
    bool bDone = CheckRecord(fields, problem) && ReadRow(fields, request) && Calculate(request, m_history, m_result);
    if (!bDone && m_strError.empty())
        m_strError = m_result.strMessage;
    if (bDone && m_bResume && !CheckResumeDates(m_result, m_writer.Resume(), strDates)) {
        bDone = false;
        m_strError = strDates.GetString();
    }
    if (bDone && m_bResume) {
        m_unusedNames.clear();
        UnusedSchoolNames(m_result, m_writer.Resume(), m_unusedNames);
        counts.nUnusedNames += static_cast<long long>(m_unusedNames.size());
    }
    ++(bDone ? counts.nPersons : counts.nErrors);
    std::string strError;
    if (!bDone) {
        strError = OutputError(fields);
        const size_t nName = m_layout.NameColumn();
        List(nRow, nName < fields.size() && !m_bBlanked ? fields[nName] : std::string(), strError, counts);
    }
    counts.nLines += m_writer.AppendPerson(nRow, m_copied, m_bBlanked ? m_blanked : fields,
                                           bDone ? &m_result : nullptr, strError, strOut);
    counts.nReplaced += m_writer.TakeReplaced();
}

// A row that is no person: a total or a note, with no birth date and no
// value in any input column. With a birth date on the command line every
// row is a person.
bool CPersonJob::IsNoPerson(const std::vector<std::string>& fields) const
{
    if (!m_base.birth.strValue.IsEmpty())
        return false;
    const std::vector<SheetColumn>& columns = m_layout.Columns();
    for (size_t i = 0; i < columns.size() && i < fields.size(); ++i)
        if (columns[i].nKind != COLUMN_COPIED && !TrimSpaces(fields[i].c_str()).IsEmpty())
            return false;
    return true;
}

// The error in UTF-8, quoting each cell as the sheet has it: a cell's engine
// text has lost what the engine's encoding lacks (✓, –), and the clerk must
// find the value the error names.
std::string CPersonJob::OutputError(const std::vector<std::string>& fields) const
{
    std::string strError = Utf8Text(m_strError.c_str());
    if (m_copied.encoding == ENGINE_ENCODING)
        return strError;
    const auto marks = [](const std::string& strText) { return std::count(strText.begin(), strText.end(), '?'); };
    for (size_t i = 0; i < fields.size() && i < m_layout.Columns().size(); ++i) {
        const std::string strEngine = EngineText(fields[i], m_copied.encoding);
        if (marks(strEngine) == marks(fields[i]))
            continue;
        // Values are quoted as they are, or without the spaces around them.
        const std::string strLost[] = { Utf8Text(("「" + strEngine + "」").c_str()),
                                        Utf8Text("「" + TrimSpaces(strEngine.c_str()) + "」") };
        const std::string strKept[] = {
            Utf8Text("「") + TextCodec::Convert(m_copied.encoding, TextEncoding::Utf8, fields[i]) + Utf8Text("」"),
            Utf8Text("「") + Utf8Cell(fields[i], m_copied.encoding) + Utf8Text("」")
        };
        for (int k = 0; k < 2; ++k) {
            const size_t nAt = strError.find(strLost[k]);
            if (nAt != std::string::npos) {
                strError.replace(nAt, strLost[k].size(), strKept[k]);
                break;
            }
        }
    }
    return strError;
}

// A row the clerk should look at, for standard error: its number, the cell
// that names it and why.
void CPersonJob::List(long long nRow, const std::string& strCell, const std::string& strReason, BatchCounts& counts)
{
    if (counts.listed.size() >= BatchCounts::MAX_LISTED)
        return;
    CString strLine;
    strLine.Format("%lld行目", nRow);
    std::string strListed = Utf8Text(strLine);
    const std::string strName = Utf8Cell(strCell, m_copied.encoding);
    if (!strName.empty())
        strListed += " " + strName;
    counts.listed.push_back(strListed + ": " + strReason);
}

// A cell that cannot be written as it is, emptied in the record's output.
void CPersonJob::Blank(const std::vector<std::string>& fields, size_t nField)
{
    if (!m_bBlanked) {
        m_blanked = fields;
        m_bBlanked = true;
    }
    m_blanked[nField].clear();
}

// What makes a record unusable before its values are read: the reader's
// problem, columns that do not match the header, a NUL or bytes of another
// encoding in a cell. Such cells are emptied, so the output never carries
// them; the first problem is the one reported.
bool CPersonJob::CheckRecord(const std::vector<std::string>& fields, const CsvProblem& problem)
{
    m_strError.clear();
    m_bBlanked = false;
    CString strError;
    switch (problem.nKind) {
    case CSV_UNCLOSED_QUOTE:
        strError.Format("%s: 引用符が閉じていません", m_layout.ColumnName(problem.nField).GetString());
        break;
    case CSV_TOO_MANY_FIELDS:
        strError.Format("列が%d個を超えています", static_cast<int>(CCsvReader::MAX_FIELDS));
        break;
    case CSV_FIELD_TOO_LONG:
        strError.Format("%s: 値が1 MiBを超えています", m_layout.ColumnName(problem.nField).GetString());
        Blank(fields, problem.nField);
        break;
    }
    const size_t nColumns = m_layout.Columns().size();
    for (size_t i = nColumns; i < fields.size() && strError.IsEmpty(); ++i)
        if (!fields[i].empty())
            strError.Format("%s: 見出しのない列に値があります", m_layout.ColumnName(i).GetString());
    const size_t nNamed = m_layout.NamedCount(); // a row may stop short of a memo beside the table
    if (strError.IsEmpty() && fields.size() < nNamed)
        strError.Format("列の数が%d個です(見出しは%d個)", static_cast<int>(fields.size()), static_cast<int>(nNamed));
    for (size_t i = 0; i < fields.size(); ++i) {
        const LPCSTR pszReason = CellProblem(fields[i], m_copied.encoding);
        if (!pszReason)
            continue;
        Blank(fields, i);
        if (strError.IsEmpty())
            strError.Format("%s: %s", m_layout.ColumnName(i).GetString(), pszReason);
    }
    m_strError = strError.GetString();
    return strError.IsEmpty();
}

// A column's value in engine text. Sheets repeat their values (大学, 卒業),
// so each column remembers its last conversion.
const std::string& CPersonJob::EngineValue(size_t nColumn, const std::string& strField, TextEncoding encoding)
{
    if (m_lastValues.size() <= nColumn)
        m_lastValues.resize(nColumn + 1);
    LastValue& last = m_lastValues[nColumn];
    if (last.strField != strField || last.encoding != encoding) {
        last.strField = strField;
        last.encoding = encoding;
        last.strValue.clear();
        TextCodec::Append(encoding, ENGINE_ENCODING, strField.data(), strField.size(), last.strValue);
    }
    return last.strValue;
}

// The résumé form's settings of the row, for its writer.
bool CPersonJob::ReadResume(CString& strError)
{
    ResumeSettings resume;
    if (!BuildResumeSettings(m_texts, resume, strError))
        return false;
    m_writer.SetResume(resume);
    return true;
}

// The text a column of a single value sets; null for the others.
NamedText* CPersonJob::SingleText(int nKind)
{
    switch (nKind) {
    case COLUMN_FINAL:
        return &m_texts.finalLevel;
    case COLUMN_OUTCOME:
        return &m_texts.outcome;
    case COLUMN_HIGH_SCHOOL:
        return &m_texts.highSchoolCourse;
    case COLUMN_VOCATIONAL:
        return &m_texts.vocationalCourse;
    case COLUMN_UNIVERSITY:
        return &m_texts.universityCourse;
    case COLUMN_PATH:
        return &m_texts.path;
    case COLUMN_LEFT:
        return &m_texts.left;
    case COLUMN_REASON:
        return &m_texts.reason;
    default:
        return nullptr;
    }
}

// The row's values as texts, the command line's standing in for empty cells.
void CPersonJob::ReadTexts(const std::vector<std::string>& fields)
{
    const TextEncoding encoding = m_copied.encoding;
    const std::vector<SheetColumn>& columns = m_layout.Columns();
    m_texts = m_base;
    m_texts.birth = BirthText(fields);
    for (size_t i = 0; i < columns.size(); ++i) {
        const SheetColumn& column = columns[i];
        if (column.nKind == COLUMN_COPIED || column.nKind == COLUMN_BIRTH)
            continue;
        const std::string& strValue = EngineValue(i, fields[i], encoding);
        // An empty cell leaves the command line's value.
        if (strValue.empty() && column.nKind != COLUMN_FLAG && column.nKind != COLUMN_RETAKE
            && column.nKind != COLUMN_REPEAT && column.nKind != COLUMN_LEAVE)
            continue;
        const CString strText(strValue.c_str(), static_cast<int>(strValue.size()));
        if (NamedText* pText = SingleText(column.nKind)) {
            pText->strName = column.strName;
            pText->strValue = strText;
            continue;
        }
        switch (column.nKind) {
        case COLUMN_RETAKE:
        case COLUMN_REPEAT:
        case COLUMN_LEAVE: {
            const int nCount = column.nKind == COLUMN_RETAKE   ? COUNT_RETAKE
                               : column.nKind == COLUMN_REPEAT ? COUNT_REPEAT
                                                               : COUNT_LEAVE;
            std::vector<CountText>& counts = m_texts.counts[nCount];
            if (column.nArgument != 0) {
                if (!strValue.empty())
                    counts.push_back({ column.strName, column.nArgument, strText });
            } else {
                for (const CString& strEntry : Entries(strText))
                    counts.push_back({ column.strName, 0, strEntry });
            }
            break;
        }
        case COLUMN_FLAG:
            if (column.nArgument != FLAG_BY_LABEL) {
                if (!strValue.empty())
                    m_texts.flags.push_back({ column.strName, column.nArgument, strText });
            } else {
                for (const CString& strEntry : Entries(strText))
                    m_texts.flags.push_back({ column.strName, FLAG_BY_LABEL, strEntry });
            }
            break;
        case COLUMN_SCHOOL:
            m_texts.schools.push_back({ column.strName, CString(SCHOOL_LEVEL_NAMES[column.nArgument - 1]) + "="
                                                            + strText });
            break;
        case COLUMN_LEAVE_START:
            m_texts.leaveStarts.push_back({ column.strName, column.nArgument, strText });
            break;
        case COLUMN_LEAVE_REASON:
            m_texts.leaveReasons.push_back({ column.strName, column.nArgument, strText });
            break;
        case COLUMN_ADDED_ROWS:
            // Rows hold spaces: only ';' separates them.
            for (const char* p = strText.GetString(); *p;) {
                const size_t nLength = std::strcspn(p, ";");
                if (!TrimSpaces(CString(p, static_cast<int>(nLength))).IsEmpty())
                    m_texts.rows.push_back({ column.strName, CString(p, static_cast<int>(nLength)) });
                p += nLength + (p[nLength] ? 1 : 0);
            }
            break;
        }
    }
}

// The birth date's text: its cell, or the command line's when the cell is
// empty; without either, the message names the column.
NamedText CPersonJob::BirthText(const std::vector<std::string>& fields)
{
    if (m_nBirthColumn == m_layout.Columns().size())
        return m_base.birth;
    const SheetColumn& column = m_layout.Columns()[m_nBirthColumn];
    const std::string& strValue = EngineValue(m_nBirthColumn, fields[m_nBirthColumn], m_copied.encoding);
    if (!strValue.empty())
        return { column.strName, CString(strValue.c_str(), static_cast<int>(strValue.size())) };
    NamedText birth = m_base.birth;
    if (birth.strValue.IsEmpty())
        birth.strName = column.strName;
    return birth;
}

// All of the request but the birth date, for the row's values. Sheets repeat
// their levels, outcomes and counts from row to row, so each set of values
// is read once; the memory is bounded by starting afresh when it is full.
const CPersonJob::RestOfRow& CPersonJob::ReadRest(const std::vector<std::string>& fields)
{
    // FNV-1a over the cells, each ended by NUL as in the key.
    uint64_t nHash = 14695981039346656037u;
    for (size_t nColumn : m_restColumns) {
        for (char c : fields[nColumn])
            nHash = (nHash ^ static_cast<unsigned char>(c)) * 1099511628211u;
        nHash *= 1099511628211u;
    }
    const uint64_t nTag = nHash & ~uint64_t(0xFFFFFFFF);
    size_t nSlot = static_cast<size_t>(nHash) % REST_SLOTS;
    for (; m_restSlots[nSlot] != 0; nSlot = (nSlot + 1) % REST_SLOTS) {
        const RestOfRow& rest = m_rests[(m_restSlots[nSlot] & 0xFFFFFFFF) - 1];
        if ((m_restSlots[nSlot] & ~uint64_t(0xFFFFFFFF)) == nTag && IsKeyOf(rest, fields))
            return rest;
    }
    if (m_rests.size() == MAX_RESTS) {
        m_rests.clear();
        std::fill(m_restSlots.begin(), m_restSlots.end(), 0);
        nSlot = static_cast<size_t>(nHash) % REST_SLOTS;
    }
    RestOfRow& rest = m_rests.emplace_back();
    for (size_t nColumn : m_restColumns) {
        rest.strKey += fields[nColumn];
        rest.strKey += '\0'; // no cell that is read holds one
    }
    ReadTexts(fields);
    rest.bRead = BuildRest(m_texts, rest.request, rest.strError);
    m_restSlots[nSlot] = nTag | m_rests.size();
    return rest;
}

bool CPersonJob::IsKeyOf(const RestOfRow& rest, const std::vector<std::string>& fields) const
{
    const std::string& strKey = rest.strKey;
    size_t nAt = 0;
    for (size_t nColumn : m_restColumns) {
        const std::string& strField = fields[nColumn];
        if (strKey.size() - nAt <= strField.size() || strKey[nAt + strField.size()] != '\0'
            || strKey.compare(nAt, strField.size(), strField) != 0)
            return false;
        nAt += strField.size() + 1;
    }
    return nAt == strKey.size();
}

bool CPersonJob::ReadRow(const std::vector<std::string>& fields, HistoryRequest& request)
{
    CString strError;
    bool bRead = false;
    if (m_bResume) {
        CalendarDay today;
        ReadTexts(fields);
        bRead = BuildRequest(m_texts, request, today, strError) && ReadResume(strError);
    } else if (!m_bTodayRead) {
        strError = m_strTodayError;
    } else {
        const RestOfRow& rest = ReadRest(fields);
        request = rest.request;
        bRead = ReadBirth(BirthText(fields), m_today, request, strError);
        if (bRead && !rest.bRead) {
            strError = rest.strError;
            bRead = false;
        }
    }
    if (!bRead)
        m_strError = strError.GetString();
    return bRead;
}
