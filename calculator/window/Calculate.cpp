// The Calculate command: the inputs into the model, the history into the
// result box.
#include "KesvarDlg.h"

#include "Numbers.h"
#include "Saturate.h"
#include "resource.h"

#include <iterator>

namespace {

// Added to a year typed in each calendar of the era list.
const int kEraOffsets[] = { 0, 1925, 1988, 2018 };

const char kErrorCaption[] = "エラー";

struct TextValue
{
    LPCSTR pszText;
    int nValue;
};

// The value listed for a text; FALSE when the text is not listed.
template <size_t N>
BOOL LookUp(const TextValue (&table)[N], const CString& strText, int& nValue)
{
    for (const TextValue& entry : table) {
        if (strText == entry.pszText) {
            nValue = entry.nValue;
            return TRUE;
        }
    }
    return FALSE;
}

const TextValue kHighSchoolMonths[] = {
    { "3年制", 36 }, { "4年制(夜間、通信)", 48 }, { "5年制(高専)", 60 }, { "7年制(高専+専攻科)", 84 }
};
const TextValue kVocationalMonths[] = { { "1年制", 12 }, { "2年制", 24 }, { "3年制", 36 }, { "4年制", 48 } };
const TextValue kUniversityMonths[] = {
    { "4年制", 48 }, { "5年制(夜間)", 60 }, { "6年制(医学部)", 72 }, { "6ヶ月制(放送)", 6 }, { "1年制(放送)", 12 }
};
const TextValue kLevelStages[] = {
    { "小学校", STAGE_ELEMENTARY }, { "中学校", STAGE_JUNIOR_HIGH }, { "高校/高専", STAGE_HIGH_SCHOOL },
    { "短大", STAGE_JUNIOR_COLLEGE }, { "専門学校", STAGE_VOCATIONAL }, { "大学", STAGE_UNIVERSITY },
    { "大学院修士", STAGE_MASTER }, { "大学院博士", STAGE_DOCTOR },
};

// The stage that leads into each final stage, and the link it gets.
const int kLinkIntoStage[STAGE_COUNT + 1] = { 0, 0, 0, 0, STAGE_HIGH_SCHOOL, STAGE_HIGH_SCHOOL,
                                              STAGE_HIGH_SCHOOL, STAGE_UNIVERSITY, STAGE_MASTER };

bool IsBroadcastCourse(const CString& strCourse)
{
    return strCourse == "6ヶ月制(放送)" || strCourse == "1年制(放送)";
}

bool IsTechnicalCollege(int nMonths)
{
    return nMonths == 60 || nMonths == 84;
}

} // namespace

void CKesvarDlg::OnBnClickedCalculate()
{
    OnOK();
}

void CKesvarDlg::OnOK()
{
    UpdateData(TRUE);
    m_history.Reset();
    const BOOL bOk = TransferToModel();
    // A birth date that fails the date check throws here: the result box
    // and the files keep what they had.
    m_strHistory = bOk ? m_history.MakeHistory() : CString();
    m_btnFileOutput.EnableWindow(bOk);
    UpdateData(FALSE);
    if (!bOk)
        return;
    // The files keep the year as typed; the calendar goes with the dialog state.
    m_history.m_nBirthYear = AfxParseInt(m_strBirthYear);
    m_history.Save();
    SaveDialogState();
}

BOOL CKesvarDlg::TransferToModel()
{
    UpdateData(TRUE);
    return ReadBirthDate() && ReadFinalLevel() && ReadCounters() && ReadCourses() && ReadPath()
        && ApplyShortenings();
}

// The text of the selected item; without a selection (only a damaged
// settings file leaves one) the list's default choice stands in.
CString CKesvarDlg::SelectedText(const CComboBox& combo, int nDefaultIndex) const
{
    const int nIndex = combo.GetCurSel();
    return combo.GetLBText(nIndex >= 0 ? nIndex : nDefaultIndex);
}

BOOL CKesvarDlg::ReadBirthDate()
{
    int nEra = m_cmbEra.GetCurSel();
    if (nEra < 0 || nEra >= static_cast<int>(std::size(kEraOffsets)))
        nEra = DEFAULT_ERA;
    m_history.m_nBirthYear = SaturateInt(static_cast<long long>(AfxParseInt(m_strBirthYear)) + kEraOffsets[nEra]);
    m_history.m_nBirthMonth = AfxParseInt(m_strBirthMonth);
    m_history.m_nBirthDay = AfxParseInt(m_strBirthDay);
    m_history.m_bShowAge = m_bShowAge;
    return TRUE;
}

BOOL CKesvarDlg::ReadFinalLevel()
{
    const CString strOutcome = SelectedText(m_cmbOutcome, DEFAULT_OUTCOME);
    int nOutcome = OUTCOME_COMPLETED;
    int nLeaveYear = 0;
    if (strOutcome == "入学") {
        nOutcome = OUTCOME_DROPPED_OUT;
    } else {
        for (int nYear = 1; nYear <= 8; ++nYear) {
            if (strOutcome == m_arrOutcomeNames[1 + nYear]) {
                nOutcome = OUTCOME_DROPPED_OUT;
                nLeaveYear = nYear;
            } else if (strOutcome == m_arrOutcomeNames[9 + nYear]) {
                nOutcome = OUTCOME_STRUCK_OFF;
                nLeaveYear = nYear;
            }
        }
    }

    int nFinal = 0;
    if (LookUp(kLevelStages, SelectedText(m_cmbFinalLevel, DEFAULT_FINAL_LEVEL), nFinal)) {
        m_nFinalStage = nFinal;
        StageData& final = m_history.Stage(nFinal);
        final.nNextStage = STAGE_END;
        final.nOutcome = nOutcome;
        final.nLeaveYear = nLeaveYear;
        if (kLinkIntoStage[nFinal] != 0)
            m_history.Stage(kLinkIntoStage[nFinal]).nNextStage = nFinal;
    }
    const int nOutcomeIndex = m_cmbOutcome.GetCurSel();
    ShowParticle(nOutcomeIndex >= 0 ? nOutcomeIndex : DEFAULT_OUTCOME);
    return TRUE;
}

