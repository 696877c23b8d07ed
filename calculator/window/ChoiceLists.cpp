// The seven choice lists and the controls that follow the final level.
#include "KesvarDlg.h"

#include "resource.h"

#include <algorithm>
#include <vector>

namespace {

template <size_t N>
void FillTable(CStringArray& table, const LPCSTR (&texts)[N])
{
    for (LPCSTR pszText : texts)
        table.Add(pszText);
}

void FillCombo(CComboBox& combo, const CStringArray& table)
{
    for (int i = 0; i < table.GetSize(); ++i)
        combo.InsertString(i, table[i]);
}

struct EnableRule
{
    int nID;
    int nInput; // INPUT_*: the control is enabled when the final level offers it
};

// In the order the controls are switched.
const EnableRule kEnableRules[] = {
    { IDC_ELEMENTARY_RETAKE, INPUT_RETAKE + STAGE_ELEMENTARY - 1 },
    { IDC_ELEMENTARY_REPEAT, INPUT_REPEAT + STAGE_ELEMENTARY - 1 },
    { IDC_JUNIOR_HIGH_RETAKE, INPUT_RETAKE + STAGE_JUNIOR_HIGH - 1 },
    { IDC_JUNIOR_HIGH_REPEAT, INPUT_REPEAT + STAGE_JUNIOR_HIGH - 1 },
    { IDC_HIGH_SCHOOL_RETAKE, INPUT_RETAKE + STAGE_HIGH_SCHOOL - 1 },
    { IDC_HIGH_SCHOOL_REPEAT, INPUT_REPEAT + STAGE_HIGH_SCHOOL - 1 },
    { IDC_VOCATIONAL_RETAKE, INPUT_RETAKE + STAGE_VOCATIONAL - 1 },
    { IDC_VOCATIONAL_REPEAT, INPUT_REPEAT + STAGE_VOCATIONAL - 1 },
    { IDC_JUNIOR_COLLEGE_RETAKE, INPUT_RETAKE + STAGE_JUNIOR_COLLEGE - 1 },
    { IDC_JUNIOR_COLLEGE_REPEAT, INPUT_REPEAT + STAGE_JUNIOR_COLLEGE - 1 },
    { IDC_UNIVERSITY_RETAKE, INPUT_RETAKE + STAGE_UNIVERSITY - 1 },
    { IDC_UNIVERSITY_REPEAT, INPUT_REPEAT + STAGE_UNIVERSITY - 1 },
    { IDC_MASTER_RETAKE, INPUT_RETAKE + STAGE_MASTER - 1 },
    { IDC_MASTER_REPEAT, INPUT_REPEAT + STAGE_MASTER - 1 },
    { IDC_DOCTOR_RETAKE, INPUT_RETAKE + STAGE_DOCTOR - 1 },
    { IDC_DOCTOR_REPEAT, INPUT_REPEAT + STAGE_DOCTOR - 1 },
    { IDC_SKIP_HIGH_SCHOOL_LAST_YEAR, INPUT_OPTION + OPTION_SKIP_HIGH_SCHOOL_LAST_YEAR },
    { IDC_SKIP_UNIVERSITY_LAST_YEAR, INPUT_OPTION + OPTION_SKIP_UNIVERSITY_LAST_YEAR },
    { IDC_UNIVERSITY_AUTUMN, INPUT_OPTION + OPTION_UNIVERSITY_AUTUMN },
    { IDC_UNIVERSITY_HALF_YEAR, INPUT_OPTION + OPTION_UNIVERSITY_HALF_YEAR },
    { IDC_GRADUATE_AUTUMN, INPUT_OPTION + OPTION_GRADUATE_AUTUMN },
    { IDC_DOCTOR_DIRECT, INPUT_OPTION + OPTION_DOCTOR_DIRECT },
    { IDC_SHORTEN_MASTER, INPUT_OPTION + OPTION_SHORTEN_MASTER },
    { IDC_SHORTEN_DOCTOR, INPUT_OPTION + OPTION_SHORTEN_DOCTOR },
    { IDC_SHOW_AGE, INPUT_SHOW_AGE },
    { IDC_ELEMENTARY_TRANSFER, INPUT_OPTION + OPTION_ELEMENTARY_TRANSFER },
    { IDC_JUNIOR_HIGH_TRANSFER, INPUT_OPTION + OPTION_JUNIOR_HIGH_TRANSFER },
    { IDC_HIGH_SCHOOL_COURSE, INPUT_HIGH_SCHOOL_COURSE },
    { IDC_VOCATIONAL_COURSE, INPUT_VOCATIONAL_COURSE },
    { IDC_UNIVERSITY_COURSE, INPUT_UNIVERSITY_COURSE },
    { IDC_PATH, INPUT_PATH },
};

// A disabled control that keeps the focus leaves the keyboard dead: the
// focus moves to the next control in tab order that is not in controls.
void MoveFocusOff(HWND hDlg, const std::vector<HWND>& controls)
{
    const auto isListed = [&controls](HWND hWnd) {
        return std::find(controls.begin(), controls.end(), hWnd) != controls.end();
    };
    const HWND hFocus = ::GetFocus();
    if (!isListed(hFocus))
        return;
    HWND hNext = hFocus;
    do
        hNext = GetNextDlgTabItem(hDlg, hNext, FALSE);
    while (hNext && hNext != hFocus && isListed(hNext));
    if (hNext && hNext != hFocus)
        SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hNext), TRUE);
}

} // namespace

