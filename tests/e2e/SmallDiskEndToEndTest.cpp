// Kesvar.exe in a folder on a small disk that small-disk.sh mounts, fills
// to the last byte and remounts read-only between the runs of these tests.
// A Calculate still shows the history, the settings files in the folder stay
// as they were (on the read-only disk the settings go to the local
// application data folder), file output reports its failure and leaves the
// file whole, and Reset and the next start behave.
#include "Calculations.h"
#include "EndToEnd.h"

#include <shlobj.h>

#include <cstdlib>

using namespace e2e;

namespace {

const wchar_t OUTPUT_FILE[] = L"history.txt";
const wchar_t* const SETTINGS_FILES[] = { L"Kesvar.ini", L"KesvarDlg.ini" };

// The folder on the small disk, ending with a backslash; empty when the
// tests do not run under small-disk.sh.
std::wstring SmallDiskFolder()
{
    const char* pszFolder = std::getenv("KESVAR_E2E_SMALL_DISK");
    if (!pszFolder || !*pszFolder)
        return {};
    return WindowsPath(pszFolder) + L"\\";
}

// Where Kesvar keeps its settings when its own folder takes no files.
std::wstring LocalSettingsFolder()
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        throw DriverError("no local application data folder");
    return std::wstring(path) + L"\\Kesvar\\";
}

void RemoveLocalSettings()
{
    for (const wchar_t* pszName : SETTINGS_FILES)
        DeleteFileW((LocalSettingsFolder() + pszName).c_str());
}

std::string ReadFileBytes(const std::wstring& strPath)
{
    const HANDLE hFile = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        throw DriverError("cannot open " + Utf8(strPath));
    std::string bytes;
    char buffer[4096];
    DWORD nRead = 0;
    while (ReadFile(hFile, buffer, sizeof buffer, &nRead, nullptr) && nRead > 0)
        bytes.append(buffer, nRead);
    CloseHandle(hFile);
    return bytes;
}

bool CanCreateFileIn(const std::wstring& strFolder)
{
    const HANDLE hFile = CreateFileW((strFolder + L"probe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(hFile);
    return true;
}

class SmallDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strFolder = SmallDiskFolder();
        if (m_strFolder.empty())
            GTEST_SKIP() << "needs the small disk that tests/e2e/small-disk.sh mounts";
        m_strKesvar = m_strFolder + L"Kesvar.exe";
        RemoveLocalSettings();
    }

    void TearDown() override
    {
        if (!m_strFolder.empty()) {
            TerminateProcessesIn(m_strFolder);
            RemoveLocalSettings();
        }
    }

    std::string Bytes(const std::wstring& strName) const { return ReadFileBytes(m_strFolder + strName); }

    // File output to the file in the folder; returns the text of the box
    // that followed, empty when none did.
    std::wstring OutputToFile(const Process& kesvar, HWND hDlg)
    {
        PostClick(hDlg, kesvar::FILE_OUTPUT);
        const HWND hSaveDialog = AnswerSaveDialog(kesvar.Id(), hDlg, m_strFolder + OUTPUT_FILE);
        if (!WaitUntil([&] { return !IsWindow(hSaveDialog); }, WINDOW_TIMEOUT_MS))
            throw DriverError("the save dialog did not close");
        std::wstring strText;
        WaitUntil(
            [&] {
                for (const HWND hWnd : VisibleWindows(kesvar.Id())) {
                    if (hWnd != hDlg) {
                        const MessageBoxView box = ReadMessageBox(hWnd);
                        strText = box.strText;
                        Click(hWnd, IDOK);
                        return true;
                    }
                }
                return false;
            },
            2000);
        EndViewersOf(kesvar.Id());
        return strText;
    }

    std::wstring m_strFolder;
    std::wstring m_strKesvar;
};

// Runs on the empty disk: the program, its two settings files and a file
// output, which the tests below must find unchanged.
TEST_F(SmallDisk, Prepare)
{
    ASSERT_TRUE(CopyFileW(KesvarBuildPath().c_str(), m_strKesvar.c_str(), FALSE));
    Process kesvar(m_strKesvar);
    const HWND hDlg = kesvar.WaitForMainWindow();
    Enter(hDlg, CALCULATIONS[0]);
    Click(hDlg, kesvar::CALCULATE);
    EXPECT_EQ(OutputToFile(kesvar, hDlg), L"");
    EXPECT_EQ(Bytes(OUTPUT_FILE), ToCp932(ItemText(hDlg, kesvar::HISTORY)));
    ASSERT_TRUE(kesvar.CloseAndWait(hDlg));
    for (const wchar_t* pszName : SETTINGS_FILES)
        EXPECT_FALSE(Bytes(pszName).empty());
}

