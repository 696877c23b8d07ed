#include "ResumeForm.h"

#include "HistoryLines.h"

#include <algorithm>
#include <cstring>

const LPCSTR RESUME_CALENDAR_NAMES[RESUME_CALENDAR_COUNT] = { "西暦", "和暦" };
const LPCSTR RESUME_FROM_NAMES[RESUME_FROM_COUNT] = { "小学校から",   "中学校卒業から",       "高校入学から",
                                                      "高校卒業から", "最終学歴の一つ前から", "最終学歴から" };
const LPCSTR SCHOOL_LEVEL_NAMES[SCHOOL_LEVEL_COUNT] = { "小学校", "中学校",   "高校",     "短大",    "専門学校",
                                                        "大学",   "修士課程", "博士課程", "高専" };
const LPCSTR SCHOOL_COLUMNS[SCHOOL_LEVEL_COUNT] = { "小学校名",   "中学校名",   "高校名",
                                                    "短大名",     "専門学校名", "大学名",
                                                    "修士課程名", "博士課程名", "高専名" };
const char RESUME_HEADING[] = "学歴";

namespace {

const char kSeparator[] = "　"; // between a school's name and what happened there

// An unnamed school's kind, in full as a résumé writes it.
const LPCSTR kSchoolKinds[SCHOOL_LEVEL_COUNT] = { "小学校",           "中学校",           "高等学校",
                                                  "短期大学",         "専門学校",         "大学",
                                                  "大学院　修士課程", "大学院　博士課程", "高等専門学校" };

// The starts by name: the short names stored pages and scripts used before
// keep their meaning.
const struct
{
    LPCSTR pszName;
    int nFrom;
} kFromNames[] = {
    { "小学校", RESUME_FROM_ELEMENTARY },
    { "中学校卒業", RESUME_FROM_JUNIOR_HIGH_EXIT },
    { "高校", RESUME_FROM_HIGH_SCHOOL },
    { "最終学歴", RESUME_FROM_LAST_SCHOOL },
};

// A technical college's drop-out writes the last year completed once three
// are, never the fifth, which would be graduation; its 専攻科 lasts two years.
const int kFirstGradeWritten = 3;
const int kLastGradeWritten = 4;
const int kAdvancedCourseYears = 2;

// What a row is, for where the column starts and what it ends with.
enum {
    ENTRY_START,     // a school entered
    ENTRY_CONTINUED, // a course entered at the same school (進学, 専攻科)
    ENTRY_LEAVING,   // a graduation or completion, 見込み while ahead
    ENTRY_FULL_TERM, // the doctoral course left at its end; nothing while ahead
    ENTRY_OTHER,     // a withdrawal, a year completed
    ENTRY_ADDED      // a leave, a return, a row the person adds
};

// A row before it is written.
struct Entry
{
    int nYear;
    int nMonth; // 0: the year alone
    LPCSTR pszEra;
    int nEraYear;
    int nStage;       // 0 for a row the person adds
    int nSchool;      // SCHOOL_* index; -1 for a row the person adds
    LPCSTR pszPart;   // 専攻科 after the school's name, or null
    CString strEvent; // the whole text of a row the person adds
    int nKind;
};

bool IsAhead(int nYear, int nMonth, const CalendarDay& today)
{
    return nYear > today.nYear || (nYear == today.nYear && nMonth >= today.nMonth);
}

// The era of a month, the first year of Reiwa from May 2019.
HistoryLines::EraYear EraOfMonth(int nYear, int nMonth)
{
    if (nYear == 2019 && nMonth >= 5)
        return { HistoryLines::EraOf(2020, 1).pszName, 1 };
    return HistoryLines::EraOf(nYear, nMonth);
}

// The school itself, without its faculty or course: the name up to its
// first space.
CString SchoolPart(const CString& strName)
{
    const char* p = strName.GetString();
    const char* pSpace = std::strstr(p, kSeparator);
    const char* pNarrow = std::strchr(p, ' ');
    if (!pSpace || (pNarrow && pNarrow < pSpace))
        pSpace = pNarrow;
    return pSpace ? CString(p, static_cast<int>(pSpace - p)) : strName;
}

// A stage's end as a completed course would have it.
void CourseEnd(const StageData& stage, int& nYear, int& nMonth)
{
    nYear = stage.nEntryYear + stage.nMonths / 12 + stage.nRepeatYears;
    nMonth = stage.nMonths % 12 + stage.nEntryMonth - 1;
    if (nMonth > 12) {
        nMonth -= 12;
        ++nYear;
    }
}

// The calendar year of a month within the n-th school year of a stage: a
// month before the entry month falls in the next calendar year.
int YearOfLeaving(const StageData& stage, int nMonth)
{
    return stage.nEntryYear + stage.nLeaveYear - 1 + (nMonth < stage.nEntryMonth ? 1 : 0);
}

// The text a reason is written with, without the particle the person may
// have typed already.
CString Reasoned(const CString& strReason, LPCSTR pszParticle, LPCSTR pszEvent)
{
    if (strReason.IsEmpty())
        return pszEvent;
    std::string strText = strReason.GetString();
    for (LPCSTR pszTyped : { "により", "のため" }) {
        const size_t nLength = std::strlen(pszTyped);
        if (strText.size() > nLength && strText.compare(strText.size() - nLength, nLength, pszTyped) == 0)
            strText.resize(strText.size() - nLength);
    }
    return CString(strText.c_str()) + pszParticle + pszEvent;
}

// The rows of a calculation, from its lines and stages, in the order they
// happened.
class CResumeEntries
{
public:
    CResumeEntries(const CalculationResult& result, const ResumeSettings& settings)
        : m_result(result), m_settings(settings)
    {
    }

