// The application object: one global instance per program, whose
// InitInstance runs the program.
#pragma once

#include "CString.h"
#include "ProfileStore.h"

#include <string>
#include <vector>

class CWnd;

class CWinApp
{
public:
    // Without a name the application is named after the executable.
    explicit CWinApp(LPCSTR pszAppName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return FALSE; }

    // The profile operations, on the file m_strProfileName. ReadProfile
    // takes the whole file once, for reading several keys of one save.
    CProfileSnapshot ReadProfile();
    int GetProfileInt(LPCSTR pszSection, LPCSTR pszEntry, int nDefault);
    CString GetProfileString(LPCSTR pszSection, LPCSTR pszEntry, LPCSTR pszDefault = nullptr);
    BOOL WriteProfileInt(LPCSTR pszSection, LPCSTR pszEntry, int nValue);
    BOOL WriteProfileString(LPCSTR pszSection, LPCSTR pszEntry, LPCSTR pszValue);
    // Several keys at once: the file then holds all of them or none.
    BOOL WriteProfileSection(LPCSTR pszSection, const std::vector<ProfileEntry>& entries);

    // The folder of the running executable, with its trailing backslash.
    static std::wstring GetModuleDirectory();

    CString m_strAppName;
    // The private profile (INI) file of the profile operations.
    std::wstring m_strProfileName;
    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
// Message box owned by the main window, captioned with the application name.
int AfxMessageBox(LPCSTR pszText, UINT nType = MB_OK);
// The dialogs host only standard controls, so there is nothing to switch on.
inline void AfxEnableControlContainer() {}
// Runs the application object; called by the program's entry point.
int AfxWinMain();
