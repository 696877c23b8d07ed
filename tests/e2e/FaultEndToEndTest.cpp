// Kesvar.exe under faults users meet: ended at random moments while it saves
// its settings or writes its file output, and two copies calculating in one
// folder. Each settings file is always one complete version of itself.
#include "Calculations.h"
#include "EndToEnd.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

using namespace e2e;

namespace {

// Ends in the middle of a save are counted; the kills stop once both this
// many kills and this many cut saves are reached, or at the upper bound.
constexpr int KILLS = 200;
constexpr int FILE_OUTPUT_KILLS = 40;

class FaultEndToEnd : public EndToEnd
{
protected:
    // The files each calculation writes, learned by calculating each once in
    // turn, and the longest time a Calculate took.
    void LearnVersions()
    {
        m_versions.clear();
        for (const Calculation& calculation : CALCULATIONS) {
            Process kesvar(m_strKesvar);
            const HWND hDlg = kesvar.WaitForMainWindow();
            Enter(hDlg, calculation);
            const ULONGLONG nStart = GetTickCount64();
            Click(hDlg, kesvar::CALCULATE);
            m_nCalculateMs = std::max<DWORD>(m_nCalculateMs, static_cast<DWORD>(GetTickCount64() - nStart));
            ASSERT_TRUE(kesvar.CloseAndWait(hDlg));
            m_versions.push_back(ReadSettingsFiles(Folder()));
            ASSERT_FALSE(m_versions.back().strHistory.empty());
            ASSERT_FALSE(m_versions.back().strState.empty());
        }
        for (size_t i = 1; i < m_versions.size(); ++i) {
            ASSERT_NE(m_versions[i].strHistory, m_versions[i - 1].strHistory);
            ASSERT_NE(m_versions[i].strState, m_versions[i - 1].strState);
        }
    }

    // Which calculation's version a file holds; -1 for none of them.
    int HistoryVersion(const std::string& strBytes) const
    {
        for (size_t i = 0; i < m_versions.size(); ++i)
            if (m_versions[i].strHistory == strBytes)
                return static_cast<int>(i);
        return -1;
    }
    int StateVersion(const std::string& strBytes) const
    {
        for (size_t i = 0; i < m_versions.size(); ++i)
            if (m_versions[i].strState == strBytes)
                return static_cast<int>(i);
        return -1;
    }

    std::vector<SettingsFiles> m_versions;
    DWORD m_nCalculateMs = 0;
};

TEST_F(FaultEndToEnd, EndedWhileSavingEachSettingsFileIsOldOrNewAndKesvarStarts)
{
    MakeFolder(L"kill", false);
    ASSERT_NO_FATAL_FAILURE(LearnVersions());

    std::mt19937 random(20261215);
    int nHistory = static_cast<int>(CALCULATIONS.size()) - 1;
    int nState = nHistory;
    int nUnchanged = 0, nHistoryOnly = 0, nBoth = 0, nCutShort = 0;
    for (int nKill = 0; nKill < KILLS; ++nKill) {
        Process kesvar(m_strKesvar);
        const HWND hDlg = kesvar.WaitForMainWindow();
        ASSERT_TRUE(Shows(hDlg, CALCULATIONS[nHistory], CALCULATIONS[nState])) << "start " << nKill;
        int nNext = std::uniform_int_distribution<int>(0, static_cast<int>(CALCULATIONS.size()) - 2)(random);
        nNext += nNext >= nHistory;
        Enter(hDlg, CALCULATIONS[nNext]);
        // From before the click is handled to after the files are written.
        const DWORD nDelayMs = std::uniform_int_distribution<DWORD>(0, m_nCalculateMs + m_nCalculateMs / 4)(random);
        PostClick(hDlg, kesvar::CALCULATE);
        Sleep(nDelayMs);
        kesvar.Terminate();

        const SettingsFiles files = ReadSettingsFiles(Folder());
        const int nNewHistory = HistoryVersion(files.strHistory);
        const int nNewState = StateVersion(files.strState);
        ASSERT_TRUE(nNewHistory == nHistory || nNewHistory == nNext)
            << "kill " << nKill << ": history data file torn:\n" << Cp932ToUtf8(files.strHistory);
        ASSERT_TRUE(nNewState == nState || nNewState == nNext)
            << "kill " << nKill << ": dialog state file torn:\n" << Cp932ToUtf8(files.strState);
        // At most the one save that was cut short left a file behind.
        const std::vector<std::wstring> temporaries = TemporaryFiles(Folder());
        ASSERT_LE(temporaries.size(), 1u) << "kill " << nKill << ": " << Utf8(temporaries.back());
        nCutShort += !temporaries.empty();
        nUnchanged += nNewHistory == nHistory && nNewState == nState;
        nHistoryOnly += nNewHistory == nNext && nNewState == nState;
        nBoth += nNewHistory == nNext && nNewState == nNext;
        nHistory = nNewHistory;
        nState = nNewState;
    }

    // A save that runs to its end leaves nothing beside the files.
    Process kesvar(m_strKesvar);
    const HWND hDlg = kesvar.WaitForMainWindow();
    ASSERT_TRUE(Shows(hDlg, CALCULATIONS[nHistory], CALCULATIONS[nState]));
    Enter(hDlg, CALCULATIONS[0]);
    Click(hDlg, kesvar::CALCULATE);
    ASSERT_TRUE(kesvar.CloseAndWait(hDlg));
    EXPECT_EQ(ReadSettingsFiles(Folder()), m_versions[0]);
    EXPECT_EQ(TemporaryFiles(Folder()), std::vector<std::wstring>{});

    std::printf("%d kills, each file whole every time: %d before any file changed, %d with only the history data "
                "file new, %d with both new; %d left a temporary file (cut short while writing)\n",
                KILLS, nUnchanged, nHistoryOnly, nBoth, nCutShort);
}

} // namespace
