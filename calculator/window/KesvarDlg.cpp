/*
 * Starts the main dialog, sets its defaults and moves values between controls and members. An
 * input lives in a control and in a member, and UpdateData copies between them through
 * DoDataExchange: FALSE shows what code has set, TRUE reads what the user entered. OnInitDialog
 * fills the lists, sets the defaults, lays the two settings files over them and shows the result.
 * The handlers named in the message map work on the same members, so an exchange in the wrong
 * direction overwrites newer values.
 */
#include "KesvarDlg.h"

#include "DialogApp.h"
#include "resource.h"

namespace {

const char kTitle[] = "Ostrilo";
const char kVersion[] = "4.10";

// Length limits of the birth-date edits.
const int kYearChars = 4;
// A limit on length, not on range: a month of 99 passes the exchange and is left to the date check
// during Calculate.
const int kMonthDayChars = 2;

// The retake and repeat edits of stages 1 to 8.
CString CKesvarDlg::* const kRetakeTexts[STAGE_COUNT] = {
    &CKesvarDlg::m_strElementaryRetake,    &CKesvarDlg::m_strJuniorHighRetake, &CKesvarDlg::m_strHighSchoolRetake,
    &CKesvarDlg::m_strJuniorCollegeRetake, &CKesvarDlg::m_strVocationalRetake, &CKesvarDlg::m_strUniversityRetake,
    &CKesvarDlg::m_strMasterRetake,        &CKesvarDlg::m_strDoctorRetake,
};
// Entry n - 1 belongs to stage n, so stage 6 is entry 5, the university. Both tables need the same
// order, because the loops pair them with the same stage of the model and of the request.
CString CKesvarDlg::* const kRepeatTexts[STAGE_COUNT] = {
    &CKesvarDlg::m_strElementaryRepeat,    &CKesvarDlg::m_strJuniorHighRepeat, &CKesvarDlg::m_strHighSchoolRepeat,
    &CKesvarDlg::m_strJuniorCollegeRepeat, &CKesvarDlg::m_strVocationalRepeat, &CKesvarDlg::m_strUniversityRepeat,
    &CKesvarDlg::m_strMasterRepeat,        &CKesvarDlg::m_strDoctorRepeat,
};

} // namespace