BOOL CKesvarDlg::ReadCounters()
{
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        m_history.Stage(n).nRetakeYears = AfxParseInt(RetakeText(n));
        m_history.Stage(n).nRepeatYears = AfxParseInt(RepeatText(n));
    }
    return TRUE;
}

BOOL CKesvarDlg::ReadCourses()
{
    LookUp(kHighSchoolMonths, SelectedText(m_cmbHighSchoolCourse, DEFAULT_HIGH_SCHOOL_COURSE),
           m_history.Stage(STAGE_HIGH_SCHOOL).nMonths);
    LookUp(kVocationalMonths, SelectedText(m_cmbVocationalCourse, DEFAULT_VOCATIONAL_COURSE),
           m_history.Stage(STAGE_VOCATIONAL).nMonths);

    BOOL bResult = TRUE;
    StageData& university = m_history.Stage(STAGE_UNIVERSITY);
    if (m_bUniversityAutumn)
        university.nEntryMonth = 10;
    const CString strCourse = SelectedText(m_cmbUniversityCourse, DEFAULT_UNIVERSITY_COURSE);
    int nMonths = 0;
    if (IsBroadcastCourse(strCourse) && m_nFinalStage >= STAGE_MASTER) {
        MessageBox("6ヶ月または1年制の放送大学から大学院へは進学できません", kErrorCaption, MB_OK);
        bResult = FALSE;
    } else if (LookUp(kUniversityMonths, strCourse, nMonths)) {
        university.nMonths = nMonths + (m_bUniversityHalfYear ? 6 : 0);
    }

    if (m_bGraduateAutumn) {
        m_history.Stage(STAGE_MASTER).nEntryMonth = 10;
        m_history.Stage(STAGE_DOCTOR).nEntryMonth = 10;
    }
    if (m_nFinalStage == STAGE_DOCTOR && m_bDoctorDirect) {
        university.nNextStage = STAGE_DOCTOR;
        m_history.Stage(STAGE_DOCTOR).nMonths = 48;
    }
    return bResult;
}

BOOL CKesvarDlg::ReadPath()
{
    if (m_nFinalStage < STAGE_UNIVERSITY)
        return TRUE;
    const CString strPath = SelectedText(m_cmbPath, DEFAULT_PATH);
    StageData& highSchool = m_history.Stage(STAGE_HIGH_SCHOOL);
    int nPath = -1;
    for (int i = 0; i < m_arrPaths.GetSize(); ++i)
        if (strPath == m_arrPaths[i])
            nPath = i;

    switch (nPath) {
    case 0: // straight to university
        highSchool.nNextStage = STAGE_UNIVERSITY;
        highSchool.nTransferYear = 0;
        break;
    case 1: // technical college into year 2 or 3 of university
    case 2:
        if (!IsTechnicalCollege(highSchool.nMonths)) {
            MessageBox("高専卒でないのに「高専から大学へ編入する」選択がされています。\r\n\r\n"
                       "正しい選択かどうか確認してください",
                       kErrorCaption, MB_OK);
            return FALSE;
        }
        highSchool.nNextStage = STAGE_UNIVERSITY;
        highSchool.nTransferYear = nPath + 1;
        break;
    case 3: // junior college, then university from year 1, 2 or 3
    case 4:
    case 5:
        highSchool.nNextStage = STAGE_JUNIOR_COLLEGE;
        highSchool.nTransferYear = 0;
        m_history.Stage(STAGE_JUNIOR_COLLEGE).nNextStage = STAGE_UNIVERSITY;
        m_history.Stage(STAGE_JUNIOR_COLLEGE).nTransferYear = nPath == 3 ? 0 : nPath - 2;
        break;
    case 6: // vocational school, then university
        highSchool.nNextStage = STAGE_VOCATIONAL;
        highSchool.nTransferYear = 0;
        m_history.Stage(STAGE_VOCATIONAL).nNextStage = STAGE_UNIVERSITY;
        m_history.Stage(STAGE_VOCATIONAL).nTransferYear = 0;
        break;
    case 7: // technical college's advanced course straight into the master's course
        if (m_nFinalStage < STAGE_MASTER)
            break;
        if (highSchool.nMonths != 84) {
            MessageBox("大学院卒でない、または高専専攻科(5+2年制)が選択されていないのに\r\n"
                       "「高専専攻科から大学院へ進学した」が選択されています。",
                       kErrorCaption, MB_OK);
            return FALSE;
        }
        highSchool.nNextStage = STAGE_MASTER;
        highSchool.nTransferYear = 0;
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL CKesvarDlg::ApplyShortenings()
{
    const struct
    {
        BOOL bOption;
        int nStage;
    } shortenings[] = {
        { m_bSkipHighSchoolLastYear, STAGE_HIGH_SCHOOL }, { m_bSkipUniversityLastYear, STAGE_UNIVERSITY },
        { m_bShortenMaster, STAGE_MASTER },               { m_bShortenDoctor, STAGE_DOCTOR },
        { m_bElementaryTransfer, STAGE_ELEMENTARY },      { m_bJuniorHighTransfer, STAGE_JUNIOR_HIGH },
    };
    for (const auto& shortening : shortenings)
        if (shortening.bOption)
            m_history.Stage(shortening.nStage).nMonths -= 12;
    return TRUE;
}
