#include "ResumeForm.h"

#include <cstring>

const LPCSTR RESUME_CALENDAR_NAMES[RESUME_CALENDAR_COUNT] = { "西暦", "和暦" };
const LPCSTR RESUME_FROM_NAMES[RESUME_FROM_COUNT] = { "小学校", "中学校卒業", "高校", "最終学歴" };
const LPCSTR SCHOOL_LEVEL_NAMES[STAGE_COUNT] = { "小学校", "中学校", "高校", "短大",
                                                 "専門学校", "大学", "修士課程", "博士課程" };
const LPCSTR SCHOOL_COLUMNS[STAGE_COUNT] = { "小学校名", "中学校名", "高校名", "短大名",
                                             "専門学校名", "大学名", "修士課程名", "博士課程名" };
const char RESUME_HEADING[] = "学歴";

namespace {

const char kSeparator[] = "　"; // between a school's name and what happened there

bool IsLeaving(const HistoryLine& line)
{
    return line.nEvent == EVENT_GRADUATION || line.nEvent == EVENT_COMPLETION;
}

// A graduation lies ahead until its month is over: in the month itself the
// day is not known, and a résumé written then still says 見込み.
bool IsAhead(const HistoryLine& line, const CalendarDay& today)
{
    return line.nYear > today.nYear || (line.nYear == today.nYear && line.nMonth >= today.nMonth);
}

bool IsEntry(const HistoryLine& line)
{
    return line.nEvent == EVENT_ENTRY || line.nEvent == EVENT_TRANSFER_ENTRY;
}

// The doctoral course entered after the master's: the same graduate school
// going on, not a school of its own.
bool IsContinued(const std::vector<HistoryLine>& lines, size_t nLine)
{
    if (lines[nLine].nStage != STAGE_DOCTOR || !IsEntry(lines[nLine]))
        return false;
    for (size_t i = 0; i < nLine; ++i)
        if (lines[i].nStage == STAGE_MASTER)
            return true;
    return false;
}

// The last school's entry.
size_t LastSchoolStart(const std::vector<HistoryLine>& lines, size_t nEnd)
{
    size_t nStart = 0;
    for (size_t i = 0; i < nEnd; ++i)
        if (IsEntry(lines[i]) && !IsContinued(lines, i))
            nStart = i;
    return nStart;
}

// The first line the column shows of those before nEnd. A start beyond them
// falls back to the last school, so that no column is left empty.
size_t FirstLine(const std::vector<HistoryLine>& lines, size_t nEnd, int nFrom)
{
    for (size_t i = 0; i < nEnd; ++i) {
        const HistoryLine& line = lines[i];
        switch (nFrom) {
        case RESUME_FROM_ELEMENTARY:
            return 0;
        case RESUME_FROM_JUNIOR_HIGH_EXIT:
            if (line.nStage > STAGE_JUNIOR_HIGH || (line.nStage == STAGE_JUNIOR_HIGH && !IsEntry(line)))
                return i;
            break;
        case RESUME_FROM_HIGH_SCHOOL:
            if (line.nStage >= STAGE_HIGH_SCHOOL)
                return i;
            break;
        }
    }
    return LastSchoolStart(lines, nEnd);
}

// The end of what is written: the first graduation still ahead is the last
// line, as nothing is known after it.
size_t EndLine(const std::vector<HistoryLine>& lines, const CalendarDay& today)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (IsLeaving(lines[i]) && IsAhead(lines[i], today))
            return i + 1;
    return lines.size();
}

CString YearText(const HistoryLine& line, int nCalendar)
{
    CString strYear;
    if (nCalendar == RESUME_CALENDAR_WESTERN)
        strYear.Format("%d", line.nYear);
    else if (line.nEraYear == 1)
        strYear.Format("%s元", line.pszEra);
    else
        strYear.Format("%s%d", line.pszEra, line.nEraYear);
    return strYear;
}