// Runs on the full disk and again on the read-only one.
TEST_F(SmallDisk, CalculateResetAndRestartKeepTheFilesWhole)
{
    std::vector<std::string> before;
    for (const wchar_t* pszName : SETTINGS_FILES)
        before.push_back(Bytes(pszName));
    const std::string strOutput = Bytes(OUTPUT_FILE);
    const auto expectFilesAsBefore = [&](const char* pszWhen) {
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(Bytes(SETTINGS_FILES[i]), before[i]) << Utf8(SETTINGS_FILES[i]) << " " << pszWhen;
        EXPECT_EQ(Bytes(OUTPUT_FILE), strOutput) << pszWhen;
        WIN32_FIND_DATAW data;
        const HANDLE hFind = FindFirstFileW((m_strFolder + L"*.tmp").c_str(), &data);
        EXPECT_EQ(hFind, INVALID_HANDLE_VALUE) << "a temporary file is left " << pszWhen;
        if (hFind != INVALID_HANDLE_VALUE)
            FindClose(hFind);
    };

    // A folder that takes no new file sends the settings to the local
    // application data folder, which starts empty here.
    const bool bWritable = CanCreateFileIn(m_strFolder);
    Process kesvar(m_strKesvar);
    const HWND hDlg = kesvar.WaitForMainWindow();
    if (bWritable)
        ASSERT_TRUE(Shows(hDlg, CALCULATIONS[0], CALCULATIONS[0]));
    else
        ASSERT_EQ(ItemText(hDlg, kesvar::BIRTH_YEAR), L"1980") << "a start without settings files";
    Enter(hDlg, CALCULATIONS[1]);
    Click(hDlg, kesvar::CALCULATE);
    EXPECT_NE(ItemText(hDlg, kesvar::HISTORY).find(L"大学院修士修了"), std::wstring::npos)
        << Utf8(ItemText(hDlg, kesvar::HISTORY));
    EXPECT_EQ(VisibleWindows(kesvar.Id()), std::vector<HWND>{ hDlg }) << "no box after Calculate";
    expectFilesAsBefore("after Calculate");

    EXPECT_EQ(OutputToFile(kesvar, hDlg), L"ファイル出力に失敗しました。");
    expectFilesAsBefore("after file output");

    // Reset puts the inputs back and leaves the result box as it is.
    const std::wstring strHistory = ItemText(hDlg, kesvar::HISTORY);
    PostClick(hDlg, kesvar::RESET);
    const HWND hQuestion = WaitForMessageBox(kesvar.Id(), hDlg);
    Click(hQuestion, IDYES);
    // The handler goes on after the box; the window answers once it is done.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(hQuestion); }, WINDOW_TIMEOUT_MS));
    Send(hDlg, WM_NULL);
    EXPECT_EQ(ItemText(hDlg, kesvar::BIRTH_YEAR), L"1980");
    EXPECT_EQ(ComboSelection(hDlg, kesvar::FINAL_LEVEL), 5);
    EXPECT_EQ(ItemText(hDlg, kesvar::HISTORY), strHistory);
    ASSERT_TRUE(kesvar.CloseAndWait(hDlg));
    expectFilesAsBefore("after Reset");

    // Settings that went elsewhere come back from there; otherwise the
    // folder's own files are read as they were.
    const bool bMovedAway = GetFileAttributesW((LocalSettingsFolder() + L"Kesvar.ini").c_str())
        != INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(bMovedAway, !bWritable);
    Process again(m_strKesvar);
    const HWND hAgain = again.WaitForMainWindow();
    const Calculation& shown = bMovedAway ? CALCULATIONS[1] : CALCULATIONS[0];
    EXPECT_TRUE(Shows(hAgain, shown, shown));
    ASSERT_TRUE(again.CloseAndWait(hAgain));
    expectFilesAsBefore("after the restart");
    std::printf("settings %s\n", bMovedAway ? "kept in the local application data folder" : "not saved");
}

} // namespace
