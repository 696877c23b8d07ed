/*
 * Drives real Windows dialogs from a test on the thread that owns them. Input helpers focus a
 * control, post or send it messages, then drain the queue through the dialog manager, so the
 * effects have happened when they return. The two recorder classes install a process-wide hook on
 * construction and clear it on destruction. WatchModal covers dialogs that block: a timer
 * dispatched by the modal loop itself inspects and closes them, sharing state through one global
 * pointer. Text comes back through the wide window calls and is converted to program text.
 */
#include "DialogTestSupport.h"

#include "CWinApp.h"
#include "Wide.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Key-down lParam: repeat count 1 and the key's scan code.
LPARAM KeyData(UINT nVirtualKey, bool bUp)
{
    // The scan code sits in bits 16 to 23, and a key-up also sets bits 30 and 31 (key was down,
    // key is being released). Enter has scan code 0x1C, so its down value is 0x001C0001 and its up
    // value 0xC01C0001.
    const UINT nScan = MapVirtualKeyW(nVirtualKey, MAPVK_VK_TO_VSC);
    LPARAM lParam = 1 | static_cast<LPARAM>(nScan) << 16;
    if (bUp)
        lParam |= static_cast<LPARAM>(0xC0000000u);
    return lParam;
}

// A lambda has no stdcall conversion in the x86 build.
BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

} // namespace

CWinApp& TestApp()
{
    // Made only when the program under test brings no application object of
    // its own; named after the executable either way.
    if (!AfxGetApp()) {
        // Being static, it is built on the first call that finds no application object and lives
        // until the process exits. AfxGetApp must find it afterwards, because the return
        // dereferences that pointer.
        static CWinApp testApp;
    }
    return *AfxGetApp();
}

MessageBoxScript::MessageBoxScript()
{
    // The lambda holds this, so the responder must not outlive the object; the destructor removes
    // it. Clearing sets no responder at all, so an outer script is not restored when a nested one
    // ends.
    AfxSetMessageBoxResponder([this](const MessageBoxCall& call) {
        m_calls.push_back(call);
        return m_nAnswer;
    });
}

MessageBoxScript::~MessageBoxScript()
{
    AfxSetMessageBoxResponder(nullptr);
}

ShellCallRecorder::ShellCallRecorder()
{
    AfxSetShellExecuteHook([this](const ShellExecuteCall& call) { m_calls.push_back(call); });
}

ShellCallRecorder::~ShellCallRecorder()
{
    AfxSetShellExecuteHook(nullptr);
}

