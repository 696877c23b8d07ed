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

constexpr int KILLS = 200;
// Rounds of two copies calculating one after the other, and at once.
constexpr int TURNS = 8;
constexpr int RACES = 16;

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

// Clears the result box, so that the next history in it shows the
// Calculate has run as far as the saves.
void PostCalculate(HWND hDlg)
{
    SetItemText(hDlg, kesvar::HISTORY, L"");
    PostClick(hDlg, kesvar::CALCULATE);
}

// Waits for the Calculate PostCalculate started to end, saves included: the
// program answers a message only once its handler has returned.
void WaitForCalculate(HWND hDlg)
{
    if (!WaitUntil([&] { return !ItemText(hDlg, kesvar::HISTORY).empty(); }, WINDOW_TIMEOUT_MS))
        throw DriverError("no history within the time-out");
    Send(hDlg, WM_NULL);
}

TEST_F(FaultEndToEnd, TwoCopiesInOneFolderLeaveEachFileOneWholeVersion)
{
    MakeFolder(L"two", false);
    ASSERT_NO_FATAL_FAILURE(LearnVersions());
    Process first(m_strKesvar);
    Process second(m_strKesvar);
    const HWND hFirst = first.WaitForMainWindow();
    const HWND hSecond = second.WaitForMainWindow();

    // Read over and over while they calculate: never a file in between.
    std::atomic<bool> bStop{ false };
    std::atomic<int> nReads{ 0 };
    std::string strTorn;
    std::thread reader([&] {
        while (!bStop && strTorn.empty()) {
            try {
                const SettingsFiles files = ReadSettingsFiles(Folder());
                if (HistoryVersion(files.strHistory) < 0)
                    strTorn = "history data file:\n" + Cp932ToUtf8(files.strHistory);
                else if (StateVersion(files.strState) < 0)
                    strTorn = "dialog state file:\n" + Cp932ToUtf8(files.strState);
            } catch (const DriverError& error) {
                strTorn = error.what();
            }
            ++nReads;
            // As another program would: now and then, not holding the files all the time.
            Sleep(2);
        }
    });

    // One after the other: the files are the last writer's.
    for (int nTurn = 0; nTurn < TURNS; ++nTurn) {
        const HWND hDlg = nTurn % 2 ? hSecond : hFirst;
        const size_t nCalculation = nTurn % CALCULATIONS.size();
        Enter(hDlg, CALCULATIONS[nCalculation]);
        Click(hDlg, kesvar::CALCULATE);
        EXPECT_EQ(ReadSettingsFiles(Folder()), m_versions[nCalculation]) << "turn " << nTurn;
    }
    // At the same moment: each file is one writer's version.
    for (int nRace = 0; nRace < RACES; ++nRace) {
        const int nFirst = nRace % static_cast<int>(CALCULATIONS.size());
        const int nSecond = (nRace + 1) % static_cast<int>(CALCULATIONS.size());
        Enter(hFirst, CALCULATIONS[nFirst]);
        Enter(hSecond, CALCULATIONS[nSecond]);
        PostCalculate(hFirst);
        PostCalculate(hSecond);
        WaitForCalculate(hFirst);
        WaitForCalculate(hSecond);
        const SettingsFiles files = ReadSettingsFiles(Folder());
        const int nHistory = HistoryVersion(files.strHistory);
        const int nState = StateVersion(files.strState);
        EXPECT_TRUE(nHistory == nFirst || nHistory == nSecond) << "race " << nRace;
        EXPECT_TRUE(nState == nFirst || nState == nSecond) << "race " << nRace;
    }
    bStop = true;
    reader.join();
    EXPECT_EQ(strTorn, "");
    EXPECT_GT(nReads.load(), 0);

    // Neither program failed: no box, both still answer and close normally.
    EXPECT_EQ(VisibleWindows(first.Id()), std::vector<HWND>{ hFirst });
    EXPECT_EQ(VisibleWindows(second.Id()), std::vector<HWND>{ hSecond });
    EXPECT_TRUE(first.CloseAndWait(hFirst));
    EXPECT_TRUE(second.CloseAndWait(hSecond));
    EXPECT_EQ(TemporaryFiles(Folder()), std::vector<std::wstring>{});
    std::printf("two copies: %d turns, %d races, %d reads of both files while they ran, none torn\n", TURNS, RACES,
                nReads.load());
}

} // namespace