    void Make(std::vector<Entry>& entries);
    int SchoolOf(int nStage) const
    {
        return nStage == STAGE_HIGH_SCHOOL && m_result.bTechnicalCollege ? SCHOOL_TECHNICAL_COLLEGE : nStage - 1;
    }

private:
    void Add(int nYear, int nMonth, int nStage, const CString& strEvent, int nKind, LPCSTR pszPart = nullptr);
    void AddLine(const HistoryLine& line, LPCSTR pszEvent, int nKind);
    void AddDoctoralEntry(const HistoryLine* pLine = nullptr);
    void AddAdvancedCourseEntry(int nMainYears);
    void AddCompletion(const HistoryLine& line);
    void AddWithdrawal(const HistoryLine& line);
    bool IsContinuedDoctorate() const;

    const CalculationResult& m_result;
    const ResumeSettings& m_settings;
    std::vector<Entry>* m_pEntries = nullptr;
    bool m_bDoctoralEntry = false;
};

void CResumeEntries::Add(int nYear, int nMonth, int nStage, const CString& strEvent, int nKind, LPCSTR pszPart)
{
    const HistoryLines::EraYear era = EraOfMonth(nYear, nMonth);
    m_pEntries->push_back({ nYear, nMonth, era.pszName, era.nYear, nStage, SchoolOf(nStage), pszPart, strEvent, nKind });
}

// A row of the history's own line keeps the line's date and era.
void CResumeEntries::AddLine(const HistoryLine& line, LPCSTR pszEvent, int nKind)
{
    m_pEntries->push_back({ line.nYear, line.nMonth, line.pszEra, line.nEraYear, line.nStage, SchoolOf(line.nStage),
                            nullptr, pszEvent, nKind });
}

// The doctoral course after the master's at the same school is gone on to
// (進学); named as another school, it is entered.
bool CResumeEntries::IsContinuedDoctorate() const
{
    const bool bMaster = std::any_of(m_result.lines.begin(), m_result.lines.end(),
                                     [](const HistoryLine& line) { return line.nStage == STAGE_MASTER; });
    const CString& strMaster = m_settings.strSchools[STAGE_MASTER - 1];
    const CString& strDoctor = m_settings.strSchools[STAGE_DOCTOR - 1];
    return bMaster && (strMaster.IsEmpty() || strDoctor.IsEmpty() || SchoolPart(strMaster) == SchoolPart(strDoctor));
}

// The history names the doctoral course only while it lasts (pLine); a
// résumé always writes its entry, from the stage's date otherwise.
void CResumeEntries::AddDoctoralEntry(const HistoryLine* pLine)
{
    if (m_bDoctoralEntry)
        return;
    m_bDoctoralEntry = true;
    const bool bContinued = IsContinuedDoctorate();
    const LPCSTR pszEvent = bContinued ? "進学" : "入学";
    const int nKind = bContinued ? ENTRY_CONTINUED : ENTRY_START;
    const StageData& doctor = m_result.stages[STAGE_DOCTOR - 1];
    if (pLine)
        AddLine(*pLine, pszEvent, nKind);
    else
        Add(doctor.nEntryYear, doctor.nEntryMonth, STAGE_DOCTOR, pszEvent, nKind);
}

// A technical college with its 専攻科: the main course's graduation, then
// the 専攻科 entered.
void CResumeEntries::AddAdvancedCourseEntry(int nMainYears)
{
    const int nYear = m_result.stages[STAGE_HIGH_SCHOOL - 1].nEntryYear + nMainYears;
    Add(nYear, 3, STAGE_HIGH_SCHOOL, "卒業", ENTRY_LEAVING);
    Add(nYear, 4, STAGE_HIGH_SCHOOL, "入学", ENTRY_CONTINUED, "専攻科");
}

void CResumeEntries::AddCompletion(const HistoryLine& line)
{
    const LPCSTR pszEvent = line.nEvent == EVENT_COMPLETION ? "修了" : "卒業";
    if (line.nStage == STAGE_DOCTOR)
        AddDoctoralEntry();
    if (line.nStage == STAGE_HIGH_SCHOOL && m_result.bAdvancedCourse) {
        AddAdvancedCourseEntry(line.nYear - kAdvancedCourseYears - m_result.stages[STAGE_HIGH_SCHOOL - 1].nEntryYear);
        Add(line.nYear, line.nMonth, STAGE_HIGH_SCHOOL, "修了", ENTRY_LEAVING, "専攻科");
        return;
    }
    AddLine(line, pszEvent, ENTRY_LEAVING);
}

void CResumeEntries::AddWithdrawal(const HistoryLine& line)
{
    const int nStage = line.nStage;
    const StageData& stage = m_result.stages[nStage - 1];
    if (nStage == STAGE_DOCTOR) {
        AddDoctoralEntry();
        if (m_settings.bFullTerm && line.nEvent == EVENT_DROPOUT) {
            int nYear = 0, nMonth = 0;
            CourseEnd(stage, nYear, nMonth);
            Add(nYear, nMonth, nStage, "単位取得満期退学", ENTRY_FULL_TERM);
            return;
        }
    }
    LPCSTR pszPart = nullptr;
    if (nStage == STAGE_HIGH_SCHOOL && m_result.bTechnicalCollege) {
        const int nMainYears = m_result.bAdvancedCourse
            ? (stage.nMonths - 12 * kAdvancedCourseYears + 11) / 12 + stage.nRepeatYears
            : stage.nLeaveYear;
        if (stage.nLeaveYear > nMainYears) {
            AddAdvancedCourseEntry(nMainYears);
            pszPart = "専攻科";
        } else if (line.nEvent == EVENT_DROPOUT && stage.nLeaveYear - 1 >= kFirstGradeWritten) {
            const int nGrade = std::min(stage.nLeaveYear - 1, kLastGradeWritten);
            CString strGrade;
            strGrade.Format("第%d学年修了", nGrade);
            Add(stage.nEntryYear + stage.nLeaveYear - 1, 3, nStage, strGrade, ENTRY_OTHER);
        }
    }
    const CString strEvent =
        Reasoned(m_settings.strReason, "により", line.nEvent == EVENT_DROPOUT ? "中途退学" : "除籍");
    if (m_settings.nLeftMonth != 0)
        Add(YearOfLeaving(stage, m_settings.nLeftMonth), m_settings.nLeftMonth, nStage, strEvent, ENTRY_OTHER,
            pszPart);
    else
        m_pEntries->push_back({ line.nYear, 0, line.pszEra, line.nEraYear, nStage, SchoolOf(nStage), pszPart,
                                strEvent, ENTRY_OTHER });
}

void CResumeEntries::Make(std::vector<Entry>& entries)
{
    m_pEntries = &entries;
    entries.clear();
    for (const HistoryLine& line : m_result.lines) {
        switch (line.nEvent) {
        case EVENT_ENTRY:
            if (line.nStage == STAGE_DOCTOR)
                AddDoctoralEntry(&line);
            else
                AddLine(line, "入学", ENTRY_START);
            break;
        case EVENT_TRANSFER_ENTRY: {
            // 大学3年編入: the year of the course entered.
            const char* p = line.strEvent.GetString();
            while (*p && (*p < '0' || *p > '9'))
                ++p;
            CString strText;
            strText.Format("%d年次編入学", *p ? *p - '0' : 1);
            AddLine(line, strText, ENTRY_START);
            break;
        }
        case EVENT_GRADUATION:
        case EVENT_COMPLETION:
            AddCompletion(line);
            break;
        case EVENT_DROPOUT:
        case EVENT_STRUCK_OFF:
            AddWithdrawal(line);
            break;
        default:
            break; // the year completed at a technical college goes with its withdrawal
        }
    }
}

// Where the rows end: a graduation still ahead is the last row (見込み), the
// course's end still ahead is not written, and nothing follows either.
// Returns whether the last row is expected.
bool CutAhead(std::vector<Entry>& entries, const CalendarDay& today)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (!IsAhead(entry.nYear, entry.nMonth, today))
            continue;
        if (entry.nKind == ENTRY_LEAVING) {
            entries.resize(i + 1);
            return true;
        }
        if (entry.nKind == ENTRY_FULL_TERM) {
            entries.resize(i);
            return false;
        }
    }
    return false;
}

