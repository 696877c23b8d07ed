/*
 * Starts programs in a scratch folder, finds their dialogs among all top-level windows and works
 * their controls through window messages. A folder is created first and programs are copied in; a
 * Process then starts one, its main window is awaited, and controls are reached by id from there.
 * Sent messages have been handled when the call returns, while posted ones only sit in the other
 * program's queue, so callers must poll with WaitUntil for their effect. The time-outs and polling
 * interval are the shared state, set once at start-up. Destructors end leftover programs, a
 * Process by its handle and a TempFolder by its path.
 */
#include "Driver.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>

namespace e2e {

namespace {

// The factor counts only from 2 to 1000; unset, non-numeric or out-of-range values leave the time
// unchanged instead of being clamped. With 20, 15000 ms becomes 300000 ms; even 30000 times 1000
// still fits a DWORD.
DWORD Scaled(DWORD nMs)
{
    const char* pszScale = std::getenv("KESVAR_E2E_TIME_SCALE");
    const long nScale = pszScale ? std::strtol(pszScale, nullptr, 10) : 1;
    return nScale > 1 && nScale <= 1000 ? nMs * static_cast<DWORD>(nScale) : nMs;
}

const DWORD POLL_INTERVAL_MS = Scaled(20);

} // namespace

// The header's extern declarations give these constants external linkage, which a namespace-level
// const lacks by itself. They are computed at run time during static initialisation, so static
// initialisers in other source files must not rely on them.
const DWORD WINDOW_TIMEOUT_MS = Scaled(30000);
const DWORD EXIT_TIMEOUT_MS = Scaled(15000);
const UINT SEND_TIMEOUT_MS = Scaled(15000);

namespace {

std::wstring Widen(const std::string& bytes, UINT nCodePage)
{
    // MultiByteToWideChar treats a length of 0 as an error, so empty input never reaches it.
    if (bytes.empty())
        return {};
    // The first call only measures. As the byte count is passed explicitly, no terminator is
    // counted and zero bytes inside the text survive.
    const int nLength = MultiByteToWideChar(nCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring str(static_cast<size_t>(nLength), L'\0');
    MultiByteToWideChar(nCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), str.data(), nLength);
    return str;
}

// Ignores case without consulting the locale, as paths and window class names need: "Button" and
// "BUTTON" are the same class.
bool SameText(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE)
        == CSTR_EQUAL;
}

std::wstring ClassName(HWND hWnd)
{
    wchar_t name[256] = {};
    GetClassNameW(hWnd, name, 256);
    return name;
}

// The caption of a top-level window, as the window manager holds it.
std::wstring Caption(HWND hWnd)
{
    // One character more than the length, for the terminator. The count GetWindowTextW returns
    // then sets the final size, so a caption that shrank in between leaves no trailing zeros, and
    // a vanished window gives an empty string.
    std::wstring str(static_cast<size_t>(GetWindowTextLengthW(hWnd)) + 1, L'\0');
    str.resize(static_cast<size_t>(GetWindowTextW(hWnd, str.data(), static_cast<int>(str.size()))));
    return str;
}

// A named callback: on x86 a lambda would not have the stdcall convention.
BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    // lParam carries the address of the caller's vector, which stays valid because both
    // enumerations finish before they return.
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

// A snapshot: a window may be destroyed before the caller looks at it. WindowProcess then gives 0,
// so the filters by process drop it.
std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Includes children of children, as EnumChildWindows descends the whole tree.
std::vector<HWND> ChildWindows(HWND hParent)
{
    std::vector<HWND> windows;
    EnumChildWindows(hParent, CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

} // namespace

std::wstring WindowsPath(const char* pszPath)
{
    // The build passes the path as a narrow literal, which the compiler turned into CP932.
    std::wstring str = Widen(pszPath, 932);
    // Only a leading slash marks a Unix path. C:/out/x.exe keeps its drive and becomes
    // C:\out\x.exe.
    if (!str.empty() && str[0] == L'/')
        str = L"Z:" + str;
    std::replace(str.begin(), str.end(), L'/', L'\\');
    return str;
}

std::wstring KesvarBuildPath()
{
    return WindowsPath(KESVAR_E2E_KESVAR_EXE);
}

std::wstring DorvantaBuildPath()
{
    return WindowsPath(KESVAR_E2E_DORVANTA_EXE);
}

std::string Utf8(const std::wstring& str)
{
    // As in Widen, a zero length would count as an error. The measuring call below is needed
    // because sizes differ: 表 is one wide character but three UTF-8 bytes.
    if (str.empty())
        return {};
    const int nLength =
        WideCharToMultiByte(CP_UTF8, 0, str.data(), static_cast<int>(str.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(nLength), '\0');
    WideCharToMultiByte(CP_UTF8, 0, str.data(), static_cast<int>(str.size()), bytes.data(), nLength, nullptr,
                        nullptr);
    return bytes;
}

std::string Cp932ToUtf8(const std::string& bytes)
{
    return Utf8(Widen(bytes, 932));
}

// Characters that CP932 lacks are replaced without an error, since the last two arguments ask for
// no report of it.
std::string ToCp932(const std::wstring& str)
{
    if (str.empty())
        return {};
    const int nLength =
        WideCharToMultiByte(932, 0, str.data(), static_cast<int>(str.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(nLength), '\0');
    WideCharToMultiByte(932, 0, str.data(), static_cast<int>(str.size()), bytes.data(), nLength, nullptr, nullptr);
    return bytes;
}

// The condition is tested before the clock, so it runs at least once, even with a time-out of 0,
// and once more after the last sleep. With 50 ms and a 20 ms interval it runs at about 0, 20, 40
// and 60 ms, then the result is false. A condition that itself blocks can overrun the time-out,
// and an exception from it passes through to the caller.
bool WaitUntil(const std::function<bool()>& condition, DWORD nTimeoutMs)
{
    const ULONGLONG nDeadline = GetTickCount64() + nTimeoutMs;
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount64() >= nDeadline)
            return false;
        Sleep(POLL_INTERVAL_MS);
    }
}

LocalDate Today()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return { now.wYear, now.wMonth, now.wDay };
}

// ---- Folder

TempFolder::TempFolder(const std::wstring& strNamePart)
{
    wchar_t temp[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH + 1, temp))
        throw DriverError("GetTempPathW failed");
    // Long names, so the folder compares equal to the paths the programs report.
    wchar_t longTemp[32768] = {};
    const std::wstring strTemp = GetLongPathNameW(temp, longTemp, 32768) ? longTemp : temp;
    static int s_nSerial = 0;
    // The process id separates test runs going on at once, the serial number the folders of one
    // run. Process 412 making its third folder for "launch" gets KesvarE2E_412_3_launch.
    // CreateDirectoryW fails on an existing name, such as a leftover from an earlier process with
    // the same id, and the next try takes a higher serial.
    for (int nTry = 0; nTry < 100; ++nTry) {
        // The name part last, so that its final character stands right before the separator.
        const std::wstring strPath = strTemp + L"KesvarE2E_" + std::to_wstring(GetCurrentProcessId()) + L"_"
            + std::to_wstring(++s_nSerial) + L"_" + strNamePart + L"\\";
        if (CreateDirectoryW(strPath.c_str(), nullptr)) {
            m_strPath = strPath;
            return;
        }
    }
    throw DriverError("cannot create a folder under " + Utf8(strTemp));
}

