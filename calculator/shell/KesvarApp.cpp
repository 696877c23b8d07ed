#include "KesvarApp.h"

#include "KesvarDlg.h"
#include "Wide.h"

#include <new>
#include <string>

namespace {

CKesvarApp theApp;

// A file left by another run (a power cut while probing) is no verdict on
// the folder: the next name is tried.
constexpr int PROBE_ATTEMPTS = 8;

// Whether a new file can be created in the folder. The probe's name carries
// the process id and the moment, so no earlier run's leftover takes it; the
// file is gone again when its handle closes, even if the program ends here.
bool CanCreateFileIn(const std::wstring& strFolder)
{
    for (int nAttempt = 0; nAttempt < PROBE_ATTEMPTS; ++nAttempt) {
        LARGE_INTEGER now = {};
        QueryPerformanceCounter(&now);
        // Formatted narrow, as the program's other numbers: a wide printf
        // would be a second copy of it in the program.
        CString strName;
        strName.Format("Kesvar.%lu-%lld.probe", static_cast<unsigned long>(GetCurrentProcessId()),
                       static_cast<long long>(now.QuadPart + nAttempt));
        const std::wstring strProbe = strFolder + AfxToWide(strName.GetString());
        const HANDLE hFile = CreateFileW(strProbe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (hFile != INVALID_HANDLE_VALUE) {
            CloseHandle(hFile);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

// The settings stay beside the executable, so a copy carries them along.
// Where that folder cannot be written (Program Files, a read-only share) they
// go to %LOCALAPPDATA%\Kesvar instead.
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
        if (m_strSettingsFolder.empty())
            m_strSettingsFolder = SettingsFolder();
        m_strProfileName = m_strSettingsFolder + (bDialogState ? L"KesvarDlg.ini" : L"Kesvar.ini");
    } catch (const std::bad_alloc&) {
        AfxMessageBox("メモリ不足エラーです。", MB_OK | MB_ICONEXCLAMATION);
        ExitProcess(0);
    }
}