size_t LastSchoolStart(const std::vector<Entry>& entries, size_t nBefore)
{
    size_t nStart = 0;
    for (size_t i = 0; i < nBefore && i < entries.size(); ++i)
        if (entries[i].nKind == ENTRY_START)
            nStart = i;
    return nStart;
}

// The first row the column shows. A start the history never reaches falls
// back to the last school, so that no column is left empty.
size_t FirstEntry(const std::vector<Entry>& entries, int nFrom)
{
    if (nFrom == RESUME_FROM_LAST_SCHOOL)
        return LastSchoolStart(entries, entries.size());
    if (nFrom == RESUME_FROM_SCHOOL_BEFORE_LAST)
        return LastSchoolStart(entries, LastSchoolStart(entries, entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const bool bStart = entry.nKind == ENTRY_START;
        switch (nFrom) {
        case RESUME_FROM_ELEMENTARY:
            return 0;
        case RESUME_FROM_JUNIOR_HIGH_EXIT:
            if (entry.nStage > STAGE_JUNIOR_HIGH || (entry.nStage == STAGE_JUNIOR_HIGH && !bStart))
                return i;
            break;
        case RESUME_FROM_HIGH_SCHOOL:
            if (entry.nStage >= STAGE_HIGH_SCHOOL)
                return i;
            break;
        case RESUME_FROM_HIGH_SCHOOL_EXIT:
            if (entry.nStage > STAGE_HIGH_SCHOOL || (entry.nStage == STAGE_HIGH_SCHOOL && !bStart))
                return i;
            break;
        }
    }
    return LastSchoolStart(entries, entries.size());
}

// Sorts by month; a row of a year alone after that year's months.
int DateKey(int nYear, int nMonth)
{
    return nYear * 16 + (nMonth != 0 ? nMonth : 13);
}

// A leave with its start: the leave's row and the return's, the return as
// far on as the stay moved (whole terms).
void AddLeaves(const CResumeEntries& schools, const ResumeSettings& settings, const CalendarDay& today,
               std::vector<Entry>& added)
{
    for (int n = FIRST_LEAVE_STAGE; n <= STAGE_COUNT; ++n) {
        const ResumeLeave& leave = settings.leaves[n - 1];
        if (leave.nStartYear == 0 || leave.nMonths == 0)
            continue;
        const int nTerm = n >= STAGE_UNIVERSITY ? 6 : 12;
        const int nMonths = leave.nStartMonth - 1 + (leave.nMonths + nTerm - 1) / nTerm * nTerm;
        const int nBackYear = leave.nStartYear + nMonths / 12;
        const int nBackMonth = nMonths % 12 + 1;
        const struct
        {
            int nYear;
            int nMonth;
            CString strEvent;
        } rows[] = { { leave.nStartYear, leave.nStartMonth, Reasoned(leave.strReason, "のため", "休学") },
                     { nBackYear, nBackMonth, "復学" } };
        for (const auto& row : rows) {
            // What has not happened yet is not written.
            if (row.nYear > today.nYear || (row.nYear == today.nYear && row.nMonth > today.nMonth))
                continue;
            const HistoryLines::EraYear era = EraOfMonth(row.nYear, row.nMonth);
            added.push_back(
                { row.nYear, row.nMonth, era.pszName, era.nYear, n, schools.SchoolOf(n), nullptr, row.strEvent, ENTRY_ADDED });
        }
    }
}

// Rows added to the history's, each after any row of its month, none
// before the column's start nor after a 見込み row.
void MergeAdded(std::vector<Entry> added, bool bExpected, std::vector<Entry>& entries)
{
    if (entries.empty())
        return;
    std::stable_sort(added.begin(), added.end(), [](const Entry& a, const Entry& b) {
        return DateKey(a.nYear, a.nMonth) < DateKey(b.nYear, b.nMonth);
    });
    const int nFirstKey = DateKey(entries.front().nYear, entries.front().nMonth);
    const size_t nLast = bExpected ? entries.size() - 1 : entries.size();
    std::vector<Entry> merged;
    size_t i = 0;
    for (const Entry& row : added) {
        if (DateKey(row.nYear, row.nMonth) < nFirstKey)
            continue;
        while (i < nLast && DateKey(entries[i].nYear, entries[i].nMonth) <= DateKey(row.nYear, row.nMonth))
            merged.push_back(entries[i++]);
        merged.push_back(row);
    }
    merged.insert(merged.end(), entries.begin() + static_cast<std::ptrdiff_t>(i), entries.end());
    entries.swap(merged);
}

CString YearText(LPCSTR pszEra, int nEraYear, int nYear, int nCalendar)
{
    CString strYear;
    if (nCalendar == RESUME_CALENDAR_WESTERN)
        strYear.Format("%d", nYear);
    else if (nEraYear == 1)
        strYear.Format("%s元", pszEra);
    else
        strYear.Format("%s%d", pszEra, nEraYear);
    return strYear;
}

CString SchoolText(const Entry& entry, const ResumeSettings& settings)
{
    const CString& strName = settings.strSchools[entry.nSchool];
    CString strText = strName.IsEmpty() ? CString(kSchoolKinds[entry.nSchool]) : strName;
    if (entry.pszPart)
        strText += CString(kSeparator) + entry.pszPart;
    return strText;
}

// A name goes into tab-separated rows and single lines: no control
// characters, and no spaces around it, full-width ones included.
CString CleanName(const CString& strName)
{
    std::string strClean;
    for (const char* p = strName.GetString(); *p; ++p)
        strClean += static_cast<unsigned char>(*p) < 0x20 ? ' ' : *p;
    return TrimSpaces(strClean.c_str());
}

// "LEVEL=VALUE" of a school name or a leave; the level's stage (or SCHOOL_*
// index + 1 for names), 0 when it is none.
int SplitLevel(const CString& strText, bool bSchool, CString& strValue)
{
    const char* p = strText.GetString();
    const char* pEquals = std::strchr(p, '=');
    if (!pEquals)
        return 0;
    const CString strLevel = CleanName(CString(p, static_cast<int>(pEquals - p)));
    strValue = pEquals + 1;
    return bSchool ? FindSchoolLevel(strLevel) : FindLevel(strLevel);
}

CString ValueProblem(const NamedText& text, LPCSTR pszReason)
{
    CString strError;
    strError.Format("%s「%s」: %s", text.strName.GetString(), text.strValue.GetString(), pszReason);
    return strError;
}

bool ReadFrom(const NamedText& text, int& nFrom, CString& strError)
{
    const CString strValue = CleanName(text.strValue);
    if (strValue.IsEmpty())
        return true;
    const int nFound = FindChoice(RESUME_FROM_NAMES, RESUME_FROM_COUNT, strValue);
    if (nFound >= 0) {
        nFrom = nFound;
        return true;
    }
    for (const auto& from : kFromNames) {
        if (strValue == from.pszName) {
            nFrom = from.nFrom;
            return true;
        }
    }
    strError = ValueProblem(text, "一覧にありません" + AcceptedValues(RESUME_FROM_NAMES, RESUME_FROM_COUNT, "--from"));
    return false;
}

bool ReadCalendar(const NamedText& text, int& nCalendar, CString& strError)
{
    const CString strValue = CleanName(text.strValue);
    if (strValue.IsEmpty())
        return true;
    const int nFound = FindChoice(RESUME_CALENDAR_NAMES, RESUME_CALENDAR_COUNT, strValue);
    if (nFound < 0) {
        strError = ValueProblem(text,
                                "一覧にありません" + AcceptedValues(RESUME_CALENDAR_NAMES, RESUME_CALENDAR_COUNT, "--calendar"));
        return false;
    }
    nCalendar = nFound;
    return true;
}

bool ReadSchools(const RequestTexts& texts, ResumeSettings& settings, CString& strError)
{
    for (const NamedText& school : texts.schools) {
        CString strName;
        const int nLevel = SplitLevel(school.strValue, true, strName);
        if (nLevel == 0) {
            strError = ValueProblem(school, "「学校の段階=学校名」(例: 高校=東京都立○○高等学校)ではありません");
            return false;
        }
        settings.strSchools[nLevel - 1] = CleanName(strName);
        settings.schoolTexts[nLevel - 1] = school;
    }
    return true;
}

bool ReadLeft(const RequestTexts& texts, ResumeSettings& settings, CString& strError)
{
    settings.strReason = CleanName(texts.reason.strValue);
    settings.left = texts.left;
    if (TrimSpaces(texts.left.strValue).IsEmpty())
        return true;
    if (!ParseYearMonth(texts.left.strValue, true, settings.nLeftYear, settings.nLeftMonth)) {
        strError = ValueProblem(texts.left, "年月ではありません(例: 2017-9、または月だけ 9)");
        return false;
    }
    const CString strOutcome = TrimSpaces(texts.outcome.strValue);
    if (!std::strstr(strOutcome, "中退") && !std::strstr(strOutcome, "除籍")) {
        strError = ValueProblem(texts.left, "状態が中退か除籍のときだけ指定できます");
        return false;
    }
    return true;
}

// The months of each leave with its start ("12@2021-4", or a column of its
// own) and its reason.
bool ReadLeaves(const RequestTexts& texts, ResumeSettings& settings, CString& strError)
{
    const auto stageOf = [](const CountText& count, CString& strValue) {
        strValue = count.strValue;
        return count.nStage != 0 ? count.nStage : SplitLevel(count.strValue, false, strValue);
    };
    const auto readStart = [&](const NamedText& text, const CString& strStart, int nStage) {
        ResumeLeave& leave = settings.leaves[nStage - 1];
        if (TrimSpaces(strStart).IsEmpty())
            return true;
        leave.start = text;
        if (!ParseYearMonth(strStart, false, leave.nStartYear, leave.nStartMonth)) {
            strError = ValueProblem(text, "休学を始めた年月ではありません(例: 2021-4)");
            return false;
        }
        return true;
    };
    for (const CountText& count : texts.counts[COUNT_LEAVE]) {
        CString strValue;
        const int nStage = stageOf(count, strValue);
        if (nStage < FIRST_LEAVE_STAGE)
            continue; // refused with the request
        ParseLeaveMonths(LeaveMonthsPart(strValue), settings.leaves[nStage - 1].nMonths);
        if (!readStart({ count.strName, count.strValue }, LeaveStartPart(strValue), nStage))
            return false;
    }
    for (const CountText& start : texts.leaveStarts) {
        CString strValue;
        const int nStage = stageOf(start, strValue);
        if (nStage < FIRST_LEAVE_STAGE) {
            strError = ValueProblem({ start.strName, start.strValue }, "「学歴=年-月」(例: 大学=2021-4)ではありません");
            return false;
        }
        if (!readStart({ start.strName, start.strValue }, strValue, nStage))
            return false;
    }
    for (const CountText& reason : texts.leaveReasons) {
        CString strValue;
        const int nStage = stageOf(reason, strValue);
        if (nStage < FIRST_LEAVE_STAGE) {
            strError = ValueProblem({ reason.strName, reason.strValue }, "「学歴=理由」(例: 大学=語学留学)ではありません");
            return false;
        }
        settings.leaves[nStage - 1].strReason = CleanName(strValue);
    }
    for (int n = FIRST_LEAVE_STAGE; n <= STAGE_COUNT; ++n) {
        const ResumeLeave& leave = settings.leaves[n - 1];
        if (leave.nStartYear != 0 && leave.nMonths == 0) {
            strError = ValueProblem(leave.start, "休学の月数がありません");
            return false;
        }
    }
    return true;
}

bool ReadAddedRows(const RequestTexts& texts, ResumeSettings& settings, CString& strError)
{
    for (const NamedText& row : texts.rows) {
        const char* p = row.strValue.GetString();
        const char* pEquals = std::strchr(p, '=');
        ResumeAddedRow added = { 0, 0, pEquals ? CleanName(pEquals + 1) : CString() };
        if (!pEquals || added.strText.IsEmpty()
            || !ParseYearMonth(CString(p, static_cast<int>(pEquals - p)), false, added.nYear, added.nMonth)) {
            strError = ValueProblem(row, "「年-月=内容」(例: 2019-9=米国○○大学に語学留学)ではありません");
            return false;
        }
        settings.addedRows.push_back(added);
    }
    return true;
}

} // namespace

