#include "Calculations.h"

#include "EndToEnd.h"

#include <tlhelp32.h>

namespace e2e {

const std::vector<Calculation> CALCULATIONS = {
    { 0, L"1961", L"5", L"17", 5, 1, 0, true },  // 西暦, 大学
    { 1, L"50", L"11", L"3", 6, 0, 1, false },   // 昭和, 大学院修士
    { 2, L"3", L"2", L"28", 2, 0, 0, true },     // 平成, 高校
    { 0, L"1999", L"12", L"31", 7, 2, 2, false } // 西暦, 大学院博士
};

namespace {

// The list selections a set makes, in the order they are chosen: the final
// level first, as choosing it changes what the others offer.
std::vector<std::pair<int, int>> Selections(const Calculation& c)
{
    return { { kesvar::FINAL_LEVEL, c.nFinalLevel }, { kesvar::ERA, c.nEra },
             { kesvar::OUTCOME, 1 },                 { kesvar::HIGH_SCHOOL_COURSE, 0 },
             { kesvar::VOCATIONAL_COURSE, 1 },       { kesvar::UNIVERSITY_COURSE, 0 },
             { kesvar::PATH, 0 } };
}

std::wstring Count(const Calculation& c, int nId)
{
    if (nId == kesvar::UNIVERSITY_RETAKE)
        return std::to_wstring(c.nUniversityRetake);
    if (nId == kesvar::MASTER_REPEAT)
        return std::to_wstring(c.nMasterRepeat);
    return L"0";
}

// Dialogs of the process other than the main window.
std::vector<HWND> OtherDialogs(DWORD nProcessId, HWND hMainWnd)
{
    std::vector<HWND> dialogs;
    for (const HWND hWnd : VisibleWindows(nProcessId)) {
        if (hWnd != hMainWnd)
            dialogs.push_back(hWnd);
    }
    return dialogs;
}

// One input of the window: a text, a list selection or a check box.
struct Input
{
    enum Kind { TEXT, LIST, CHECK } kind;
    int nId;
    std::wstring strText;
    int nIndex;
};

// The lists first, the final level first among them: choosing it changes
// what the others offer.
std::vector<Input> Inputs(const Calculation& h, const Calculation& s)
{
    std::vector<Input> inputs;
    for (const auto& [nId, nIndex] : Selections(s))
        inputs.push_back({ Input::LIST, nId, L"", nIndex });
    inputs.push_back({ Input::TEXT, kesvar::BIRTH_YEAR, h.strYear, 0 });
    inputs.push_back({ Input::TEXT, kesvar::BIRTH_MONTH, h.strMonth, 0 });
    inputs.push_back({ Input::TEXT, kesvar::BIRTH_DAY, h.strDay, 0 });
    for (int nId = kesvar::FIRST_COUNT; nId <= kesvar::LAST_COUNT; ++nId)
        inputs.push_back({ Input::TEXT, nId, Count(h, nId), 0 });
    for (const int nId : kesvar::CHECK_BOXES)
        inputs.push_back({ Input::CHECK, nId, L"", nId == kesvar::SHOW_AGE && s.bShowAge });
    return inputs;
}

bool operator==(const Input& a, const Input& b)
{
    return a.kind == b.kind && a.nId == b.nId && a.strText == b.strText && a.nIndex == b.nIndex;
}

// Whether the sets differ in the input at this place of Inputs(): only
// those tell which file versions a start read; a start is checked on them,
// which under Wine saves many messages per start.
bool TellsApart(size_t nInput)
{
    for (const Calculation& c : CALCULATIONS) {
        if (!(Inputs(c, c)[nInput] == Inputs(CALCULATIONS.front(), CALCULATIONS.front())[nInput]))
            return true;
    }
    return false;
}

void Set(HWND hDlg, const Input& input)
{
    switch (input.kind) {
    case Input::TEXT:
        SetItemText(hDlg, input.nId, input.strText);
        break;
    case Input::LIST:
        ChooseComboItem(hDlg, input.nId, input.nIndex);
        break;
    case Input::CHECK:
        if (IsChecked(hDlg, input.nId) != (input.nIndex != 0))
            Click(hDlg, input.nId);
        break;
    }
}

} // namespace

void Enter(HWND hDlg, const Calculation& c)
{
    for (const Input& input : Inputs(c, c))
        Set(hDlg, input);
}

void Enter(HWND hDlg, const Calculation& c, const Calculation& historyFile, const Calculation& stateFile)
{
    const std::vector<Input> shown = Inputs(historyFile, stateFile);
    const std::vector<Input> wanted = Inputs(c, c);
    // A new final level changes the other lists: then they are all set.
    const bool bNewLevel = !(shown.front() == wanted.front());
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (!(shown[i] == wanted[i]) || (bNewLevel && wanted[i].kind == Input::LIST))
            Set(hDlg, wanted[i]);
    }
}

