// File output: the result box's text written to the file the user chose,
// then opened by the shell.
#include "KesvarDlgFixture.h"

#include "CliProcess.h"

#include <dlgs.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Answers the Save As dialog and records what it was asked. Installed for its
// lifetime; cancels unless a path is set.
class FileDialogScript
{
public:
    FileDialogScript()
    {
        AfxSetFileDialogResponder([this](FileDialogCall& call) {
            m_calls.push_back(call);
            if (m_strAnswer.empty() || (m_nTimes >= 0 && static_cast<int>(m_calls.size()) > m_nTimes))
                return false;
            call.strPathName = m_strAnswer;
            call.nFilterIndex = m_nFilterIndex;
            call.bQuoted = m_bQuoted;
            return true;
        });
    }
    ~FileDialogScript() { AfxSetFileDialogResponder(nullptr); }
    FileDialogScript(const FileDialogScript&) = delete;
    FileDialogScript& operator=(const FileDialogScript&) = delete;

    // The path the user confirms; empty for Cancel.
    std::wstring m_strAnswer;
    // The file type the user chooses, from 0.
    int m_nFilterIndex = 0;
    // Whether the user typed the name in quotes.
    bool m_bQuoted = false;
    // How often the dialog is answered before Cancel; -1 for always.
    int m_nTimes = -1;
    std::vector<FileDialogCall> m_calls;
};

// A new empty folder, removed with all it holds. Its name is Japanese, as the
// user's folders may be.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        wchar_t szTemp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, szTemp);
        m_path = std::filesystem::path(szTemp) / (L"履歴出力-" + std::to_wstring(GetCurrentProcessId()));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::wstring operator/(const wchar_t* pszName) const { return (m_path / pszName).wstring(); }

    // The names in the folder, sorted.
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().wstring());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path m_path;
};

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    file << bytes;
}

class FileOutputTest : public KesvarDlgTest
{
protected:
    // A fresh window, with nothing recorded yet.
    void Restart()
    {
        Start();
        m_boxes.m_calls.clear();
        m_shell.m_calls.clear();
        m_fileDialog.m_calls.clear();
    }

    void ClickFileOutput()
    {
        SendMessageW(Item(IDC_FILE_OUTPUT), BM_CLICK, 0, 0);
        Pump();
    }

    // Calculates, then saves to the path the user confirms.
    CString CalculateAndSave(const std::wstring& path)
    {
        Calculate();
        const CString strShown = Text(IDC_HISTORY);
        EXPECT_NE(strShown, "");
        m_fileDialog.m_strAnswer = path;
        ClickFileOutput();
        return strShown;
    }

    void ExpectFailureReported()
    {
        ASSERT_EQ(m_boxes.m_calls.size(), 1u);
        const MessageBoxCall& box = m_boxes.m_calls[0];
        EXPECT_EQ(box.strText, "ファイル出力に失敗しました。");
        EXPECT_EQ(box.strCaption, "エラー");
        EXPECT_EQ(box.nType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(box.hOwner, Dlg());
        EXPECT_TRUE(m_shell.m_calls.empty());
    }

    FileDialogScript m_fileDialog;
    ScratchFolder m_folder;
};

} // namespace