void MakeResumeRows(const CalculationResult& result, const CalendarDay& today, const ResumeSettings& settings,
                    std::vector<ResumeRow>& rows)
{
    rows.clear();
    if (settings.bHeading)
        rows.push_back({ CString(), CString(), RESUME_HEADING });
    CResumeEntries schools(result, settings);
    std::vector<Entry> entries;
    schools.Make(entries);
    const bool bExpected = CutAhead(entries, today);
    const size_t nFirst = FirstEntry(entries, settings.nFrom);
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(nFirst));
    // Compulsory schools give their 卒業 only, unless the column starts at 小学校.
    if (settings.nFrom != RESUME_FROM_ELEMENTARY)
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Entry& entry) {
                                         return entry.nKind == ENTRY_START && entry.nStage <= STAGE_JUNIOR_HIGH;
                                     }),
                      entries.end());
    std::vector<Entry> added;
    AddLeaves(schools, settings, today, added);
    for (const ResumeAddedRow& row : settings.addedRows) {
        const HistoryLines::EraYear era = EraOfMonth(row.nYear, row.nMonth);
        added.push_back({ row.nYear, row.nMonth, era.pszName, era.nYear, 0, -1, nullptr, row.strText, ENTRY_ADDED });
    }
    MergeAdded(std::move(added), bExpected, entries);

    for (size_t i = 0; i < entries.size(); ++i) {
        Entry entry = entries[i];
        // A row of a year alone never reads as an earlier era than the row
        // before it in the same year.
        if (entry.nMonth == 0 && i > 0 && entries[i - 1].nYear == entry.nYear
            && entries[i - 1].nEraYear < entry.nEraYear) {
            entry.pszEra = entries[i - 1].pszEra;
            entry.nEraYear = entries[i - 1].nEraYear;
            entries[i] = entry;
        }
        ResumeRow row;
        row.nSchool = entry.nSchool;
        row.bNamed = entry.nSchool >= 0 && !settings.strSchools[entry.nSchool].IsEmpty();
        if (entry.nSchool < 0) {
            row.strText = entry.strEvent;
        } else if (bExpected && i + 1 == entries.size() && settings.bInSchool) {
            row.strText = SchoolText(entry, settings) + kSeparator + "在学中";
            rows.push_back(row);
            continue;
        } else {
            row.strText = SchoolText(entry, settings) + kSeparator + entry.strEvent;
            if (bExpected && i + 1 == entries.size())
                row.strText += "見込み";
        }
        row.strYear = YearText(entry.pszEra, entry.nEraYear, entry.nYear, settings.nCalendar);
        if (entry.nMonth != 0)
            row.strMonth.Format("%d", entry.nMonth);
        rows.push_back(row);
    }
}

