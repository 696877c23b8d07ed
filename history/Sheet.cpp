#include "Sheet.h"

#include <cstring>

namespace {

struct NamedColumn
{
    LPCSTR pszName;
    int nKind;
};

// The command line's option names name columns as well.
const NamedColumn kNamedColumns[] = {
    { "生年月日", COLUMN_BIRTH },   { "birth", COLUMN_BIRTH },
    { "最終学歴", COLUMN_FINAL },   { "final", COLUMN_FINAL },
    { "状態", COLUMN_OUTCOME },     { "outcome", COLUMN_OUTCOME },
    { "高校・高専は", COLUMN_HIGH_SCHOOL }, { "high-school", COLUMN_HIGH_SCHOOL },
    { "専門学校は", COLUMN_VOCATIONAL },    { "vocational", COLUMN_VOCATIONAL },
    { "大学は", COLUMN_UNIVERSITY },        { "university", COLUMN_UNIVERSITY },
    { "進学・編入", COLUMN_PATH },  { "path", COLUMN_PATH },
    { "retake", COLUMN_RETAKE },    { "repeat", COLUMN_REPEAT },
    { "leave", COLUMN_LEAVE },
    { "option", COLUMN_FLAG },
};

SheetColumn Identify(const CString& strName)
{
    SheetColumn column;
    column.strName = strName;
    CString strBare = strName;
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
        if (strName == RETAKE_LABELS[n - 1] || strName == REPEAT_LABELS[n - 1]) {
            column.nKind = strName == RETAKE_LABELS[n - 1] ? COLUMN_RETAKE : COLUMN_REPEAT;
            column.nArgument = n;
            return column;
        }
    }
    for (int i = 0; i < LEAVE_STAGE_COUNT; ++i) {
        if (strName == LEAVE_LABELS[i]) {
            column.nKind = COLUMN_LEAVE;
            column.nArgument = FIRST_LEAVE_STAGE + i;
            return column;
        }
    }
    const int nOption = FindChoice(OPTION_LABELS, OPTION_COUNT, strName);
    if (nOption >= 0 || strName == SHOW_AGE_LABEL || strBare.CompareNoCase("ages") == 0) {
        column.nKind = COLUMN_FLAG;
        column.nArgument = nOption >= 0 ? nOption : FLAG_SHOW_AGE;
    }
    return column;
}

std::string EngineText(const std::string& strText, TextEncoding encoding)
{
    return TextCodec::Convert(encoding, TextEncoding::Cp932, strText);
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

bool CSheetLayout::Read(const std::vector<std::string>& header, TextEncoding encoding)
{
    m_columns.clear();
    m_copied = CopiedColumns();
    m_copied.encoding = encoding;
    bool bBirth = false;
    for (size_t i = 0; i < header.size(); ++i) {
        std::string strName = EngineText(header[i], encoding);
        while (!strName.empty() && strName.back() == ' ')
            strName.pop_back();
        while (!strName.empty() && strName.front() == ' ')
            strName.erase(0, 1);
        m_columns.push_back(Identify(strName.c_str()));
        if (m_columns.back().nKind == COLUMN_COPIED) {
            m_copied.names.push_back(header[i]);
            m_copied.positions.push_back(i);
        }
        bBirth = bBirth || m_columns.back().nKind == COLUMN_BIRTH;
    }
    return bBirth;
}

CPersonJob::CPersonJob(const CSheetLayout& layout, const RequestTexts& base, const OutputStyle& style)
    : m_layout(layout), m_base(base), m_writer(style), m_copied(layout.Copied())
{
}

void CPersonJob::Run(const std::vector<std::string>& fields, long long nRow, TextEncoding encoding,
                     std::string& strOut, BatchCounts& counts)
{
    if (IsBlankRow(fields))
        return;
    m_copied.encoding = encoding;
    ++counts.nPersons;
    HistoryRequest request;
    const bool bDone = ReadRow(fields, encoding, request) && Calculate(request, m_history, m_result);
    if (!bDone && m_strError.empty())
        m_strError = m_result.strMessage;
    if (!bDone)
        ++counts.nErrors;
    counts.nLines += m_writer.AppendPerson(nRow, m_copied, fields, bDone ? &m_result : nullptr, m_strError, strOut);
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
        TextCodec::Append(encoding, TextEncoding::Cp932, strField.data(), strField.size(), last.strValue);
    }
    return last.strValue;
}

bool CPersonJob::ReadRow(const std::vector<std::string>& fields, TextEncoding encoding, HistoryRequest& request)
{
    m_strError.clear();
    const std::vector<SheetColumn>& columns = m_layout.Columns();
    if (fields.size() != columns.size()) {
        CString strError;
        strError.Format("列の数が%d個です(見出しは%d個)", static_cast<int>(fields.size()),
                        static_cast<int>(columns.size()));
        m_strError = strError.GetString();
        return false;
    }
    m_texts = m_base;
    for (size_t i = 0; i < columns.size(); ++i) {
        const SheetColumn& column = columns[i];
        if (column.nKind == COLUMN_COPIED)
            continue;
        const std::string& strValue = EngineValue(i, fields[i], encoding);
        const NamedText text = { column.strName, strValue.c_str() };
        // An empty cell leaves the command line's value.
        if (strValue.empty() && column.nKind != COLUMN_FLAG && column.nKind != COLUMN_RETAKE
            && column.nKind != COLUMN_REPEAT && column.nKind != COLUMN_LEAVE)
            continue;
        switch (column.nKind) {
        case COLUMN_BIRTH:
            m_texts.birth = text;
            break;
        case COLUMN_FINAL:
            m_texts.finalLevel = text;
            break;
        case COLUMN_OUTCOME:
            m_texts.outcome = text;
            break;
        case COLUMN_HIGH_SCHOOL:
            m_texts.highSchoolCourse = text;
            break;
        case COLUMN_VOCATIONAL:
            m_texts.vocationalCourse = text;
            break;
        case COLUMN_UNIVERSITY:
            m_texts.universityCourse = text;
            break;
        case COLUMN_PATH:
            m_texts.path = text;
            break;
        case COLUMN_RETAKE:
        case COLUMN_REPEAT:
        case COLUMN_LEAVE: {
            const int nCount = column.nKind == COLUMN_RETAKE   ? COUNT_RETAKE
                               : column.nKind == COLUMN_REPEAT ? COUNT_REPEAT
                                                               : COUNT_LEAVE;
            std::vector<CountText>& counts = m_texts.counts[nCount];
            if (column.nArgument != 0) {
                if (!strValue.empty())
                    counts.push_back({ text.strName, column.nArgument, text.strValue });
            } else {
                for (const CString& strEntry : Entries(text.strValue))
                    counts.push_back({ text.strName, 0, strEntry });
            }
            break;
        }
        case COLUMN_FLAG:
            if (column.nArgument != FLAG_BY_LABEL) {
                if (!strValue.empty())
                    m_texts.flags.push_back({ text.strName, column.nArgument, text.strValue });
            } else {
                for (const CString& strEntry : Entries(text.strValue))
                    m_texts.flags.push_back({ text.strName, FLAG_BY_LABEL, strEntry });
            }
            break;
        }
    }
    CalendarDay today;
    CString strError;
    if (!BuildRequest(m_texts, request, today, strError)) {
        m_strError = strError.GetString();
        return false;
    }
    return true;
}