TempFolder::~TempFolder()
{
    // Must come first: Windows refuses to delete the executable of a running program.
    TerminateProcessesIn(m_strPath);
    // A program that has just ended may still hold its executable for a moment.
    WaitUntil(
        [this] {
            // Failed deletions are ignored, because RemoveDirectoryW succeeds only on an empty
            // folder and so decides whether another round is needed. Only files are deleted here;
            // a subfolder would keep the folder in place until the time-out.
            for (const std::wstring& strName : FileNames())
                DeleteFileW((m_strPath + strName).c_str());
            return RemoveDirectoryW(m_strPath.c_str()) != FALSE;
        },
        EXIT_TIMEOUT_MS);
}

std::wstring TempFolder::CopyIn(const std::wstring& strFrom) const
{
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // taken as the name.
    const std::wstring strTo = m_strPath + strFrom.substr(strFrom.find_last_of(L"\\/") + 1);
    // TRUE forbids overwriting, so copying the same name in twice throws.
    if (!CopyFileW(strFrom.c_str(), strTo.c_str(), TRUE))
        throw DriverError("cannot copy " + Utf8(strFrom) + " to " + Utf8(strTo));
    return strTo;
}

std::vector<std::wstring> TempFolder::FileNames() const
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    const HANDLE hFind = FindFirstFileW((m_strPath + L"*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring strName = data.cFileName;
        if (strName != L"." && strName != L"..")
            names.push_back(strName);
    } while (FindNextFileW(hFind, &data));
    FindClose(hFind);
    // The order of a directory search depends on the file system; sorted names can be compared
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

bool TempFolder::Holds(const std::wstring& strName) const
{
    return GetFileAttributesW((m_strPath + strName).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string TempFolder::ReadBytes(const std::wstring& strName) const
{
    // Sharing deletion too, so that reading never stops a program replacing the file.
    const HANDLE hFile = CreateFileW((m_strPath + strName).c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        throw DriverError("cannot open " + Utf8(m_strPath + strName));
    LARGE_INTEGER size = {};
    GetFileSizeEx(hFile, &size);
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD nRead = 0;
    // An empty file needs no read and counts as success with 0 bytes, which matches the size check
    // below.
    const BOOL bRead = bytes.empty() || ReadFile(hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &nRead, nullptr);
    // Closed before the check, so the throw leaks no handle.
    CloseHandle(hFile);
    if (!bRead || nRead != bytes.size())
        throw DriverError("cannot read " + Utf8(m_strPath + strName));
    return bytes;
}

// ---- Processes

std::wstring ProcessFolder(DWORD nProcessId)
{
    // The limited right suffices for the image path and is granted for more processes than full
    // query access.
    const HANDLE hProcess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, nProcessId);
    if (!hProcess)
        return {};
    std::wstring strImage(32768, L'\0');
    // Goes in as the buffer's capacity and comes back as the path's length without the terminator.
    DWORD nSize = static_cast<DWORD>(strImage.size());
    const BOOL bOk = QueryFullProcessImageNameW(hProcess, 0, strImage.data(), &nSize);
    CloseHandle(hProcess);
    if (!bOk)
        return {};
    strImage.resize(nSize);
    strImage.erase(strImage.find_last_of(L'\\') + 1);
    return strImage;
}

std::vector<DWORD> ProcessesIn(const std::wstring& strFolder)
{
    std::vector<DWORD> ids;
    const HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return ids;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL bMore = Process32FirstW(hSnapshot, &entry); bMore; bMore = Process32NextW(hSnapshot, &entry)) {
        // The test program itself is left out, so TerminateProcessesIn cannot end it. A process
        // that cannot be asked has an empty folder and matches no real path.
        if (entry.th32ProcessID != GetCurrentProcessId() && SameText(ProcessFolder(entry.th32ProcessID), strFolder))
            ids.push_back(entry.th32ProcessID);
    }
    CloseHandle(hSnapshot);
    return ids;
}

void TerminateProcessesIn(const std::wstring& strFolder)
{
    for (const DWORD nId : ProcessesIn(strFolder)) {
        const HANDLE hProcess = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, nId);
        if (!hProcess)
            continue;
        TerminateProcess(hProcess, 1);
        // TerminateProcess only starts the ending; the wait lets the program release its files. It
        // needs the SYNCHRONIZE right requested above.
        WaitForSingleObject(hProcess, EXIT_TIMEOUT_MS);
        CloseHandle(hProcess);
    }
}

Process::Process(const std::wstring& strExe)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // Quoted so that a path with spaces stays one argument, and not const because CreateProcessW
    // may write to the buffer.
    std::wstring strCommandLine = L"\"" + strExe + L"\"";
    // Started from the temporary root, not the program's folder, so that a
    // program that looks for its files in the current folder fails the tests.
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    // Wine now and then fails to create a process while others are being
    // ended (ERROR_INTERNAL_ERROR): no fault of the program, so it is tried
    // again a few times.
    for (int nAttempt = 1;; ++nAttempt) {
        if (CreateProcessW(strExe.c_str(), strCommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, temp,
                           &startup, &m_info))
            return;
        // Read at once, before another call can overwrite it.
        const DWORD dwError = GetLastError();
        // Other errors throw on the first attempt. This one gets five attempts with four pauses of
        // 200 ms between them.
        if (dwError != ERROR_INTERNAL_ERROR || nAttempt == 5)
            throw DriverError("cannot start " + Utf8(strExe) + ", error " + std::to_string(dwError));
        Sleep(200);
    }
}

