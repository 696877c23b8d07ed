#include "HistoryData.h"

#include "CException.h"
#include "CTime.h"
#include "HistoryLines.h"
#include "Saturate.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

struct StageInfo
{
    LPCSTR pszName;
    LPCSTR pszKey;
    int nMonths;
    int nNextStage;
};

const StageInfo kStages[STAGE_COUNT] = {
    { "小学校", "小", 72, STAGE_JUNIOR_HIGH },
    { "中学校", "中", 36, STAGE_HIGH_SCHOOL },
    { "高校", "高", 36, STAGE_UNIVERSITY },
    { "短大", "短", 24, STAGE_END },
    { "専門学校", "専", 24, STAGE_END },
    { "大学", "大", 48, STAGE_MASTER },
    { "大学院修士", "修", 24, STAGE_DOCTOR },
    { "大学院博士", "博", 36, STAGE_END },
};

LPCSTR const kTechnicalCollege = "高専";

// The shortest course there is; a shortening or transfer that would leave
// less must not make a stage end before it begins.
const int kShortestCourseMonths = 6;

// Births from 1 January 1868 on: the era table starts with Meiji.
const int kEarliestBirthYear = 1868;

// Days since 1 March of year 0 of the proleptic Gregorian calendar; a day
// beyond the end of its month counts on into the next month.
long long DayNumber(int nYear, int nMonth, int nDay)
{
    const long long nMarchYear = static_cast<long long>(nYear) - (nMonth <= 2 ? 1 : 0);
    const int nMarchMonth = (nMonth + 9) % 12; // March 0 ... February 11
    const long long nYearDays = 365 * nMarchYear + nMarchYear / 4 - nMarchYear / 100 + nMarchYear / 400;
    return nYearDays + (153 * nMarchMonth + 2) / 5 + nDay - 1;
}

// (y, m, d) compared with (y2, m2, d2) as dates.
bool IsBefore(int nYear, int nMonth, int nDay, int nYear2, int nMonth2, int nDay2)
{
    if (nYear != nYear2)
        return nYear < nYear2;
    if (nMonth != nMonth2)
        return nMonth < nMonth2;
    return nDay < nDay2;
}

} // namespace

CHistoryData::CHistoryData()
{
    Reset();
    for (int n = 1; n <= STAGE_COUNT; ++n)
        m_strStageKey[n - 1] = kStages[n - 1].pszKey;
}

CHistoryData::~CHistoryData() = default;

void CHistoryData::Reset()
{
    m_nBirthYear = 1980;
    m_nBirthMonth = 1;
    m_nBirthDay = 1;
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        ResetStage(Stage(n));
        Stage(n).nMonths = kStages[n - 1].nMonths;
    }
    ResetPath();
    m_bShowAge = FALSE;
    m_bTechnicalCollege = FALSE;
}

void CHistoryData::ResetStage(StageData& stage)
{
    stage.nEntryYear = 0;
    stage.nExitYear = 0;
    stage.nMonths = 0;
    stage.nRetakeYears = 0;
    stage.nRepeatYears = 0;
    stage.nNextStage = 0;
    stage.nTransferYear = 0;
    stage.nLeaveYear = 0;
    stage.nEntryMonth = 4;
    stage.nExitMonth = 3;
    stage.nOutcome = OUTCOME_COMPLETED;
}

void CHistoryData::ResetPath()
{
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        Stage(n).nNextStage = kStages[n - 1].nNextStage;
        Stage(n).nLeaveYear = 0;
        Stage(n).nOutcome = OUTCOME_COMPLETED;
    }
}

void CHistoryData::CopyStage(const StageData& src, StageData& dst)
{
    dst = src;
}

int CHistoryData::MakeRecords()
{
    // The birth date is checked first, so a refused date leaves the model as
    // it was.
    const CTime now = CTime::GetCurrentTime();
    const int nRefusal = CheckBirthDate(now.GetYear(), now.GetMonth(), now.GetDay());
    if (nRefusal != BIRTH_ACCEPTED)
        return nRefusal;
    m_lines.clear();
    CalcStages();
    m_presentAge = PresentAgeOn(now.GetYear(), now.GetMonth(), now.GetDay());
    return BIRTH_ACCEPTED;
}

const CString& CHistoryData::MakeHistory()
{
    if (MakeRecords() != BIRTH_ACCEPTED)
        AfxThrowOleException(E_FAIL);
    m_strHistoryText = HistoryText(m_lines, m_presentAge);
    return m_strHistoryText;
}