void CKesvarDlg::FillNameTables()
{
    FillTable(m_arrEraNames, ERA_NAMES);
    FillTable(m_arrLevelNames, LEVEL_NAMES);
    FillTable(m_arrOutcomeNames, OUTCOME_NAMES);
    FillTable(m_arrHighSchoolCourses, HIGH_SCHOOL_COURSE_NAMES);
    FillTable(m_arrVocationalCourses, VOCATIONAL_COURSE_NAMES);
    FillTable(m_arrUniversityCourses, UNIVERSITY_COURSE_NAMES);
    FillTable(m_arrPaths, PATH_NAMES);
}

void CKesvarDlg::FillChoiceLists()
{
    FillCombo(m_cmbEra, m_arrEraNames);
    FillCombo(m_cmbFinalLevel, m_arrLevelNames);
    FillCombo(m_cmbOutcome, m_arrOutcomeNames);
    FillCombo(m_cmbHighSchoolCourse, m_arrHighSchoolCourses);
    FillCombo(m_cmbVocationalCourse, m_arrVocationalCourses);
    FillCombo(m_cmbUniversityCourse, m_arrUniversityCourses);
    FillCombo(m_cmbPath, m_arrPaths);
}

void CKesvarDlg::OnSelchangeFinalLevel()
{
    UpdateData(TRUE);
    const int nIndex = m_cmbFinalLevel.GetCurSel();
    if (nIndex < 0 || nIndex >= m_arrLevelNames.GetSize())
        return;
    // Enabling goes first, so that the focus can move on to a control that
    // stays enabled before its own control is disabled.
    std::vector<HWND> disabled;
    for (const EnableRule& rule : kEnableRules) {
        const HWND hControl = GetDlgItem(rule.nID);
        if (IsOffered(nIndex, rule.nInput))
            ::EnableWindow(hControl, TRUE);
        else
            disabled.push_back(hControl);
    }
    MoveFocusOff(m_hWnd, disabled);
    for (HWND hControl : disabled)
        ::EnableWindow(hControl, FALSE);
    UpdateData(FALSE);
}

void CKesvarDlg::OnSelchangeOutcome()
{
    UpdateData(TRUE);
    ShowParticle(m_cmbOutcome.GetCurSel());
    UpdateData(FALSE);
}

// "大学に入学", but "大学を卒業". Setting a static's text redraws it, so the
// text is set only when it changes.
void CKesvarDlg::ShowParticle(int nOutcomeIndex)
{
    const LPCSTR pszParticle = nOutcomeIndex == 0 ? "に" : "を";
    if (GetDlgItemText(IDC_PARTICLE) != pszParticle)
        SetDlgItemText(IDC_PARTICLE, pszParticle);
}