// IDOK goes to OnBnClickedCalculate and on to this class's OnOK, so that button calculates and
// leaves the dialog open. Closing takes its own path through OnClose.
BEGIN_MESSAGE_MAP(CKesvarDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_CLOSE()
ON_BN_CLICKED(IDC_CONVERTER, OnBnClickedConverter)
ON_CBN_SELCHANGE(IDC_OUTCOME, OnSelchangeOutcome)
ON_BN_CLICKED(IDC_FILE_OUTPUT, OnBnClickedFileOutput)
ON_CBN_SELCHANGE(IDC_FINAL_LEVEL, OnSelchangeFinalLevel)
ON_WM_HELPINFO()
ON_BN_CLICKED(IDC_RESET, OnBnClickedReset)
ON_BN_CLICKED(IDOK, OnBnClickedCalculate)
END_MESSAGE_MAP()

CKesvarDlg::CKesvarDlg(CWnd* pParent)
    : CDialog(IDD_KESVAR_DIALOG, pParent), m_strBirthDay("2"), m_strBirthMonth("4"), m_strBirthYear("1997"),
      m_strUniversityRepeat("0"), m_strUniversityRetake("0"), m_strDoctorRepeat("0"), m_strDoctorRetake("0"),
      m_strElementaryRepeat("0"), m_strElementaryRetake("0"), m_strHighSchoolRepeat("0"),
      m_strHighSchoolRetake("0"), m_strJuniorCollegeRepeat("0"), m_strJuniorCollegeRetake("0"),
      m_strJuniorHighRepeat("0"), m_strJuniorHighRetake("0"), m_strMasterRepeat("0"), m_strMasterRetake("0"),
      m_strVocationalRepeat("0"), m_strVocationalRetake("0"), m_bDoctorDirect(FALSE),
      m_bSkipUniversityLastYear(FALSE), m_bShortenDoctor(FALSE), m_bSkipHighSchoolLastYear(FALSE),
      m_bShortenMaster(FALSE), m_bElementaryTransfer(FALSE), m_bJuniorHighTransfer(FALSE),
      m_bUniversityHalfYear(FALSE), m_nPath(-1), m_nUniversityCourse(-1), m_nHighSchoolCourse(-1), m_nEra(-1),
      m_nVocationalCourse(-1), m_nFinalLevel(-1), m_nOutcome(-1), m_bUniversityAutumn(FALSE),
      m_bGraduateAutumn(FALSE), m_hIcon(AfxLoadIcon(IDR_MAINFRAME)), m_bShowAge(FALSE)
{
    m_history.Reset();
    FillNameTables();
}

CKesvarDlg::~CKesvarDlg() = default;

// The DDX_Control lines tie the members to their controls in the first exchange. Each DDV_MaxChars
// stands right after the DDX_Text of its edit, since the check applies to the control exchanged
// last.
void CKesvarDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LINK, m_staticLink);
    DDX_Control(pDX, IDC_FILE_OUTPUT, m_btnFileOutput);
    DDX_Control(pDX, IDC_PATH, m_cmbPath);
    DDX_Control(pDX, IDC_VOCATIONAL_COURSE, m_cmbVocationalCourse);
    DDX_Control(pDX, IDC_HIGH_SCHOOL_COURSE, m_cmbHighSchoolCourse);
    DDX_Control(pDX, IDC_UNIVERSITY_COURSE, m_cmbUniversityCourse);
    DDX_Control(pDX, IDC_OUTCOME, m_cmbOutcome);
    DDX_Control(pDX, IDC_FINAL_LEVEL, m_cmbFinalLevel);
    DDX_Control(pDX, IDC_ERA, m_cmbEra);
    DDX_Control(pDX, IDC_HISTORY, m_editHistory);
    DDX_Text(pDX, IDC_BIRTH_DAY, m_strBirthDay);
    DDV_MaxChars(pDX, m_strBirthDay, kMonthDayChars);
    DDX_Text(pDX, IDC_BIRTH_MONTH, m_strBirthMonth);
    DDV_MaxChars(pDX, m_strBirthMonth, kMonthDayChars);
    // The result box is read back as well: the text file output writes this member after an
    // UpdateData(TRUE).
    DDX_Text(pDX, IDC_HISTORY, m_strHistory);
    DDX_Text(pDX, IDC_BIRTH_YEAR, m_strBirthYear);
    DDV_MaxChars(pDX, m_strBirthYear, kYearChars);
    // The counts stay text and carry no length limit; MakeRequest turns them into numbers.
    DDX_Text(pDX, IDC_UNIVERSITY_REPEAT, m_strUniversityRepeat);
    DDX_Text(pDX, IDC_UNIVERSITY_RETAKE, m_strUniversityRetake);
    DDX_Text(pDX, IDC_DOCTOR_REPEAT, m_strDoctorRepeat);
    DDX_Text(pDX, IDC_DOCTOR_RETAKE, m_strDoctorRetake);
    DDX_Text(pDX, IDC_ELEMENTARY_REPEAT, m_strElementaryRepeat);
    DDX_Text(pDX, IDC_ELEMENTARY_RETAKE, m_strElementaryRetake);
    DDX_Text(pDX, IDC_HIGH_SCHOOL_REPEAT, m_strHighSchoolRepeat);
    DDX_Text(pDX, IDC_HIGH_SCHOOL_RETAKE, m_strHighSchoolRetake);
    DDX_Text(pDX, IDC_JUNIOR_COLLEGE_REPEAT, m_strJuniorCollegeRepeat);
    DDX_Text(pDX, IDC_JUNIOR_COLLEGE_RETAKE, m_strJuniorCollegeRetake);
    DDX_Text(pDX, IDC_JUNIOR_HIGH_REPEAT, m_strJuniorHighRepeat);
    DDX_Text(pDX, IDC_JUNIOR_HIGH_RETAKE, m_strJuniorHighRetake);
    DDX_Text(pDX, IDC_MASTER_REPEAT, m_strMasterRepeat);
    DDX_Text(pDX, IDC_MASTER_RETAKE, m_strMasterRetake);
    DDX_Text(pDX, IDC_VOCATIONAL_REPEAT, m_strVocationalRepeat);
    DDX_Text(pDX, IDC_VOCATIONAL_RETAKE, m_strVocationalRetake);
    DDX_Check(pDX, IDC_DOCTOR_DIRECT, m_bDoctorDirect);
    DDX_Check(pDX, IDC_SKIP_UNIVERSITY_LAST_YEAR, m_bSkipUniversityLastYear);
    DDX_Check(pDX, IDC_SHORTEN_DOCTOR, m_bShortenDoctor);
    DDX_Check(pDX, IDC_SKIP_HIGH_SCHOOL_LAST_YEAR, m_bSkipHighSchoolLastYear);
    DDX_Check(pDX, IDC_SHORTEN_MASTER, m_bShortenMaster);
    DDX_Check(pDX, IDC_ELEMENTARY_TRANSFER, m_bElementaryTransfer);
    DDX_Check(pDX, IDC_JUNIOR_HIGH_TRANSFER, m_bJuniorHighTransfer);
    DDX_Check(pDX, IDC_UNIVERSITY_HALF_YEAR, m_bUniversityHalfYear);
    DDX_CBIndex(pDX, IDC_PATH, m_nPath);
    DDX_CBIndex(pDX, IDC_UNIVERSITY_COURSE, m_nUniversityCourse);
    DDX_CBIndex(pDX, IDC_HIGH_SCHOOL_COURSE, m_nHighSchoolCourse);
    DDX_CBIndex(pDX, IDC_ERA, m_nEra);
    DDX_CBIndex(pDX, IDC_VOCATIONAL_COURSE, m_nVocationalCourse);
    DDX_CBIndex(pDX, IDC_FINAL_LEVEL, m_nFinalLevel);
    DDX_CBIndex(pDX, IDC_OUTCOME, m_nOutcome);
    DDX_Check(pDX, IDC_UNIVERSITY_AUTUMN, m_bUniversityAutumn);
    DDX_Check(pDX, IDC_GRADUATE_AUTUMN, m_bGraduateAutumn);
    DDX_Check(pDX, IDC_SHOW_AGE, m_bShowAge);
}

