// Kesvar's main window: every input of the history, the result and the
// commands.
#pragma once

#include "CDialog.h"
#include "CStringArray.h"
#include "Controls.h"
#include "HistoryRequest.h"
#include "StaticEx.h"

class CKesvarDlg : public CDialog
{
    DECLARE_MESSAGE_MAP()

public:
    explicit CKesvarDlg(CWnd* pParent = nullptr);
    ~CKesvarDlg() override;

    BOOL OnInitDialog() override;
    // The Calculate command; it never closes the dialog.
    void OnOK() override;
    // Esc does nothing: the dialog closes only through WM_CLOSE.
    void OnCancel() override {}

    // Every input back to its default, shown in the controls.
    void ResetInputs();

    // The dialog state file: list selections and check boxes.
    BOOL LoadDialogState();
    void SaveDialogState();

    CStaticEx m_staticLink;
    CButton m_btnFileOutput;
    CComboBox m_cmbPath;
    CComboBox m_cmbVocationalCourse;
    CComboBox m_cmbHighSchoolCourse;
    CComboBox m_cmbUniversityCourse;
    CComboBox m_cmbOutcome;
    CComboBox m_cmbFinalLevel;
    CComboBox m_cmbEra;
    // The result box: Esc in it must not close the program.
    CDialogEdit m_editHistory;
    CString m_strBirthDay;
    CString m_strBirthMonth;
    CString m_strHistory;
    CString m_strBirthYear;
    CString m_strUniversityRepeat;
    CString m_strUniversityRetake;
    CString m_strDoctorRepeat;
    CString m_strDoctorRetake;
    CString m_strElementaryRepeat;
    CString m_strElementaryRetake;
    CString m_strHighSchoolRepeat;
    CString m_strHighSchoolRetake;
    CString m_strJuniorCollegeRepeat;
    CString m_strJuniorCollegeRetake;
    CString m_strJuniorHighRepeat;
    CString m_strJuniorHighRetake;
    CString m_strMasterRepeat;
    CString m_strMasterRetake;
    CString m_strVocationalRepeat;
    CString m_strVocationalRetake;
    BOOL m_bDoctorDirect;
    BOOL m_bSkipUniversityLastYear;
    BOOL m_bShortenDoctor;
    BOOL m_bSkipHighSchoolLastYear;
    BOOL m_bShortenMaster;
    BOOL m_bElementaryTransfer;
    BOOL m_bJuniorHighTransfer;
    BOOL m_bUniversityHalfYear;
    int m_nPath;
    int m_nUniversityCourse;
    int m_nHighSchoolCourse;
    int m_nEra;
    int m_nVocationalCourse;
    int m_nFinalLevel;
    int m_nOutcome;
    BOOL m_bUniversityAutumn;
    BOOL m_bGraduateAutumn;
    HICON m_hIcon;
    CHistoryData m_history;
    CStringArray m_arrEraNames;
    CStringArray m_arrLevelNames;
    CStringArray m_arrOutcomeNames;
    CStringArray m_arrHighSchoolCourses;
    CStringArray m_arrVocationalCourses;
    CStringArray m_arrUniversityCourses;
    CStringArray m_arrPaths;
    BOOL m_bShowAge;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Choice lists and the controls that follow the final level.
    void FillNameTables();
    void FillChoiceLists();
    void OnSelchangeFinalLevel();
    void OnSelchangeOutcome();
    void ShowParticle(int nOutcomeIndex);

    // The Calculate command's transfer of the inputs into the model.
    void OnBnClickedCalculate();
    BOOL TransferToModel();
    HistoryRequest MakeRequest();
    void ShowModelInputs();
    // The retake and repeat edits of stage n (1 to 8).
    CString& RetakeText(int nStage);
    CString& RepeatText(int nStage);

    BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    void OnClose();
    void OnBnClickedReset();
    void OnBnClickedConverter();
    void OnBnClickedFileOutput();
    // FALSE when the file could not be written; TRUE also when cancelled.
    BOOL WriteHistoryFile();

    // System menu, icon and About box.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
};