bool CheckResumeDates(const CalculationResult& result, const ResumeSettings& settings, CString& strError)
{
    bool bOnPath[STAGE_COUNT + 1] = {};
    for (const HistoryLine& line : result.lines) {
        bOnPath[line.nStage] = true;
        const StageData& stage = result.stages[line.nStage - 1];
        const bool bWithdrawal = line.nEvent == EVENT_DROPOUT || line.nEvent == EVENT_STRUCK_OFF;
        if (bWithdrawal && settings.nLeftYear != 0
            && YearOfLeaving(stage, settings.nLeftMonth) != settings.nLeftYear) {
            const int nEndMonth = stage.nEntryMonth == 1 ? 12 : stage.nEntryMonth - 1;
            const int nStartYear = stage.nEntryYear + stage.nLeaveYear - 1;
            CString strReason;
            strReason.Format("%d年目(%d年%d月から%d年%d月まで)の年月ではありません", stage.nLeaveYear, nStartYear,
                             stage.nEntryMonth, nStartYear + (nEndMonth < stage.nEntryMonth ? 1 : 0), nEndMonth);
            strError = ValueProblem(settings.left, strReason);
            return false;
        }
    }
    for (int n = FIRST_LEAVE_STAGE; n <= STAGE_COUNT; ++n) {
        const ResumeLeave& leave = settings.leaves[n - 1];
        if (leave.nStartYear == 0)
            continue;
        const StageData& stage = result.stages[n - 1];
        const int nStart = DateKey(leave.nStartYear, leave.nStartMonth);
        if (!bOnPath[n] || nStart < DateKey(stage.nEntryYear, stage.nEntryMonth)
            || nStart >= DateKey(stage.nExitYear, stage.nExitMonth)) {
            strError = ValueProblem(leave.start, bOnPath[n] ? "その学校の在学中の年月ではありません"
                                                            : "学歴にない学校の休学です");
            return false;
        }
    }
    return true;
}

