/*
 * Registers the program's application object and runs it. The constructor stores the object's
 * address, which AfxGetApp hands to the rest of the layer, so the object must be constructed
 * before AfxWinMain starts. InitInstance is the program's whole run: when it returns, the process
 * ends with exit code 0.
 */
#include "CWinApp.h"

#include "CWnd.h"
#include "Platform.h"
#include "Wide.h"

#include <commctrl.h>
#include <objbase.h>

namespace {

CWinApp* g_pApp = nullptr;

std::wstring ModulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD nLength = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path that does not fit returns the full buffer size, so the buffer doubles, 260 to 520
        // and on, until the length is smaller. A failed call returns 0 and gives an empty path.
        if (nLength < path.size()) {
            path.resize(nLength);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The executable's file name without folder and extension.
CString ModuleBaseName()
{
    std::wstring name = ModulePath();
    name.erase(0, name.find_last_of(L"\\/") + 1);
    const size_t nDot = name.find_last_of(L'.');
    // Only the last extension goes: "My.Tool.exe" becomes "My.Tool".
    if (nDot != std::wstring::npos)
        name.erase(nDot);
    return AfxFromWide(name.c_str());
}

} // namespace

CWinApp::CWinApp(LPCSTR pszAppName)
    : m_strAppName(pszAppName ? CString(pszAppName) : ModuleBaseName())
{
    m_strProfileName = AfxToWide(m_strAppName) + L".INI";
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    // A later object may have taken over the registration; it stays.
    if (g_pApp == this)
        g_pApp = nullptr;
}

std::wstring CWinApp::GetModuleDirectory()
{
    std::wstring path = ModulePath();
    path.erase(path.find_last_of(L"\\/") + 1);
    return path;
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    return GetModuleHandleW(nullptr);
}

int AfxMessageBox(LPCSTR pszText, UINT nType)
{
    CWinApp* pApp = AfxGetApp();
    const HWND hOwner = pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->m_hWnd : nullptr;
    return AfxShowMessageBox(hOwner, pszText, pApp ? pApp->m_strAppName.GetString() : "", nType);
}

int AfxWinMain()
{
    // The shell needs COM, apartment-threaded, for some of its handlers
    // (ShellExecute of a document, the Save As dialog's folder views).
    const HRESULT hrCom = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls = { sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES };
    InitCommonControlsEx(&controls);
    CWinApp* pApp = AfxGetApp();
    if (pApp)
        pApp->InitInstance();
    // Each successful initialization, S_FALSE included, needs its matching call; a failed one must
    // have none.
    if (SUCCEEDED(hrCom))
        CoUninitialize();
    return 0;
}