BOOL CKesvarDlg::OnInitDialog()
{
    // The base class runs the first exchange, which attaches the list members that FillChoiceLists
    // needs.
    CDialog::OnInitDialog();
    AfxAddAboutItem(*this, IDS_ABOUTBOX, IDM_ABOUTBOX);
    SetIcon(m_hIcon, TRUE);
    FillChoiceLists();
    // Must come after the lists are filled and before LoadDialogState, which falls back on each
    // list's current selection when a saved index is absent or outside the list.
    ResetInputs();
    // Both results are ignored: a file without the expected version changes nothing, so the values
    // set before it stand.
    m_history.Load();
    LoadDialogState();
    ShowModelInputs();
    // There is nothing to write yet; a successful Calculate enables the button.
    m_btnFileOutput.EnableWindow(FALSE);
    m_staticLink.m_bLink = TRUE;
    // Has to precede OnSelchangeFinalLevel, whose UpdateData(TRUE) would otherwise replace the
    // loaded members with the defaults still in the controls.
    UpdateData(FALSE);
    // Windows sends no selection-change message when code sets a selection, so the handler is
    // called directly to enable the controls that fit the loaded level.
    OnSelchangeFinalLevel();
    CString strTitle;
    strTitle.Format("%s　Ver.%s", kTitle, kVersion);
    SetWindowText(strTitle);
    return TRUE;
}

