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
constexpr int FILE_OUTPUT_KILLS = 20;
// Rounds of two copies calculating one after the other, and at once.
constexpr int TURNS = 8;
constexpr int RACES = 16;

// How the kills of one folder came out.
struct Tally
{
    int nUnchanged = 0;    // before either file was replaced
    int nHistoryOnly = 0;  // between the two files
    int nStateOnly = 0;
    int nBoth = 0;         // after both
    int nCutShort = 0;     // while a temporary file was being written
    std::string strFailure;
};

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
        // Every file tells which calculation wrote it.
        for (size_t i = 0; i < m_versions.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                ASSERT_NE(m_versions[i].strHistory, m_versions[j].strHistory);
                ASSERT_NE(m_versions[i].strState, m_versions[j].strState);
            }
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

    void KillRepeatedly(const TempFolder& folder, unsigned nSeed, int nKills, Tally& tally) const;

    std::vector<SettingsFiles> m_versions;
    DWORD m_nCalculateMs = 0;
};

// Starts Kesvar on the folder's files, has it calculate the next set and
// ends it at a random moment, nKills times. The folder's files start as the
// last set's versions.
void FaultEndToEnd::KillRepeatedly(const TempFolder& folder, unsigned nSeed, int nKills, Tally& tally) const
{
    const std::wstring strKesvar = folder.Path() + L"Kesvar.exe";
    std::mt19937 random(nSeed);
    const int nCount = static_cast<int>(CALCULATIONS.size());
    int nHistory = nCount - 1;
    int nState = nHistory;
    // The kills aim at the saves: the latest moment drawn from shrinks after
    // a kill that came when both files were written, and grows after one that
    // came before either was.
    double dLatestMs = m_nCalculateMs;
    for (int nKill = 0; nKill < nKills && tally.strFailure.empty(); ++nKill) {
        const std::string strKill = Utf8(folder.Path()) + " kill " + std::to_string(nKill) + ": ";
        Process kesvar(strKesvar);
        const HWND hDlg = kesvar.WaitForMainWindow();
        const ::testing::AssertionResult shows = Shows(hDlg, CALCULATIONS[nHistory], CALCULATIONS[nState]);
        if (!shows) {
            tally.strFailure = strKill + "the start shows other inputs: " + shows.message();
            break;
        }
        // A set other than both files hold, so each file's change shows.
        int nNext = std::uniform_int_distribution<int>(0, nCount - 1)(random);
        while (nNext == nHistory || nNext == nState)
            nNext = (nNext + 1) % nCount;
        Enter(hDlg, CALCULATIONS[nNext], CALCULATIONS[nHistory], CALCULATIONS[nState]);
        const DWORD nDelayMs = std::uniform_int_distribution<DWORD>(0, static_cast<DWORD>(dLatestMs))(random);
        PostClick(hDlg, kesvar::CALCULATE);
        Sleep(nDelayMs);
        kesvar.Terminate();

        const SettingsFiles files = ReadSettingsFiles(folder);
        const int nNewHistory = HistoryVersion(files.strHistory);
        const int nNewState = StateVersion(files.strState);
        if (nNewHistory != nHistory && nNewHistory != nNext)
            tally.strFailure = strKill + "history data file torn:\n" + Cp932ToUtf8(files.strHistory);
        else if (nNewState != nState && nNewState != nNext)
            tally.strFailure = strKill + "dialog state file torn:\n" + Cp932ToUtf8(files.strState);
        // Of each file at most the one save that was cut short left a file behind.
        const std::vector<std::wstring> temporaries = TemporaryFiles(folder);
        for (const wchar_t* pszFile : { L"Kesvar.ini.", L"KesvarDlg.ini." }) {
            if (std::count_if(temporaries.begin(), temporaries.end(),
                              [&](const std::wstring& strName) { return strName.rfind(pszFile, 0) == 0; })
                > 1)
                tally.strFailure = strKill + "temporary files pile up: " + Utf8(temporaries.back());
        }
        tally.nCutShort += !temporaries.empty();
        const bool bHistoryNew = nNewHistory != nHistory;
        const bool bStateNew = nNewState != nState;
        tally.nUnchanged += !bHistoryNew && !bStateNew;
        tally.nHistoryOnly += bHistoryNew && !bStateNew;
        tally.nStateOnly += !bHistoryNew && bStateNew;
        tally.nBoth += bHistoryNew && bStateNew;
        if (bHistoryNew && bStateNew)
            dLatestMs = std::max(dLatestMs * 0.9, 5.0);
        else if (!bHistoryNew && !bStateNew)
            dLatestMs = std::min(dLatestMs * 1.1, 4.0 * m_nCalculateMs + 20);
        nHistory = nNewHistory;
        nState = nNewState;
    }
}