// What happened at a named school, as a résumé words it.
CString NamedEvent(const HistoryLine& line, bool bContinued)
{
    switch (line.nEvent) {
    case EVENT_ENTRY:
        return bContinued ? "進学" : "入学";
    case EVENT_TRANSFER_ENTRY: {
        // 大学3年編入: the year of the course entered.
        const char* p = line.strEvent.GetString();
        while (*p && (*p < '0' || *p > '9'))
            ++p;
        CString strText;
        strText.Format("%d年次編入学", *p ? *p - '0' : 1);
        return strText;
    }
    case EVENT_GRADUATION:
        return "卒業";
    case EVENT_COMPLETION:
        return "修了";
    case EVENT_DROPOUT:
        return "中途退学";
    case EVENT_STRUCK_OFF:
        return "除籍";
    }
    return line.strEvent; // 高等教育課程修了 says it all
}

CString EventText(const std::vector<HistoryLine>& lines, size_t nLine, const ResumeSettings& settings, bool bAhead)
{
    const HistoryLine& line = lines[nLine];
    const bool bNamed = line.nStage >= 1 && line.nStage <= STAGE_COUNT
                     && !settings.strSchools[line.nStage - 1].IsEmpty();
    CString strText = bNamed ? settings.strSchools[line.nStage - 1] + kSeparator
                                   + NamedEvent(line, IsContinued(lines, nLine))
                             : line.strEvent;
    if (bAhead)
        strText += "見込み";
    return strText;
}

// A name goes into tab-separated rows and single lines: no control
// characters, and no spaces around it.
CString CleanName(const CString& strName)
{
    std::string strClean;
    for (const char* p = strName.GetString(); *p; ++p)
        strClean += static_cast<unsigned char>(*p) < 0x20 ? ' ' : *p;
    const size_t nBegin = strClean.find_first_not_of(' ');
    if (nBegin == std::string::npos)
        return CString();
    strClean = strClean.substr(nBegin, strClean.find_last_not_of(' ') - nBegin + 1);
    return strClean.c_str();
}

bool ReadListChoice(const NamedText& text, const LPCSTR* pNames, int nCount, int& nChoice, CString& strError)
{
    const CString strValue = CleanName(text.strValue);
    if (strValue.IsEmpty())
        return true;
    for (int i = 0; i < nCount; ++i) {
        if (strValue == pNames[i]) {
            nChoice = i;
            return true;
        }
    }
    strError.Format("%s「%s」: 一覧にありません", text.strName.GetString(), text.strValue.GetString());
    return false;
}

} // namespace

void MakeResumeRows(const std::vector<HistoryLine>& lines, const CalendarDay& today, const ResumeSettings& settings,
                    std::vector<ResumeRow>& rows)
{
    rows.clear();
    if (settings.bHeading)
        rows.push_back({ CString(), CString(), RESUME_HEADING });
    const size_t nEnd = EndLine(lines, today);
    for (size_t i = FirstLine(lines, nEnd, settings.nFrom); i < nEnd; ++i) {
        const HistoryLine& line = lines[i];
        ResumeRow row;
        row.strYear = YearText(line, settings.nCalendar);
        if (line.nMonth != 0)
            row.strMonth.Format("%d", line.nMonth);
        row.strText = EventText(lines, i, settings, IsLeaving(line) && IsAhead(line, today));
        rows.push_back(row);
    }
}

int FindSchoolLevel(const CString& strText)
{
    for (int n = 1; n <= STAGE_COUNT; ++n)
        if (strText == SCHOOL_LEVEL_NAMES[n - 1])
            return n;
    return FindLevel(strText);
}

bool BuildResumeSettings(const RequestTexts& texts, ResumeSettings& settings, CString& strError)
{
    settings.bHeading = texts.bHeading;
    if (!ReadListChoice(texts.calendar, RESUME_CALENDAR_NAMES, RESUME_CALENDAR_COUNT, settings.nCalendar, strError)
        || !ReadListChoice(texts.from, RESUME_FROM_NAMES, RESUME_FROM_COUNT, settings.nFrom, strError))
        return false;
    for (const NamedText& school : texts.schools) {
        const char* pValue = school.strValue.GetString();
        const char* pEquals = std::strchr(pValue, '=');
        const int nStage = pEquals ? FindSchoolLevel(CleanName(CString(pValue, static_cast<int>(pEquals - pValue))))
                                   : 0;
        if (nStage == 0) {
            strError.Format("%s「%s」: 「学校の段階=学校名」(例: 高校=東京都立○○高等学校)ではありません",
                            school.strName.GetString(), school.strValue.GetString());
            return false;
        }
        settings.strSchools[nStage - 1] = CleanName(pEquals + 1);
    }
    return true;
}