void CHistoryData::CalcStages()
{
    int nNext = CalcElementary();
    StageData prev{};
    CopyStage(Stage(STAGE_ELEMENTARY), prev);
    // Paths only move forward; a link that does not (a damaged settings
    // file) ends the walk instead of looping.
    for (int nCurrent = STAGE_ELEMENTARY; nNext > nCurrent && nNext <= STAGE_COUNT;) {
        nCurrent = nNext;
        nNext = CalcStage(prev, Stage(nCurrent), DisplayName(nCurrent), nCurrent);
        CopyStage(Stage(nCurrent), prev);
    }
}

int CHistoryData::CalcElementary()
{
    StageData prev{};
    ResetStage(prev);
    // Children born up to April 1 enter school a year earlier.
    const bool bUpToApril1 = m_nBirthMonth < 4 || (m_nBirthMonth == 4 && m_nBirthDay == 1);
    prev.nExitYear = SaturateInt(m_nBirthYear + 7LL - (bUpToApril1 ? 1 : 0));
    return CalcStage(prev, Stage(STAGE_ELEMENTARY), DisplayName(STAGE_ELEMENTARY), STAGE_ELEMENTARY);
}

int CHistoryData::CalcStage(const StageData& prev, StageData& cur, LPCSTR pszName, int nStage)
{
    long long nEntryYear = static_cast<long long>(prev.nExitYear) + cur.nRetakeYears;
    if (prev.nExitMonth > cur.nEntryMonth)
        ++nEntryYear;
    cur.nEntryYear = SaturateInt(nEntryYear);

    const bool bGraduateSchool = prev.nNextStage == STAGE_MASTER || prev.nNextStage == STAGE_DOCTOR;
    const size_t nEntryLine = m_lines.size();
    if (prev.nTransferYear > 0) {
        CString strText;
        strText.Format("%s%d年編入", pszName, prev.nTransferYear);
        AddLine(cur.nEntryYear, cur.nEntryMonth, true, nStage, EVENT_TRANSFER_ENTRY, strText);
        cur.nMonths = SaturateInt(cur.nMonths + 12LL - 12LL * prev.nTransferYear);
    } else if (prev.nNextStage == STAGE_MASTER) {
        AddLine(cur.nEntryYear, cur.nEntryMonth, true, nStage, EVENT_ENTRY, "大学院入学");
    } else if (prev.nNextStage == STAGE_DOCTOR) {
        // The doctoral course is named on its own only while still enrolled.
        if (cur.nOutcome != OUTCOME_COMPLETED && cur.nLeaveYear <= 0)
            AddLine(cur.nEntryYear, cur.nEntryMonth, true, nStage, EVENT_ENTRY, pszName);
    } else {
        AddLine(cur.nEntryYear, cur.nEntryMonth, true, nStage, EVENT_ENTRY, CString(pszName) + "入学");
    }
    if (cur.nMonths <= 0)
        cur.nMonths = kShortestCourseMonths;

    // From October 2019 on, the first year of Reiwa is named as such.
    FinishPart(nEntryLine, cur.nEntryYear, cur.nEntryMonth, 1, cur.nEntryYear == 2019 && cur.nEntryMonth != 4);
    const size_t nExitLine = m_lines.size();
    AddExitLines(cur, pszName, nStage, bGraduateSchool);
    FinishPart(nExitLine, cur.nExitYear, cur.nExitMonth, 31, cur.nExitYear == 2019 && cur.nExitMonth != 3);
    return cur.nNextStage;
}

void CHistoryData::AddExitLines(StageData& cur, LPCSTR pszName, int nStage, bool bGraduateSchool)
{
    if (cur.nOutcome == OUTCOME_COMPLETED) {
        long long nExitYear = static_cast<long long>(cur.nEntryYear) + cur.nMonths / 12 + cur.nRepeatYears;
        long long nExitMonth = cur.nMonths % 12 + static_cast<long long>(cur.nEntryMonth) - 1;
        if (nExitMonth > 12) {
            nExitMonth -= 12;
            ++nExitYear;
        }
        cur.nExitYear = SaturateInt(nExitYear);
        cur.nExitMonth = SaturateInt(nExitMonth);
        if (bGraduateSchool)
            AddLine(cur.nExitYear, cur.nExitMonth, true, nStage, EVENT_COMPLETION, CString(pszName) + "修了");
        else
            AddLine(cur.nExitYear, cur.nExitMonth, true, nStage, EVENT_GRADUATION, CString(pszName) + "卒業");
        return;
    }
    if (cur.nLeaveYear <= 0)
        return; // only entered: still enrolled

    // Nobody leaves later than the course plus its repeats allow. A started
    // year counts: a course of four and a half years has a fifth.
    long long nCap = (cur.nMonths + 11LL) / 12 + cur.nRepeatYears;
    if (nCap < 1)
        nCap = 1;
    if (cur.nLeaveYear > nCap)
        cur.nLeaveYear = static_cast<int>(nCap);
    cur.nExitYear = SaturateInt(static_cast<long long>(cur.nEntryYear) + cur.nLeaveYear - 1);

    if (cur.nOutcome == OUTCOME_STRUCK_OFF) {
        AddLine(cur.nExitYear, cur.nExitMonth, false, nStage, EVENT_STRUCK_OFF, CString(pszName) + "除籍");
        return;
    }
    if (cur.nOutcome != OUTCOME_DROPPED_OUT)
        return;
    // Three years at a technical college count as a completed upper
    // secondary education.
    if (std::strcmp(pszName, kTechnicalCollege) == 0
        && static_cast<long long>(cur.nExitYear) - cur.nEntryYear >= 3)
        AddLine(SaturateInt(cur.nEntryYear + 3LL), 3, true, nStage, EVENT_UPPER_SECONDARY, "高等教育課程修了");
    AddLine(cur.nExitYear, cur.nExitMonth, false, nStage, EVENT_DROPOUT, CString(pszName) + "中退");
}