TEST_F(FaultEndToEnd, EndedWhileSavingEachSettingsFileIsOldOrNewAndKesvarStarts)
{
    MakeFolder(L"kill", false);
    ASSERT_NO_FATAL_FAILURE(LearnVersions());
    // Two folders at once, each with the files the learning left.
    TempFolder other(L"kill");
    other.CopyIn(m_strKesvar);
    other.CopyIn(Folder().Path() + L"Kesvar.ini");
    other.CopyIn(Folder().Path() + L"KesvarDlg.ini");
    const TempFolder* const folders[] = { &Folder(), &other };
    Tally tallies[2];
    std::vector<std::thread> lanes;
    for (int nLane = 0; nLane < 2; ++nLane) {
        lanes.emplace_back([&, nLane] {
            try {
                KillRepeatedly(*folders[nLane], 20261215 + nLane, KILLS / 2, tallies[nLane]);
            } catch (const DriverError& error) {
                tallies[nLane].strFailure = error.what();
            }
        });
    }
    for (std::thread& lane : lanes)
        lane.join();
    Tally total;
    for (const Tally& tally : tallies) {
        EXPECT_EQ(tally.strFailure, "");
        total.nUnchanged += tally.nUnchanged;
        total.nHistoryOnly += tally.nHistoryOnly;
        total.nStateOnly += tally.nStateOnly;
        total.nBoth += tally.nBoth;
        total.nCutShort += tally.nCutShort;
    }
    ASSERT_EQ(total.nUnchanged + total.nHistoryOnly + total.nStateOnly + total.nBoth, KILLS);

    // A save that runs to its end leaves nothing beside the files. The set
    // entered is one that neither file holds: a file whose content stays as
    // it is is not written, and so not tidied either.
    for (const TempFolder* pFolder : folders) {
        const SettingsFiles files = ReadSettingsFiles(*pFolder);
        const int nHistory = HistoryVersion(files.strHistory);
        const int nState = StateVersion(files.strState);
        ASSERT_TRUE(nHistory >= 0 && nState >= 0);
        int nNext = 0;
        while (nNext == nHistory || nNext == nState)
            ++nNext;
        Process kesvar(pFolder->Path() + L"Kesvar.exe");
        const HWND hDlg = kesvar.WaitForMainWindow();
        EXPECT_TRUE(Shows(hDlg, CALCULATIONS[nHistory], CALCULATIONS[nState]));
        Enter(hDlg, CALCULATIONS[nNext], CALCULATIONS[nHistory], CALCULATIONS[nState]);
        Click(hDlg, kesvar::CALCULATE);
        ASSERT_TRUE(kesvar.CloseAndWait(hDlg));
        EXPECT_EQ(ReadSettingsFiles(*pFolder), m_versions[nNext]);
        EXPECT_EQ(TemporaryFiles(*pFolder), std::vector<std::wstring>{});
    }

    std::printf("%d kills, each file whole every time: %d before either file was replaced, %d between the two, "
                "%d after both (%d with only the dialog state file new); %d left a temporary file behind\n",
                KILLS, total.nUnchanged, total.nHistoryOnly, total.nBoth, total.nStateOnly, total.nCutShort);
}

TEST_F(FaultEndToEnd, EndedWhileWritingFileOutputTheFileIsOldOrNew)
{
    MakeFolder(L"output", false);
    const std::wstring strName = L"MyHistory.txt";
    std::mt19937 random(20261216);
    std::string strPrevious; // what the file holds; empty before the first output
    double dLatestMs = 40;
    int nUnchanged = 0, nReplaced = 0, nCutShort = 0;
    for (int nKill = 0; nKill < FILE_OUTPUT_KILLS; ++nKill) {
        Process kesvar(m_strKesvar);
        const HWND hDlg = kesvar.WaitForMainWindow();
        Enter(hDlg, CALCULATIONS[nKill % CALCULATIONS.size()]);
        Click(hDlg, kesvar::CALCULATE);
        const std::string strNew = ToCp932(ItemText(hDlg, kesvar::HISTORY));
        PostClick(hDlg, kesvar::FILE_OUTPUT);
        AnswerSaveDialog(kesvar.Id(), hDlg, Folder().Path() + strName);
        Sleep(std::uniform_int_distribution<DWORD>(0, static_cast<DWORD>(dLatestMs))(random));
        kesvar.Terminate();
        EndViewersOf(kesvar.Id());

        const std::string strNow = Folder().Holds(strName) ? Folder().ReadBytes(strName) : std::string();
        ASSERT_TRUE(strNow == strPrevious || strNow == strNew)
            << "kill " << nKill << ": file output torn:\n" << Cp932ToUtf8(strNow);
        const std::vector<std::wstring> temporaries = TemporaryFiles(Folder());
        ASSERT_LE(temporaries.size(), 1u) << "kill " << nKill << ": temporary files pile up";
        nCutShort += !temporaries.empty();
        if (strNew != strPrevious) {
            const bool bReplaced = strNow == strNew;
            nReplaced += bReplaced;
            nUnchanged += !bReplaced;
            dLatestMs = bReplaced ? std::max(dLatestMs * 0.9, 5.0) : std::min(dLatestMs * 1.1, 500.0);
        }
        strPrevious = strNow;
    }
    std::printf("%d kills during file output, the file whole every time: %d before it was replaced, %d after; "
                "%d left a temporary file behind\n",
                FILE_OUTPUT_KILLS, nUnchanged, nReplaced, nCutShort);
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