void PumpMessages(HWND hDlg)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Checked for each message, since handling one can destroy the dialog; the rest of the
        // queue is then dispatched normally.
        if (IsWindow(hDlg) && IsDialogMessageW(hDlg, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void TypeChars(HWND hDlg, HWND hControl, const wchar_t* pszChars)
{
    SetFocus(hControl);
    for (const wchar_t* p = pszChars; *p; ++p)
        PostMessageW(hControl, WM_CHAR, *p, 1);
    PumpMessages(hDlg);
}

void PressKey(HWND hDlg, HWND hControl, UINT nVirtualKey)
{
    SetFocus(hControl);
    PostMessageW(hControl, WM_KEYDOWN, nVirtualKey, KeyData(nVirtualKey, false));
    PostMessageW(hControl, WM_KEYUP, nVirtualKey, KeyData(nVirtualKey, true));
    PumpMessages(hDlg);
}

void PressF1(HWND hDlg, HWND hControl)
{
    SetFocus(hControl);
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = GetDlgCtrlID(hControl);
    info.hItemHandle = hControl;
    GetCursorPos(&info.MousePos);
    // Sent rather than posted: the call returns only after handling, so the pointer to the local
    // info stays valid throughout.
    SendMessageW(hControl, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    PumpMessages(hDlg);
}

std::string FileBytes(const std::wstring& strPath)
{
    std::ifstream file(std::filesystem::path(strPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

CString WindowText(HWND hWnd)
{
    const int nLength = GetWindowTextLengthW(hWnd);
    std::wstring text(static_cast<size_t>(nLength) + 1, L'\0');
    GetWindowTextW(hWnd, text.data(), nLength + 1);
    return AfxFromWide(text.c_str());
}

CString ComboText(HWND hCombo, int nIndex)
{
    if (nIndex < 0)
        nIndex = static_cast<int>(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
    const LRESULT nLength = SendMessageW(hCombo, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0);
    // With no selection CB_GETCURSEL gives -1, so the index is still negative here and the result
    // is empty, as for an index past the end.
    if (nIndex < 0 || nLength == CB_ERR)
        return CString();
    std::wstring text(static_cast<size_t>(nLength) + 1, L'\0');
    SendMessageW(hCombo, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(text.data()));
    return AfxFromWide(text.c_str());
}

std::vector<HWND> ThreadWindows()
{
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

void PrintTo(const CString& str, std::ostream* pStream)
{
    const std::wstring wide = AfxToWide(str);
    // The explicit length leaves the terminator out of the count, so utf8 gets exactly the text's
    // bytes. Empty text gives 0 and prints as two quotes.
    const int nLength = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0,
                                            nullptr, nullptr);
    std::string utf8(static_cast<size_t>(nLength), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), utf8.data(), nLength, nullptr,
                        nullptr);
    *pStream << '"' << utf8 << '"';
}

namespace {

struct ModalWatch
{
    HWND hMain;
    std::function<void(HWND)> close;
    ModalSnapshot snapshot;
    int nTicksSinceClose = 0;
};

// A timer callback has no parameter for user data, so the current watch is reached through this.
// It is set only while WatchModal runs, which therefore cannot be nested.
ModalWatch* g_pModalWatch = nullptr;

// The modal loop runs this timer; the test itself is blocked in showModal.
void CALLBACK WatchModalTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ModalWatch& watch = *g_pModalWatch;
    for (HWND hWnd : ThreadWindows()) {
        wchar_t szClass[16] = {};
        GetClassNameW(hWnd, szClass, 16);
        if (hWnd == watch.hMain || !IsWindowVisible(hWnd) || wcscmp(szClass, L"#32770") != 0)
            continue;
        ModalSnapshot& seen = watch.snapshot;
        if (!seen.hDialog) {
            seen.hDialog = hWnd;
            seen.bMainEnabled = IsWindowEnabled(watch.hMain) != FALSE;
            seen.hOwner = GetWindow(hWnd, GW_OWNER);
            seen.strCaption = WindowText(hWnd);
            for (HWND hChild = GetWindow(hWnd, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT))
                seen.texts.push_back(WindowText(hChild));
            // Comes last because closing may destroy the window. hDialog is already set, so a
            // timer tick during the close does not record again.
            watch.close(hWnd);
        } else if (++watch.nTicksSinceClose > 100) {
            EndDialog(hWnd, 0); // the close did not work; do not hang the test
        }
    }
}

} // namespace

ModalSnapshot WatchModal(HWND hMain, const std::function<void()>& showModal,
                         const std::function<void(HWND)>& close)
{
    ModalWatch watch{ hMain, close, {} };
    g_pModalWatch = &watch;
    // With no window the requested id is ignored, so the returned one is what KillTimer needs.
    const UINT_PTR nTimer = SetTimer(nullptr, 0, 10, WatchModalTimer);
    showModal();
    KillTimer(nullptr, nTimer);
    g_pModalWatch = nullptr;
    // If no dialog was seen, hDialog is still null.
    return watch.snapshot;
}

SystemMenuItem LastSystemMenuItem(HWND hWnd)
{
    SystemMenuItem item;
    const HMENU hMenu = GetSystemMenu(hWnd, FALSE);
    const int nCount = hMenu ? GetMenuItemCount(hMenu) : 0;
    // Two items are needed because the one before the last is examined too; a failed count of -1
    // also ends here.
    if (nCount < 2)
        return item;
    item.nID = GetMenuItemID(hMenu, nCount - 1);
    wchar_t szItem[64] = {};
    GetMenuStringW(hMenu, static_cast<UINT>(nCount - 1), szItem, 64, MF_BYPOSITION);
    item.strText = AfxFromWide(szItem);
    item.bAfterSeparator = (GetMenuState(hMenu, static_cast<UINT>(nCount - 2), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    return item;
}