// A line dated by year only names no month; the month it stands for still
// picks the era where an era began within the year.
void CHistoryData::AddLine(int nYear, int nMonth, bool bDated, int nStage, int nEvent, CString strEvent)
{
    const HistoryLines::EraYear era = HistoryLines::EraOf(nYear, nMonth);
    m_lines.push_back(
        { nYear, era.pszName, era.nYear, bDated ? nMonth : 0, nStage, nEvent, std::move(strEvent), false, 0 });
}

// The lines of one part (a stage's entry, or its exit) share the date the
// age is taken at, on the last of them, and the relabelling as Reiwa.
void CHistoryData::FinishPart(size_t nFirstLine, int nYear, int nMonth, int nDay, bool bReiwa)
{
    if (nFirstLine == m_lines.size())
        return;
    if (bReiwa)
        for (size_t i = nFirstLine; i < m_lines.size(); ++i)
            HistoryLines::ToReiwa(m_lines[i]);
    if (m_bShowAge == 1) {
        m_lines.back().bAge = true;
        m_lines.back().nAge = AgeAt(nYear, nMonth, nDay);
    }
}

LPCSTR CHistoryData::DisplayName(int nStage) const
{
    if (nStage == STAGE_HIGH_SCHOOL && m_bTechnicalCollege)
        return kTechnicalCollege;
    return kStages[nStage - 1].pszName;
}

int CHistoryData::AgeAt(int nYear, int nMonth, int nDay) const
{
    long long nAge = static_cast<long long>(nYear) - m_nBirthYear;
    if (nMonth < m_nBirthMonth || (nMonth == m_nBirthMonth && nDay < m_nBirthDay))
        --nAge;
    return SaturateInt(nAge);
}

void CHistoryData::GetCurrentAge(CString& strAge) const
{
    const CTime now = CTime::GetCurrentTime();
    if (CheckBirthDate(now.GetYear(), now.GetMonth(), now.GetDay()) != BIRTH_ACCEPTED)
        AfxThrowOleException(E_FAIL);
    std::string strText;
    HistoryLines::AppendPresentAge(PresentAgeOn(now.GetYear(), now.GetMonth(), now.GetDay()), strText);
    strAge = strText.c_str();
}

PresentAge CHistoryData::PresentAgeOn(int nYear, int nMonth, int nDay) const
{
    const bool bBirthdayAhead = nMonth < m_nBirthMonth || (nMonth == m_nBirthMonth && nDay < m_nBirthDay);
    const int nAnniversaryYear = bBirthdayAhead ? nYear - 1 : nYear;
    // Calendar days: the seconds between two local midnights come an hour
    // short where summer time starts.
    const long long nDays = DayNumber(nYear, nMonth, nDay) - DayNumber(nAnniversaryYear, m_nBirthMonth, m_nBirthDay);
    return { nAnniversaryYear - m_nBirthYear, static_cast<int>(nDays) };
}

int CHistoryData::CheckBirthDate() const
{
    const CTime now = CTime::GetCurrentTime();
    return CheckBirthDate(now.GetYear(), now.GetMonth(), now.GetDay());
}

int CHistoryData::CheckBirthDate(int nYear, int nMonth, int nDay) const
{
    if (!IsCalendarDay({ m_nBirthYear, m_nBirthMonth, m_nBirthDay }))
        return BIRTH_IMPOSSIBLE;
    if (IsBefore(m_nBirthYear, m_nBirthMonth, m_nBirthDay, kEarliestBirthYear, 1, 1))
        return BIRTH_BEFORE_1868;
    if (IsBefore(nYear, nMonth, nDay, m_nBirthYear, m_nBirthMonth, m_nBirthDay))
        return BIRTH_AFTER_TODAY;
    return BIRTH_ACCEPTED;
}