TEST_F(FileOutputTest, WithoutAResultNothingIsAsked)
{
    const struct
    {
        const char* pszName;
        std::function<void()> prepare;
        std::function<void()> press;
    } cases[] = {
        { "first start, the command sent while the button is disabled", [] {},
          [this] {
              SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_FILE_OUTPUT, BN_CLICKED),
                           reinterpret_cast<LPARAM>(Item(IDC_FILE_OUTPUT)));
              Pump();
          } },
        { "a refused Calculate, the button enabled again and clicked",
          [this] {
              Calculate();
              Select(IDC_PATH, 2); // technical-college transfer after a three-year high school
              Calculate();
          },
          [this] {
              EnableWindow(Item(IDC_FILE_OUTPUT), TRUE);
              ClickFileOutput();
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Restart();
        c.prepare();
        EXPECT_FALSE(IsEnabled(IDC_FILE_OUTPUT));
        ASSERT_EQ(Text(IDC_HISTORY), "");
        m_boxes.m_calls.clear();
        m_fileDialog.m_strAnswer = m_folder / L"out.txt";

        c.press();
        ASSERT_EQ(m_boxes.m_calls.size(), 1u);
        const MessageBoxCall& box = m_boxes.m_calls[0];
        EXPECT_EQ(box.strText, "履歴がありません。");
        EXPECT_EQ(box.strCaption, "エラー");
        EXPECT_EQ(box.nType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(box.hOwner, Dlg());
        EXPECT_TRUE(m_fileDialog.m_calls.empty());
        EXPECT_TRUE(m_shell.m_calls.empty());
        EXPECT_TRUE(m_folder.Names().empty());
    }
}

TEST_F(FileOutputTest, AsksForATextFileOnTheDesktopAndCancelWritesNothing)
{
    wchar_t szDesktop[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, szDesktop, CSIDL_DESKTOPDIRECTORY, FALSE));
    const std::filesystem::path desktopFile = std::filesystem::path(szDesktop) / L"MyHistory.txt";
    const bool bDesktopFileBefore = std::filesystem::exists(desktopFile);

    Calculate();
    const std::vector<std::string> before = Snapshot();
    ClickFileOutput();

    ASSERT_EQ(m_fileDialog.m_calls.size(), 1u);
    const FileDialogCall& call = m_fileDialog.m_calls[0];
    EXPECT_EQ(call.hOwner, Dlg());
    EXPECT_EQ(call.strTitle, "出力する場所を選択してください");
    // The text file first, and so the default; CSV second.
    ASSERT_EQ(call.filters.size(), 2u);
    EXPECT_EQ(call.filters[0].strText, "*.txt");
    EXPECT_EQ(call.filters[0].strPattern, "*.txt");
    EXPECT_EQ(call.filters[1].strText, "CSV (*.csv)");
    EXPECT_EQ(call.filters[1].strPattern, "*.csv");
    EXPECT_EQ(call.strDefExt, "txt");
    EXPECT_EQ(call.strPathName, L"MyHistory.txt");
    EXPECT_EQ(call.dwFlags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    EXPECT_FALSE(call.strInitialDir.empty());
    EXPECT_EQ(call.strInitialDir, szDesktop);

    EXPECT_TRUE(m_boxes.m_calls.empty());
    EXPECT_TRUE(m_shell.m_calls.empty());
    EXPECT_EQ(std::filesystem::exists(desktopFile), bDesktopFileBefore);
    EXPECT_EQ(Snapshot(), before);
}

// The name the user confirms, and the file that it names.
TEST_F(FileOutputTest, WritesTheResultTextByteForByteAndOpensIt)
{
    std::filesystem::create_directory(m_folder.m_path / L"v1.2");
    const struct
    {
        const wchar_t* pszTyped;
        const wchar_t* pszWritten;
    } cases[] = {
        { L"MyHistory.txt", L"MyHistory.txt" },
        { L"result", L"result.txt" },
        { L"v1.2\\result", L"v1.2\\result.txt" },
        { L"result.log", L"result.log" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(AfxFromWide(c.pszTyped).GetString());
        Restart();
        const CString strShown = CalculateAndSave(m_folder / c.pszTyped);
        const std::wstring written = m_folder / c.pszWritten;

        EXPECT_TRUE(m_boxes.m_calls.empty());
        const std::string bytes = FileBytes(written);
        EXPECT_EQ(bytes, std::string(strShown.GetString(), strShown.GetLength()));
        // Shift-JIS with CR LF, the age sentence last, nothing added.
        EXPECT_NE(bytes.find("入学\r\n"), std::string::npos);
        EXPECT_NE(bytes.find("現在の年齢は"), std::string::npos);
        EXPECT_FALSE(bytes.ends_with("\r\n"));
        EXPECT_EQ(bytes.find('\0'), std::string::npos);
        EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF"));

        ASSERT_EQ(m_shell.m_calls.size(), 1u);
        const ShellExecuteCall& call = m_shell.m_calls[0];
        EXPECT_EQ(call.strOperation, L"open");
        EXPECT_EQ(call.strFile, written);
        EXPECT_EQ(call.strParameters, L"");
        EXPECT_EQ(call.strDirectory, L"");
        EXPECT_EQ(call.nShowCmd, SW_SHOW);
        EXPECT_TRUE(IsEnabled(IDC_FILE_OUTPUT));
        EXPECT_EQ(Text(IDC_HISTORY), strShown);
    }
    // Only the files written: no name without its extension, no temporary file.
    EXPECT_EQ(m_folder.Names(), (std::vector<std::wstring>{ L"MyHistory.txt", L"result.log", L"result.txt", L"v1.2" }));
    EXPECT_EQ(std::filesystem::directory_iterator(m_folder.m_path / L"v1.2")->path().filename(), L"result.txt");
}

// The CSV type: the same file as kesvar-cli makes for the same inputs.
TEST_F(FileOutputTest, CsvIsWhatKesvarCliWrites)
{
    m_fileDialog.m_nFilterIndex = 1;
    const struct
    {
        const wchar_t* pszTyped;
        const wchar_t* pszWritten;
    } cases[] = {
        { L"result", L"result.csv" },
        { L"sheet.csv", L"sheet.csv" },
        { L"sheet.txt", L"sheet.txt" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(AfxFromWide(c.pszTyped).GetString());
        Restart();
        SetCheck(IDC_SHOW_AGE, true); // the ages fill their column
        CalculateAndSave(m_folder / c.pszTyped);
        EXPECT_TRUE(m_boxes.m_calls.empty());
        const std::string strCsv = FileBytes(m_folder / c.pszWritten);

        CliScratch scratch;
        const CliRun run = RunKesvarCli(scratch, { "--birth", "1980-01-01", "--ages", "--today", "2024-05-10",
                                                   "--format", "csv" });
        EXPECT_EQ(run.nStatus, 0);
        EXPECT_EQ(strCsv, run.strOut);
        EXPECT_TRUE(strCsv.starts_with("\xEF\xBB\xBF\xE5\xB1\xA5\xE6\xAD\xB4,")); // BOM, 履歴 in UTF-8
        ASSERT_EQ(m_shell.m_calls.size(), 1u);
        EXPECT_EQ(m_shell.m_calls[0].strFile, m_folder / c.pszWritten);
    }
}

TEST_F(FileOutputTest, AnExistingFileIsReplacedEntirely)
{
    const std::wstring target = m_folder / L"old.txt";
    WriteBytes(target, std::string(20000, 'x') + "古い内容\r\n");

    const CString strShown = CalculateAndSave(target);

    EXPECT_TRUE(m_boxes.m_calls.empty());
    EXPECT_EQ(FileBytes(target), std::string(strShown.GetString(), strShown.GetLength()));
    EXPECT_EQ(m_folder.Names(), std::vector<std::wstring>{ L"old.txt" });
    EXPECT_EQ(m_shell.m_calls.size(), 1u);
}

// A name typed without an extension gets the type's; an existing file of
// that name is replaced only when the user confirms, as the dialog itself
// asks for the names it returns. A quoted name is taken as it is.
TEST_F(FileOutputTest, ANameMadeLongerIsConfirmedAndAQuotedNameKept)
{
    const struct
    {
        const char* pszName;
        bool bQuoted;
        int nFilterIndex;
        int nAnswer;
        const wchar_t* pszWritten; // null when nothing is written
        const char* pszAsked;      // null when nothing is asked
    } cases[] = {
        { "quoted", true, 0, IDYES, L"report", nullptr },
        { "quoted, CSV chosen", true, 1, IDYES, L"report", nullptr },
        { ".txt added, confirmed", false, 0, IDYES, L"report.txt", "report.txt" },
        { ".csv added, confirmed", false, 1, IDYES, L"report.csv", "report.csv" },
        { ".txt added, refused", false, 0, IDNO, nullptr, "report.txt" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Restart();
        for (const wchar_t* pszName : { L"report", L"report.txt", L"report.csv" })
            WriteBytes(m_folder / pszName, "old");
        m_fileDialog.m_bQuoted = c.bQuoted;
        m_fileDialog.m_nFilterIndex = c.nFilterIndex;
        m_fileDialog.m_nTimes = 1; // No brings the dialog back: then Cancel
        m_boxes.SetAnswer(c.nAnswer);
        CalculateAndSave(m_folder / L"report");

        if (c.pszAsked) {
            ASSERT_EQ(m_boxes.m_calls.size(), 1u);
            EXPECT_EQ(m_boxes.m_calls[0].strText, CString(c.pszAsked) + " は既に存在します。\r\n上書きしますか?");
            EXPECT_EQ(m_boxes.m_calls[0].nType, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
        } else {
            EXPECT_TRUE(m_boxes.m_calls.empty());
        }
        EXPECT_EQ(m_fileDialog.m_calls.size(), c.nAnswer == IDNO ? 2u : 1u);
        for (const wchar_t* pszName : { L"report", L"report.txt", L"report.csv" }) {
            const bool bWritten = c.pszWritten && std::wstring(c.pszWritten) == pszName;
            EXPECT_EQ(FileBytes(m_folder / pszName) == "old", !bWritten) << AfxFromWide(pszName).GetString();
        }
        EXPECT_EQ(m_shell.m_calls.size(), c.pszWritten ? 1u : 0u);
        m_fileDialog.m_nTimes = -1;
        m_fileDialog.m_bQuoted = false;
        m_fileDialog.m_nFilterIndex = 0;
        m_boxes.SetAnswer(IDOK);
    }
}

TEST_F(FileOutputTest, AnUnwritableTargetIsReportedAndNothingIsLeft)
{
    const struct
    {
        const char* pszName;
        std::function<std::wstring(const ScratchFolder&)> target;
    } cases[] = {
        { "a folder that does not exist", [](const ScratchFolder& f) { return f / L"none\\out.txt"; } },
        { "a folder in the file's place",
          [](const ScratchFolder& f) {
              std::filesystem::create_directory(f / L"taken.txt");
              return f / L"taken.txt";
          } },
        { "a name the file system refuses", [](const ScratchFolder& f) { return f / L"a?b.txt"; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Restart();
        const std::wstring target = c.target(m_folder);
        const std::vector<std::wstring> namesBefore = m_folder.Names();

        const CString strShown = CalculateAndSave(target);

        ExpectFailureReported();
        EXPECT_EQ(m_folder.Names(), namesBefore);
        EXPECT_EQ(Text(IDC_HISTORY), strShown);
        EXPECT_TRUE(IsEnabled(IDC_FILE_OUTPUT));
    }
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.m_path / L"taken.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.m_path / L"taken.txt"));

    // The command goes on working.
    m_boxes.m_calls.clear();
    m_fileDialog.m_strAnswer = m_folder / L"good.txt";
    ClickFileOutput();
    EXPECT_TRUE(m_boxes.m_calls.empty());
    EXPECT_FALSE(FileBytes(m_folder / L"good.txt").empty());
}

// A file in use by another program: the failure is reported and the old
// content stays whole.
TEST_F(FileOutputTest, AFileInUseIsReportedAndKeptWhole)
{
    const std::wstring target = m_folder / L"kept.txt";
    const std::string old = std::string(5000, 'x') + "古い内容\r\n";
    WriteBytes(target, old);
    const HANDLE hHeld =
        CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);

    CalculateAndSave(target);
    CloseHandle(hHeld);

    ExpectFailureReported();
    EXPECT_EQ(FileBytes(target), old);
    EXPECT_EQ(m_folder.Names(), std::vector<std::wstring>{ L"kept.txt" });
}

// The system's own Save As dialog, answered as a user does: the chosen folder
// does not become the program's current directory, which would keep it busy.
TEST_F(FileOutputTest, TheSaveAsDialogKeepsTheCurrentDirectory)
{
    AfxSetFileDialogResponder(nullptr);
    std::vector<wchar_t> before(MAX_PATH * 4);
    GetCurrentDirectoryW(static_cast<DWORD>(before.size()), before.data());
    const std::wstring target = m_folder / L"chosen.txt";

    Calculate();
    const CString strShown = Text(IDC_HISTORY);
    const ModalSnapshot seen = WatchModal(
        Dlg(), [this] { ClickFileOutput(); },
        [&target](HWND hDialog) {
            // The file name box, then Save.
            SetDlgItemTextW(hDialog, cmb13, target.c_str());
            SetDlgItemTextW(hDialog, edt1, target.c_str());
            PostMessageW(hDialog, WM_COMMAND, IDOK, 0);
        });

    ASSERT_NE(seen.hDialog, nullptr);
    EXPECT_EQ(FileBytes(target), std::string(strShown.GetString(), strShown.GetLength()));
    std::vector<wchar_t> after(MAX_PATH * 4);
    GetCurrentDirectoryW(static_cast<DWORD>(after.size()), after.data());
    EXPECT_EQ(std::wstring(after.data()), std::wstring(before.data()));
}
