// A few complete sets of Kesvar's inputs, typed by the driver, for the
// tests that follow the settings files through faults: each set gives one
// complete version of each file, whatever the program showed before.
#pragma once

#include "Driver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace e2e {

struct Calculation
{
    int nEra;
    std::wstring strYear, strMonth, strDay;
    int nFinalLevel;
    int nUniversityRetake;
    int nMasterRepeat;
    bool bShowAge;
};

// Four sets that differ in every file: birth date, calendar, final level,
// counts and the age check box.
extern const std::vector<Calculation> CALCULATIONS;

// What a start shows, in the inputs where the sets differ: the birth date
// and counts come from the history data file, lists and check boxes from the
// dialog state file.
::testing::AssertionResult Shows(HWND hDlg, const Calculation& historyFile, const Calculation& stateFile);

// Sets every input of the main window, so that the files a Calculate
// writes depend on the set alone.
void Enter(HWND hDlg, const Calculation& calculation);
// The same, for a window known to show what Shows checks: only the inputs
// that differ are set, as a user would change them.
void Enter(HWND hDlg, const Calculation& calculation, const Calculation& historyFile, const Calculation& stateFile);

// The two settings files of a folder, as bytes; empty when missing.
struct SettingsFiles
{
    std::string strHistory;
    std::string strState;
    bool operator==(const SettingsFiles&) const = default;
};
SettingsFiles ReadSettingsFiles(const TempFolder& folder);
void PrintTo(const SettingsFiles& files, std::ostream* pOut);

// Temporary files beside the settings files.
std::vector<std::wstring> TemporaryFiles(const TempFolder& folder);

// Answers file output's save dialog with strPath, and yes to replacing an
// existing file; returns the dialog once the last answer is on its way: the
// program writes the file right after.
HWND AnswerSaveDialog(DWORD nProcessId, HWND hMainWnd, const std::wstring& strPath);

// Ends the programs a file output opened its file with.
void EndViewersOf(DWORD nProcessId);

} // namespace e2e