::testing::AssertionResult Shows(HWND hDlg, const Calculation& h, const Calculation& s)
{
    const std::vector<Input> wanted = Inputs(h, s);
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (!TellsApart(i))
            continue;
        const Input& input = wanted[i];
        const Input shown = { input.kind, input.nId, input.kind == Input::TEXT ? ItemText(hDlg, input.nId) : L"",
                              input.kind == Input::LIST    ? ComboSelection(hDlg, input.nId)
                              : input.kind == Input::CHECK ? IsChecked(hDlg, input.nId)
                                                           : 0 };
        if (!(shown == input))
            return ::testing::AssertionFailure() << "control " << input.nId << " shows " << Utf8(shown.strText)
                                                 << shown.nIndex << ", not " << Utf8(input.strText) << input.nIndex;
    }
    return ::testing::AssertionSuccess();
}

SettingsFiles ReadSettingsFiles(const TempFolder& folder)
{
    SettingsFiles files;
    if (folder.Holds(L"Kesvar.ini"))
        files.strHistory = folder.ReadBytes(L"Kesvar.ini");
    if (folder.Holds(L"KesvarDlg.ini"))
        files.strState = folder.ReadBytes(L"KesvarDlg.ini");
    return files;
}

void PrintTo(const SettingsFiles& files, std::ostream* pOut)
{
    *pOut << "\n" << Cp932ToUtf8(files.strHistory) << Cp932ToUtf8(files.strState);
}

std::vector<std::wstring> TemporaryFiles(const TempFolder& folder)
{
    std::vector<std::wstring> names;
    for (const std::wstring& strName : folder.FileNames()) {
        if (strName.size() > 4 && strName.compare(strName.size() - 4, 4, L".tmp") == 0)
            names.push_back(strName);
    }
    return names;
}

HWND AnswerSaveDialog(DWORD nProcessId, HWND hMainWnd, const std::wstring& strPath)
{
    const HWND hDialog = WaitForMessageBox(nProcessId, hMainWnd);
    // The name box: a combo box with an edit in the explorer-style dialog,
    // an edit in the older one.
    HWND hName = GetDlgItem(hDialog, 1148);
    if (!hName)
        hName = Item(hDialog, 1152);
    if (!Send(hName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strPath.c_str())))
        throw DriverError("the save dialog refused the name");
    PostClick(hDialog, IDOK);
    bool bReplace = false;
    WaitUntil(
        [&] {
            for (const HWND hWnd : OtherDialogs(nProcessId, hMainWnd)) {
                if (hWnd != hDialog && GetDlgItem(hWnd, IDYES)) {
                    PostClick(hWnd, IDYES);
                    bReplace = true;
                }
            }
            return bReplace || !IsWindow(hDialog);
        },
        WINDOW_TIMEOUT_MS);
    if (!bReplace && IsWindow(hDialog))
        throw DriverError("the save dialog did not close");
    return hDialog;
}

void EndViewersOf(DWORD nProcessId)
{
    const HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL bMore = Process32FirstW(hSnapshot, &entry); bMore; bMore = Process32NextW(hSnapshot, &entry)) {
        if (entry.th32ParentProcessID != nProcessId)
            continue;
        const HANDLE hProcess = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (hProcess) {
            TerminateProcess(hProcess, 1);
            WaitForSingleObject(hProcess, EXIT_TIMEOUT_MS);
            CloseHandle(hProcess);
        }
    }
    CloseHandle(hSnapshot);
}

} // namespace e2e
