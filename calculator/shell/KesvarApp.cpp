#include "KesvarApp.h"

#include "KesvarDlg.h"

#include <new>

namespace {

CKesvarApp theApp;

} // namespace

CKesvarApp& GetKesvarApp()
{
    return theApp;
}

BOOL CKesvarApp::InitInstance()
{
    AfxEnableControlContainer();
    SetProfilePath(FALSE);
    CKesvarDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

void CKesvarApp::SetProfilePath(BOOL bDialogState)
{
    try {
        m_strProfileName = GetModuleDirectory() + (bDialogState ? L"KesvarDlg.ini" : L"Kesvar.ini");
    } catch (const std::bad_alloc&) {
        AfxMessageBox("メモリ不足エラーです。", MB_OK | MB_ICONEXCLAMATION);
        ExitProcess(0);
    }
}
