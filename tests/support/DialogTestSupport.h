// Driving real dialogs in process: message boxes and shell calls answered
// and recorded instead of shown, keystrokes through the dialog manager.
// Windows builds only.
#pragma once

#include "CString.h"
#include "Platform.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class CWinApp;

// The running application object; a plain one is made when the program under
// test has none.
CWinApp& TestApp();

// Answers every message box with a scripted button and records it. Installed
// for its lifetime.
class MessageBoxScript
{
public:
    MessageBoxScript();
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    void SetAnswer(int nAnswer) { m_nAnswer = nAnswer; }

    std::vector<MessageBoxCall> m_calls;

private:
    int m_nAnswer = IDOK;
};

// Records shell calls instead of making them. Installed for its lifetime.
class ShellCallRecorder
{
public:
    ShellCallRecorder();
    ~ShellCallRecorder();
    ShellCallRecorder(const ShellCallRecorder&) = delete;
    ShellCallRecorder& operator=(const ShellCallRecorder&) = delete;

    std::vector<ShellExecuteCall> m_calls;
};

// Runs every queued message through the dialog manager of hDlg, as a modeless
// dialog's message loop does.
void PumpMessages(HWND hDlg);

// Keystrokes as the keyboard would queue them for the control with the focus.
// Characters arrive as WM_CHAR; named keys (Enter, Esc) as WM_KEYDOWN/WM_KEYUP.
void TypeChars(HWND hDlg, HWND hControl, const wchar_t* pszChars);
void PressKey(HWND hDlg, HWND hControl, UINT nVirtualKey);
// F1 reaches a window as WM_HELP sent to the control with the focus, which
// hands it on to its dialog.
void PressF1(HWND hDlg, HWND hControl);

// The bytes of a file; empty when it cannot be read.
std::string FileBytes(const std::wstring& strPath);

// A window's text as program text (CP932).
CString WindowText(HWND hWnd);
// The item's text of a combo box, or its selection's when nIndex is -1.
CString ComboText(HWND hCombo, int nIndex = -1);

// GoogleTest prints program text as UTF-8, so failures stay readable.
void PrintTo(const CString& str, std::ostream* pStream);

// Top-level windows of this thread (dialogs, message boxes).
std::vector<HWND> ThreadWindows();

// The last item of a window's system menu.
struct SystemMenuItem
{
    UINT nID = 0;
    CString strText;
    bool bAfterSeparator = false;
};
SystemMenuItem LastSystemMenuItem(HWND hWnd);

// What was seen of a modal dialog while its own loop ran.
struct ModalSnapshot
{
    HWND hDialog = nullptr;
    bool bMainEnabled = true;
    HWND hOwner = nullptr;
    CString strCaption;
    std::vector<CString> texts; // of its controls
};

// Runs showModal, which blocks in a modal loop, while a timer finds the first
// visible dialog of this thread other than hMain, records it and closes it
// with close.
ModalSnapshot WatchModal(HWND hMain, const std::function<void()>& showModal,
                         const std::function<void(HWND)>& close);
