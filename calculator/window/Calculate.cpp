// The Calculate command: the inputs into the model, the history into the
// result box.
#include "KesvarDlg.h"

#include "HistoryRequest.h"
#include "Numbers.h"

namespace {

// The check boxes of the special cases, in the request's order.
BOOL CKesvarDlg::* const kOptionMembers[OPTION_COUNT] = {
    &CKesvarDlg::m_bElementaryTransfer,  &CKesvarDlg::m_bJuniorHighTransfer,
    &CKesvarDlg::m_bSkipHighSchoolLastYear, &CKesvarDlg::m_bUniversityAutumn,
    &CKesvarDlg::m_bUniversityHalfYear,  &CKesvarDlg::m_bSkipUniversityLastYear,
    &CKesvarDlg::m_bGraduateAutumn,      &CKesvarDlg::m_bDoctorDirect,
    &CKesvarDlg::m_bShortenMaster,       &CKesvarDlg::m_bShortenDoctor,
};

} // namespace

void CKesvarDlg::OnBnClickedCalculate()
{
    OnOK();
}

void CKesvarDlg::OnOK()
{
    UpdateData(TRUE);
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

// The inputs as they stand in the controls. A list left without a selection
// (only a damaged settings file leaves one) reads -1, which the request takes
// as that list's default choice.
HistoryRequest CKesvarDlg::MakeRequest()
{
    HistoryRequest request;
    request.nEra = m_cmbEra.GetCurSel();
    request.nBirthYear = AfxParseInt(m_strBirthYear);
    request.nBirthMonth = AfxParseInt(m_strBirthMonth);
    request.nBirthDay = AfxParseInt(m_strBirthDay);
    request.nFinalLevel = m_cmbFinalLevel.GetCurSel();
    request.nOutcome = m_cmbOutcome.GetCurSel();
    request.nHighSchoolCourse = m_cmbHighSchoolCourse.GetCurSel();
    request.nVocationalCourse = m_cmbVocationalCourse.GetCurSel();
    request.nUniversityCourse = m_cmbUniversityCourse.GetCurSel();
    request.nPath = m_cmbPath.GetCurSel();
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        request.nRetakeYears[n - 1] = AfxParseInt(RetakeText(n));
        request.nRepeatYears[n - 1] = AfxParseInt(RepeatText(n));
    }
    for (int i = 0; i < OPTION_COUNT; ++i)
        request.bOptions[i] = this->*kOptionMembers[i];
    request.bShowAge = m_bShowAge;
    return request;
}

BOOL CKesvarDlg::TransferToModel()
{
    UpdateData(TRUE);
    const HistoryRequest request = MakeRequest();
    ShowParticle(request.nOutcome >= 0 ? request.nOutcome : DEFAULT_OUTCOME);
    const int nRefusal = ApplyRequest(request, m_history);
    if (nRefusal != REFUSAL_NONE)
        MessageBox(RefusalMessage(nRefusal), REFUSAL_CAPTION, MB_OK);
    return nRefusal == REFUSAL_NONE;
}
