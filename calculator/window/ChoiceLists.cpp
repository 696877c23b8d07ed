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

// Final levels as sets of stage numbers (bit n for stage n).
constexpr unsigned Levels(int nFrom, int nTo)
{
    return ((1u << (nTo + 1)) - 1) & ~((1u << nFrom) - 1);
}
constexpr unsigned kAll = Levels(1, 8);
constexpr unsigned kFromJuniorHigh = Levels(2, 8);
constexpr unsigned kFromHighSchool = Levels(3, 8);
constexpr unsigned kJuniorCollegePaths = (1u << 4) | Levels(6, 8);
constexpr unsigned kVocationalPaths = (1u << 5) | Levels(6, 8);
constexpr unsigned kFromUniversity = Levels(6, 8);
constexpr unsigned kFromMaster = Levels(7, 8);
constexpr unsigned kDoctorOnly = Levels(8, 8);

struct EnableRule
{
    int nID;
    unsigned nLevels; // final levels for which the control is enabled
};

// In the order the controls are switched.
const EnableRule kEnableRules[] = {
    { IDC_ELEMENTARY_RETAKE, kAll },
    { IDC_ELEMENTARY_REPEAT, kAll },
    { IDC_JUNIOR_HIGH_RETAKE, kFromJuniorHigh },
    { IDC_JUNIOR_HIGH_REPEAT, kFromJuniorHigh },
    { IDC_HIGH_SCHOOL_RETAKE, kFromHighSchool },
    { IDC_HIGH_SCHOOL_REPEAT, kFromHighSchool },
    { IDC_VOCATIONAL_RETAKE, kVocationalPaths },
    { IDC_VOCATIONAL_REPEAT, kVocationalPaths },
    { IDC_JUNIOR_COLLEGE_RETAKE, kJuniorCollegePaths },
    { IDC_JUNIOR_COLLEGE_REPEAT, kJuniorCollegePaths },
    { IDC_UNIVERSITY_RETAKE, kFromUniversity },
    { IDC_UNIVERSITY_REPEAT, kFromUniversity },
    { IDC_MASTER_RETAKE, kFromMaster },
    { IDC_MASTER_REPEAT, kFromMaster },
    { IDC_DOCTOR_RETAKE, kDoctorOnly },
    { IDC_DOCTOR_REPEAT, kDoctorOnly },
    { IDC_SKIP_HIGH_SCHOOL_LAST_YEAR, kFromHighSchool },
    { IDC_SKIP_UNIVERSITY_LAST_YEAR, kFromMaster },
    { IDC_UNIVERSITY_AUTUMN, kFromUniversity },
    { IDC_UNIVERSITY_HALF_YEAR, kFromUniversity },
    { IDC_GRADUATE_AUTUMN, kFromMaster },
    { IDC_DOCTOR_DIRECT, kDoctorOnly },
    { IDC_SHORTEN_MASTER, kFromMaster },
    { IDC_SHORTEN_DOCTOR, kDoctorOnly },
    { IDC_SHOW_AGE, kAll },
    { IDC_ELEMENTARY_TRANSFER, kAll },
    { IDC_JUNIOR_HIGH_TRANSFER, kFromJuniorHigh },
    { IDC_HIGH_SCHOOL_COURSE, kFromHighSchool },
    { IDC_VOCATIONAL_COURSE, kVocationalPaths },
    { IDC_UNIVERSITY_COURSE, kFromUniversity },
    { IDC_PATH, kFromUniversity },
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
    // The lists never change, so index + 1 is the final level's stage.
    const unsigned nLevel = 1u << (nIndex + 1);
    // Enabling goes first, so that the focus can move on to a control that
    // stays enabled before its own control is disabled.
    std::vector<HWND> disabled;
    for (const EnableRule& rule : kEnableRules) {
        const HWND hControl = GetDlgItem(rule.nID);
        if ((rule.nLevels & nLevel) != 0)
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