// Serves both start-up and the Reset command. A new input must be set here too, or Reset leaves it
// as it was. The model and the settings files are not touched until the next Calculate.
void CKesvarDlg::ResetInputs()
{
    m_nEra = DEFAULT_ERA;
    m_nFinalLevel = DEFAULT_FINAL_LEVEL;
    m_nOutcome = DEFAULT_OUTCOME;
    m_nHighSchoolCourse = DEFAULT_HIGH_SCHOOL_COURSE;
    m_nVocationalCourse = DEFAULT_VOCATIONAL_COURSE;
    m_nUniversityCourse = DEFAULT_UNIVERSITY_COURSE;
    m_nPath = DEFAULT_PATH;
    m_strBirthYear.Format("%d", 1980);
    m_strBirthMonth.Format("%d", 1);
    m_strBirthDay.Format("%d", 1);
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        RetakeText(n).Format("%d", 0);
        RepeatText(n).Format("%d", 0);
    }
    m_bDoctorDirect = FALSE;
    m_bSkipUniversityLastYear = FALSE;
    m_bShortenDoctor = FALSE;
    m_bSkipHighSchoolLastYear = FALSE;
    m_bShortenMaster = FALSE;
    m_bElementaryTransfer = FALSE;
    m_bJuniorHighTransfer = FALSE;
    m_bUniversityHalfYear = FALSE;
    m_bUniversityAutumn = FALSE;
    m_bGraduateAutumn = FALSE;
    m_bShowAge = FALSE;
    UpdateData(FALSE);
}

// The model's birth date and counts into the edits: the year is the one
// typed, in the calendar of the saved list selection. A damaged file may hold
// a date longer than its edit takes, which would fail every exchange (and so
// every Calculate and the closing); such an edit keeps its default.
void CKesvarDlg::ShowModelInputs()
{
    // Only the length counts: 1980 has four characters and fills the year edit, while 12345 has
    // five and leaves 1980 from ResetInputs in place.
    const auto showDate = [](CString& strEdit, int nValue, int nMaxChars) {
        CString strValue;
        strValue.Format("%d", nValue);
        if (strValue.GetLength() <= nMaxChars)
            strEdit = strValue;
    };
    showDate(m_strBirthYear, m_history.m_nBirthYear, kYearChars);
    showDate(m_strBirthMonth, m_history.m_nBirthMonth, kMonthDayChars);
    showDate(m_strBirthDay, m_history.m_nBirthDay, kMonthDayChars);
    // No length test is needed here, because the exchange sets no limit on these edits.
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        RetakeText(n).Format("%d", m_history.Stage(n).nRetakeYears);
        RepeatText(n).Format("%d", m_history.Stage(n).nRepeatYears);
    }
}

// Returns the member itself, so callers can format into it as well as read it. nStage runs from 1
// to STAGE_COUNT; 0 would index before the table.
CString& CKesvarDlg::RetakeText(int nStage)
{
    return this->*kRetakeTexts[nStage - 1];
}

CString& CKesvarDlg::RepeatText(int nStage)
{
    return this->*kRepeatTexts[nStage - 1];
}

// TRUE reports the help request as handled, so F1 does nothing.
BOOL CKesvarDlg::OnHelpInfo(HELPINFO*)
{
    return TRUE;
}

// The system's own close processing would only send the cancel command,
// which does nothing here, so the dialog ends through the framework's OK
// processing: the exchange, then EndDialog(IDOK).
void CKesvarDlg::OnClose()
{
    // The class name is needed: a plain OnOK() would calculate and save instead of closing.
    CDialog::OnOK();
}
