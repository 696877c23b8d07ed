#include "KesvarApp.h"

#include "KesvarDlg.h"

#include <new>
#include <string>

namespace {

CKesvarApp theApp;

// Whether a new file can be created in the folder. The probe file is gone
// again when its handle closes, even if the program ends right here.
bool CanCreateFileIn(const std::wstring& strFolder)
{
    const std::wstring strProbe = strFolder + L"Kesvar." + std::to_wstring(GetCurrentProcessId()) + L".probe";
    const HANDLE hFile = CreateFileW(strProbe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(hFile);
    return true;
}

// The settings stay beside the executable, so a copy carries them along.
// Where that folder cannot be written (Program Files, a read-only share) they
// go to %LOCALAPPDATA%\Kesvar instead. Decided at every call, as the path is
// rebuilt at every call: reading at start and writing later agree as long as
// the folder does not change.
std::wstring SettingsFolder()
{
    const std::wstring strBeside = CWinApp::GetModuleDirectory();
    if (CanCreateFileIn(strBeside))
        return strBeside;
    wchar_t szLocal[MAX_PATH] = {};
    const DWORD nLength = GetEnvironmentVariableW(L"LOCALAPPDATA", szLocal, MAX_PATH);
    if (nLength == 0 || nLength >= MAX_PATH)
        return strBeside;
    const std::wstring strFolder = std::wstring(szLocal) + L"\\Kesvar\\";
    CreateDirectoryW(strFolder.c_str(), nullptr); // fails harmlessly when it exists
    return strFolder;
}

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
        m_strProfileName = SettingsFolder() + (bDialogState ? L"KesvarDlg.ini" : L"Kesvar.ini");
    } catch (const std::bad_alloc&) {
        AfxMessageBox("メモリ不足エラーです。", MB_OK | MB_ICONEXCLAMATION);
        ExitProcess(0);
    }
}