Process::~Process()
{
    // Both calls need the process handle, so the handles are closed last. While it is open,
    // Windows does not give the process id to another program, so Id() stays unambiguous.
    if (IsRunning())
        Terminate();
    CloseHandle(m_info.hThread);
    CloseHandle(m_info.hProcess);
}

bool Process::IsRunning() const
{
    // A process handle becomes signalled when the process ends, so a zero-length wait that times
    // out means it still runs.
    return WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

HWND Process::WaitForMainWindow(DWORD nTimeoutMs) const
{
    HWND hWnd = nullptr;
    WaitUntil(
        [&] {
            const std::vector<HWND> windows = VisibleWindows(Id());
            hWnd = windows.empty() ? nullptr : windows.front();
            // Also stops when the program has ended, so a crash at start-up is reported without
            // sitting out the time-out.
            return hWnd || !IsRunning();
        },
        nTimeoutMs);
    if (!hWnd)
        throw DriverError(IsRunning() ? "no window within the time-out" : "the program ended without a window");
    return hWnd;
}

bool Process::WaitForExit(DWORD nTimeoutMs) const
{
    return WaitForSingleObject(m_info.hProcess, nTimeoutMs) == WAIT_OBJECT_0;
}

bool Process::CloseAndWait(HWND hWnd, DWORD nTimeoutMs) const
{
    // Posted, so a box shown by the close handler cannot block the driver; the result is then
    // false after the time-out.
    Post(hWnd, WM_CLOSE);
    return WaitForExit(nTimeoutMs);
}

void Process::Terminate() const
{
    TerminateProcess(m_info.hProcess, 1);
    WaitForSingleObject(m_info.hProcess, EXIT_TIMEOUT_MS);
}

// ---- Windows

DWORD WindowProcess(HWND hWnd)
{
    // Stays 0 when the window no longer exists.
    DWORD nProcessId = 0;
    GetWindowThreadProcessId(hWnd, &nProcessId);
    return nProcessId;
}

std::vector<HWND> VisibleWindows(DWORD nProcessId, const wchar_t* pszClass)
{
    std::vector<HWND> windows;
    for (const HWND hWnd : TopLevelWindows()) {
        if (WindowProcess(hWnd) == nProcessId && IsWindowVisible(hWnd) && SameText(ClassName(hWnd), pszClass))
            windows.push_back(hWnd);
    }
    return windows;
}

std::vector<HWND> ProgramWindowsIn(const std::wstring& strFolder, const std::wstring& strTitle)
{
    std::vector<HWND> windows;
    for (const HWND hWnd : TopLevelWindows()) {
        // Searches by folder because a program started by another program has no Process object
        // here. The test that opens a process comes last, for the few windows that pass the
        // cheaper ones.
        if (IsWindowVisible(hWnd) && SameText(ClassName(hWnd), L"#32770") && Caption(hWnd) == strTitle
            && SameText(ProcessFolder(WindowProcess(hWnd)), strFolder))
            windows.push_back(hWnd);
    }
    return windows;
}

LRESULT Send(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR nResult = 0;
    // The return value only tells whether an answer came; the answer itself is in nResult, so a
    // reply of 0 is no error. For standard messages such as WM_GETTEXT and WM_SETTEXT Windows
    // carries the text between processes, which makes passing local pointers possible.
    if (!SendMessageTimeoutW(hWnd, nMsg, wParam, lParam, SMTO_NORMAL, SEND_TIMEOUT_MS, &nResult))
        throw DriverError("message " + std::to_string(nMsg) + " got no answer, error "
                          + std::to_string(GetLastError()));
    return static_cast<LRESULT>(nResult);
}

void Post(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (!PostMessageW(hWnd, nMsg, wParam, lParam))
        throw DriverError("cannot post message " + std::to_string(nMsg));
}

HWND Item(HWND hDlg, int nId)
{
    const HWND hItem = GetDlgItem(hDlg, nId);
    // A null handle must not get further: PostMessageW would accept it and post to the driver's
    // own thread, hiding the mistake.
    if (!hItem)
        throw DriverError("no control " + std::to_string(nId));
    return hItem;
}

std::wstring Text(HWND hWnd)
{
    // WM_GETTEXT, not GetWindowText: only the control itself knows an edit's text.
    const LRESULT nLength = Send(hWnd, WM_GETTEXTLENGTH);
    // WM_GETTEXT takes a size with the terminator and replies with a length without it: for "31"
    // the buffer is 3 and the reply 2.
    std::wstring str(static_cast<size_t>(nLength) + 1, L'\0');
    const LRESULT nCopied = Send(hWnd, WM_GETTEXT, str.size(), reinterpret_cast<LPARAM>(str.data()));
    str.resize(static_cast<size_t>(nCopied));
    return str;
}

std::wstring ItemText(HWND hDlg, int nId)
{
    return Text(Item(hDlg, nId));
}

void SetItemText(HWND hDlg, int nId, const std::wstring& strText)
{
    if (!Send(Item(hDlg, nId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strText.c_str())))
        throw DriverError("control " + std::to_string(nId) + " refused its text");
}

void ChooseComboItem(HWND hDlg, int nId, int nIndex)
{
    const HWND hCombo = Item(hDlg, nId);
    // CB_SETCURSEL replies with the chosen index, or CB_ERR when there is no such item.
    if (Send(hCombo, CB_SETCURSEL, static_cast<WPARAM>(nIndex)) != nIndex)
        throw DriverError("combo " + std::to_string(nId) + " has no item " + std::to_string(nIndex));
    // CB_SETCURSEL does not notify the dialog by itself. The notice is sent, not posted, so the
    // dialog's handler has run when this returns.
    Send(hDlg, WM_COMMAND, MAKEWPARAM(nId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hCombo));
}

int ComboSelection(HWND hDlg, int nId)
{
    // CB_ERR, which is -1, when nothing is selected.
    return static_cast<int>(Send(Item(hDlg, nId), CB_GETCURSEL));
}

std::wstring ComboSelectedText(HWND hDlg, int nId)
{
    // A drop-down list answers WM_GETTEXT with its selected item.
    return ItemText(hDlg, nId);
}

void Click(HWND hDlg, int nId)
{
    Send(Item(hDlg, nId), BM_CLICK);
}

void PostClick(HWND hDlg, int nId)
{
    Post(Item(hDlg, nId), BM_CLICK);
}

bool IsChecked(HWND hDlg, int nId)
{
    // The third state of a three-state box counts as not checked.
    return Send(Item(hDlg, nId), BM_GETCHECK) == BST_CHECKED;
}

bool IsItemEnabled(HWND hDlg, int nId)
{
    // Looks at the control's own state only; a dialog disabled by a modal box does not change the
    // result.
    return IsWindowEnabled(Item(hDlg, nId)) != FALSE;
}

void PostChars(HWND hControl, const std::wstring& strChars)
{
    // One message per character, queued in order with a repeat count of 1, so the control handles
    // each as a separate keystroke.
    for (const wchar_t ch : strChars)
        Post(hControl, WM_CHAR, ch, 1);
}

void PostKey(HWND hControl, UINT nVirtualKey)
{
    // The scan code belongs in bits 16 to 23. The messages are posted because sent ones would
    // bypass the program's message loop, where dialog keys such as Esc are handled.
    const LPARAM nScan = static_cast<LPARAM>(MapVirtualKeyW(nVirtualKey, MAPVK_VK_TO_VSC)) << 16;
    Post(hControl, WM_KEYDOWN, nVirtualKey, nScan | 1);
    // Bits 30 and 31 mark a key that was down and is now released. Esc has scan code 1, so its two
    // values are 0x00010001 and 0xC0010001.
    Post(hControl, WM_KEYUP, nVirtualKey, nScan | 1 | (LPARAM { 3 } << 30));
}

HWND WaitForMessageBox(DWORD nProcessId, HWND hMainWnd, DWORD nTimeoutMs)
{
    HWND hBox = nullptr;
    WaitUntil(
        [&] {
            for (const HWND hWnd : VisibleWindows(nProcessId)) {
                // If several other dialogs are up, the last one listed is taken.
                if (hWnd != hMainWnd)
                    hBox = hWnd;
            }
            return hBox != nullptr;
        },
        nTimeoutMs);
    if (!hBox)
        throw DriverError("no message box within the time-out");
    return hBox;
}

MessageBoxView ReadMessageBox(HWND hBox)
{
    MessageBoxView view;
    view.hWnd = hBox;
    view.hOwner = GetWindow(hBox, GW_OWNER);
    view.strCaption = Caption(hBox);
    for (const HWND hChild : ChildWindows(hBox)) {
        if (!IsWindowVisible(hChild))
            continue;
        const std::wstring strClass = ClassName(hChild);
        if (SameText(strClass, L"Button")) {
            view.buttonIds.push_back(GetDlgCtrlID(hChild));
        } else if (SameText(strClass, L"Static")
                   && (GetWindowLongW(hChild, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
            const std::wstring strText = Text(hChild);
            if (!strText.empty())
                view.strText = strText;
        }
    }
    // Sorted so that the result does not depend on the order of the child windows: a Yes/No box
    // gives 6, 7.
    std::sort(view.buttonIds.begin(), view.buttonIds.end());
    return view;
}

} // namespace e2e