void UnusedSchoolNames(const CalculationResult& result, const ResumeSettings& settings,
                       std::vector<CString>& warnings)
{
    const CResumeEntries schools(result, settings);
    bool bOnPath[SCHOOL_LEVEL_COUNT] = {};
    for (const HistoryLine& line : result.lines)
        bOnPath[schools.SchoolOf(line.nStage)] = true;
    for (int i = 0; i < SCHOOL_LEVEL_COUNT; ++i) {
        if (settings.strSchools[i].IsEmpty() || bOnPath[i])
            continue;
        CString strReason;
        strReason.Format("学歴に%sがないため使いません", SCHOOL_LEVEL_NAMES[i]);
        warnings.push_back(ValueProblem(settings.schoolTexts[i], strReason));
    }
}

int FindSchoolLevel(const CString& strText)
{
    const int nFound = FindChoice(SCHOOL_LEVEL_NAMES, SCHOOL_LEVEL_COUNT, strText);
    if (nFound >= 0)
        return nFound + 1;
    return FindLevel(strText);
}

bool BuildResumeSettings(const RequestTexts& texts, ResumeSettings& settings, CString& strError)
{
    settings.bHeading = texts.bHeading;
    settings.bInSchool = texts.bInSchool;
    settings.bFullTerm = TrimSpaces(texts.outcome.strValue) == FULL_TERM_OUTCOME;
    return ReadCalendar(texts.calendar, settings.nCalendar, strError) && ReadFrom(texts.from, settings.nFrom, strError)
        && ReadSchools(texts, settings, strError) && ReadLeft(texts, settings, strError)
        && ReadLeaves(texts, settings, strError) && ReadAddedRows(texts, settings, strError);
}
