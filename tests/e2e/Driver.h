// Drives the real Kesvar.exe and Dorvanta.exe from a separate process, the way
// a user would: programs copied into a fresh folder, windows found by process,
// controls by id, results read back as UTF-16. Every wait has a time-out, and
// a failed step throws DriverError so the test fails instead of hanging.
#pragma once

#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

// Time-outs, generous for Wine: a program starts in about a second there.
// KESVAR_E2E_TIME_SCALE multiplies them, and the polling interval, on a host
// that is that much slower (32-bit Wine under emulation: about 20).
extern const DWORD WINDOW_TIMEOUT_MS;
extern const DWORD EXIT_TIMEOUT_MS;
extern const UINT SEND_TIMEOUT_MS;

class DriverError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A build path as Windows sees it: under Wine the Unix path /a/b is Z:\a\b.
std::wstring WindowsPath(const char* pszPath);
std::wstring KesvarBuildPath();
std::wstring DorvantaBuildPath();

// Text for failure messages: GoogleTest prints UTF-8 readably.
std::string Utf8(const std::wstring& str);
std::string Cp932ToUtf8(const std::string& bytes);
// Text as the programs write it to files.
std::string ToCp932(const std::wstring& str);

// Polls until the condition holds; false when the time ran out first.
bool WaitUntil(const std::function<bool()>& condition, DWORD nTimeoutMs);

// Today's local date, as the programs read it.
struct LocalDate
{
    int nYear;
    int nMonth;
    int nDay;
};
LocalDate Today();

// A new, empty folder under %TEMP%. The destructor ends every process whose
// executable lies in it and deletes it.
class TempFolder
{
public:
    explicit TempFolder(const std::wstring& strNamePart = L"");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Full path, ending with a backslash.
    const std::wstring& Path() const { return m_strPath; }
    // Copies a file into the folder under its own name; returns the copy's path.
    std::wstring CopyIn(const std::wstring& strFrom) const;
    std::vector<std::wstring> FileNames() const;
    bool Holds(const std::wstring& strName) const;
    // The file's bytes; throws when it cannot be read.
    std::string ReadBytes(const std::wstring& strName) const;

private:
    std::wstring m_strPath;
};

// Processes whose executable lies directly in the folder.
std::vector<DWORD> ProcessesIn(const std::wstring& strFolder);
// Ends them all and waits for each; used to clean up after a test.
void TerminateProcessesIn(const std::wstring& strFolder);
// The folder of a process's executable, ending with a backslash; empty when
// the process cannot be asked.
std::wstring ProcessFolder(DWORD nProcessId);

// A program the driver started. The destructor ends it if it still runs.
class Process
{
public:
    explicit Process(const std::wstring& strExe);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    DWORD Id() const { return m_info.dwProcessId; }
    bool IsRunning() const;
    // The program's visible top-level dialog; throws after the time-out.
    HWND WaitForMainWindow(DWORD nTimeoutMs = WINDOW_TIMEOUT_MS) const;
    bool WaitForExit(DWORD nTimeoutMs = EXIT_TIMEOUT_MS) const;
    // Asks the window to close and waits for the process to end.
    bool CloseAndWait(HWND hWnd, DWORD nTimeoutMs = EXIT_TIMEOUT_MS) const;
    void Terminate() const;

private:
    PROCESS_INFORMATION m_info = {};
};

// Visible top-level windows of a process with the given class ("#32770" for
// dialogs and message boxes).
std::vector<HWND> VisibleWindows(DWORD nProcessId, const wchar_t* pszClass = L"#32770");
// Visible top-level dialogs titled strTitle of processes started from the folder.
std::vector<HWND> ProgramWindowsIn(const std::wstring& strFolder, const std::wstring& strTitle);
DWORD WindowProcess(HWND hWnd);

// Messages to another process's window, each bounded by SEND_TIMEOUT_MS.
LRESULT Send(HWND hWnd, UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
void Post(HWND hWnd, UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);

HWND Item(HWND hDlg, int nId);
std::wstring Text(HWND hWnd);
std::wstring ItemText(HWND hDlg, int nId);
void SetItemText(HWND hDlg, int nId, const std::wstring& strText);
// As a user's choice: the selection, then the notice the dialog gets.
void ChooseComboItem(HWND hDlg, int nId, int nIndex);
int ComboSelection(HWND hDlg, int nId);
std::wstring ComboSelectedText(HWND hDlg, int nId);
// A click on a push button or check box; returns once the handler ran.
void Click(HWND hDlg, int nId);
// A click whose handler shows a modal box: returns at once.
void PostClick(HWND hDlg, int nId);
bool IsChecked(HWND hDlg, int nId);
bool IsItemEnabled(HWND hDlg, int nId);
// Keystrokes as the keyboard queues them for the control with the focus.
void PostChars(HWND hControl, const std::wstring& strChars);
void PostKey(HWND hControl, UINT nVirtualKey);

// A message box as the user sees it.
struct MessageBoxView
{
    HWND hWnd = nullptr;
    HWND hOwner = nullptr;
    std::wstring strCaption;
    std::wstring strText;
    std::vector<int> buttonIds; // visible buttons
};
// Waits for a dialog of the process other than hMainWnd; throws after the time-out.
HWND WaitForMessageBox(DWORD nProcessId, HWND hMainWnd, DWORD nTimeoutMs = WINDOW_TIMEOUT_MS);
MessageBoxView ReadMessageBox(HWND hBox);

} // namespace e2e
