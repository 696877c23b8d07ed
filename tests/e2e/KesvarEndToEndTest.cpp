// Kesvar.exe as a user meets it: defaults, one Calculate, the settings files on
// disk, a restart that brings the inputs back, closing without saving, and the
// message for a missing converter.
#include "EndToEnd.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace e2e;

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(int nYear, int nMonth, int nDay)
{
    const int y = nYear - (nMonth <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<long long>(era) * 146097 + doe - 719468;
}

// Age in years and days since the last birthday, for a birthday that exists
// in every year.
std::pair<int, int> AgeOn(const LocalDate& today, int nBirthYear, int nBirthMonth, int nBirthDay)
{
    const bool bAhead = today.nMonth < nBirthMonth || (today.nMonth == nBirthMonth && today.nDay < nBirthDay);
    const int nYears = today.nYear - nBirthYear - (bAhead ? 1 : 0);
    const long long nDays = DaysFromCivil(today.nYear, today.nMonth, today.nDay)
        - DaysFromCivil(today.nYear - (bAhead ? 1 : 0), nBirthMonth, nBirthDay);
    return { nYears, static_cast<int>(nDays) };
}

// Reads "現在の年齢は<years>歳と<days>日です。"; false when the text has another shape.
bool ParseAgeSentence(const std::wstring& str, int& nYears, int& nDays)
{
    const std::wstring strHead = L"現在の年齢は";
    const std::wstring strMiddle = L"歳と";
    const std::wstring strTail = L"日です。";
    if (str.rfind(strHead, 0) != 0 || str.size() < strHead.size() + strTail.size()
        || str.compare(str.size() - strTail.size(), strTail.size(), strTail) != 0)
        return false;
    const std::wstring strNumbers = str.substr(strHead.size(), str.size() - strHead.size() - strTail.size());
    const size_t nMiddle = strNumbers.find(strMiddle);
    if (nMiddle == std::wstring::npos)
        return false;
    const std::wstring strYears = strNumbers.substr(0, nMiddle);
    const std::wstring strDays = strNumbers.substr(nMiddle + strMiddle.size());
    const auto isNumber = [](const std::wstring& s) {
        return !s.empty() && s.size() < 6 && std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    };
    if (!isNumber(strYears) || !isNumber(strDays))
        return false;
    nYears = std::stoi(strYears);
    nDays = std::stoi(strDays);
    return true;
}

// Born 昭和55 (1980) April 2: elementary school from the April after the 7th
// birthday; one retake year and an autumn entry at university, which then ends
// in September, so the master's course starts the next April; one repeated
// master's year.
const wchar_t EXPECTED_STAGE_LINES[] =
    L"西暦 1987年(昭和 62年) 4月\u3000小学校入学(6歳)\r\n"
    L"西暦 1993年(平成  5年) 3月\u3000小学校卒業(12歳)\r\n"
    L"西暦 1993年(平成  5年) 4月\u3000中学校入学(12歳)\r\n"
    L"西暦 1996年(平成  8年) 3月\u3000中学校卒業(15歳)\r\n"
    L"西暦 1996年(平成  8年) 4月\u3000高校入学(15歳)\r\n"
    L"西暦 1999年(平成 11年) 3月\u3000高校卒業(18歳)\r\n"
    L"西暦 2000年(平成 12年)10月\u3000大学入学(20歳)\r\n"
    L"西暦 2004年(平成 16年) 9月\u3000大学卒業(24歳)\r\n"
    L"西暦 2005年(平成 17年) 4月\u3000大学院入学(24歳)\r\n"
    L"西暦 2008年(平成 20年) 3月\u3000大学院修士修了(27歳)\r\n";

// The typed year (not 1980), and every stage row: computed dates of the stages
// on the path, the defaults of the others, the counts typed.
const char EXPECTED_HISTORY_FILE[] =
    "[Vantaroデータ]\r\n"
    "INIファイルバージョン=100\r\n"
    "誕生日=55 4 2 0 0\r\n"
    "小=1987 1993 72 0 0 2 0 0 4 3\r\n"
    "中=1993 1996 36 0 0 3 0 0 4 3\r\n"
    "高=1996 1999 36 0 0 6 0 0 4 3\r\n"
    "短=0 0 24 0 3 0 0 0 4 3\r\n"
    "専=0 0 36 0 0 0 0 0 4 3\r\n"
    "大=2000 2004 48 1 0 7 0 0 10 9\r\n"
    "修=2005 2008 24 0 1 0 0 0 4 3\r\n"
    "博=0 0 36 0 0 0 0 0 4 3\r\n";

const char EXPECTED_DIALOG_STATE_FILE[] =
    "[VantaroDLGデータ]\r\n"
    "INIファイルバージョン=100\r\n"
    "歴=1\r\n"
    "最終学歴=6\r\n"
    "最終学歴をどうした=1\r\n"
    "高校は=0\r\n"
    "専門学校は=2\r\n"
    "大学は=0\r\n"
    "進学・編入=0\r\n"
    "高校最終学年を飛び越えて大学へ=0\r\n"
    "大学最終学年を飛び越えて大学院へ=0\r\n"
    "大学は9月卒業または半年留年した=0\r\n"
    "大学院がいきなり博士課程で4年制=0\r\n"
    "修士課程1年短縮=0\r\n"
    "博士課程1年短縮=0\r\n"
    "小学校で上級学年に編入した=0\r\n"
    "中学校で上級学年に編入した=0\r\n"
    "大学は秋季入学した=1\r\n"
    "大学院は秋季入学した=0\r\n"
    "年齢を表示する=1\r\n";

// The count edits the test fills; all others hold 0.
const std::pair<int, const wchar_t*> TYPED_COUNTS[] = {
    { kesvar::UNIVERSITY_RETAKE, L"1" },
    { kesvar::MASTER_REPEAT, L"1" },
    { kesvar::JUNIOR_COLLEGE_REPEAT, L"3" },
};

std::wstring ExpectedCount(int nId)
{
    for (const auto& [nCountId, pszText] : TYPED_COUNTS) {
        if (nCountId == nId)
            return pszText;
    }
    return L"0";
}

// Born 1980-01-01 into a seven-year technical college with its advanced course,
// then straight into the master's course.
const wchar_t EXPECTED_ADVANCED_COURSE_LINES[] =
    L"西暦 1986年(昭和 61年) 4月\u3000小学校入学(6歳)\r\n"
    L"西暦 1992年(平成  4年) 3月\u3000小学校卒業(12歳)\r\n"
    L"西暦 1992年(平成  4年) 4月\u3000中学校入学(12歳)\r\n"
    L"西暦 1995年(平成  7年) 3月\u3000中学校卒業(15歳)\r\n"
    L"西暦 1995年(平成  7年) 4月\u3000高専入学(15歳)\r\n"
    L"西暦 2002年(平成 14年) 3月\u3000高専卒業(22歳)\r\n"
    L"西暦 2002年(平成 14年) 4月\u3000大学院入学(22歳)\r\n"
    L"西暦 2004年(平成 16年) 3月\u3000大学院修士修了(24歳)\r\n";

const wchar_t NO_ADVANCED_COURSE_MESSAGE[] =
    L"大学院卒でない、または高専専攻科(5+2年制)が選択されていないのに\r\n"
    L"「高専専攻科から大学院へ進学した」が選択されています。";

// With KESVAR_E2E_KEEP naming a folder, a test leaves its result there, so
// that the runs of two builds (x86 and x64) can be compared byte for byte.
void Keep(const std::wstring& strName, const std::string& bytes)
{
    const char* pszKeep = std::getenv("KESVAR_E2E_KEEP");
    if (!pszKeep)
        return;
    const std::wstring strPath = WindowsPath(pszKeep) + L"\\" + strName;
    const HANDLE hFile = CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE) << "cannot write " << Utf8(strPath);
    DWORD nWritten = 0;
    const BOOL bWritten = WriteFile(hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &nWritten, nullptr);
    CloseHandle(hFile);
    EXPECT_TRUE(bWritten && nWritten == bytes.size()) << "cannot write " << Utf8(strPath);
}

class KesvarEndToEnd : public EndToEnd
{
protected:
    // Every input as the dialog shows it, to compare two starts.
    struct Inputs
    {
        std::wstring strYear, strMonth, strDay;
        std::vector<std::wstring> counts;
        std::vector<int> selections;
        std::vector<bool> checks;
    };

    static Inputs ReadInputs(HWND hDlg)
    {
        Inputs inputs;
        inputs.strYear = ItemText(hDlg, kesvar::BIRTH_YEAR);
        inputs.strMonth = ItemText(hDlg, kesvar::BIRTH_MONTH);
        inputs.strDay = ItemText(hDlg, kesvar::BIRTH_DAY);
        for (int nId = kesvar::FIRST_COUNT; nId <= kesvar::LAST_COUNT; ++nId)
            inputs.counts.push_back(ItemText(hDlg, nId));
        for (const int nId : { kesvar::ERA, kesvar::FINAL_LEVEL, kesvar::OUTCOME, kesvar::HIGH_SCHOOL_COURSE,
                               kesvar::VOCATIONAL_COURSE, kesvar::UNIVERSITY_COURSE, kesvar::PATH })
            inputs.selections.push_back(ComboSelection(hDlg, nId));
        for (const int nId : kesvar::CHECK_BOXES)
            inputs.checks.push_back(IsChecked(hDlg, nId));
        return inputs;
    }

    static void ExpectInputsEqual(const Inputs& actual, const Inputs& expected)
    {
        EXPECT_EQ(actual.strYear, expected.strYear);
        EXPECT_EQ(actual.strMonth, expected.strMonth);
        EXPECT_EQ(actual.strDay, expected.strDay);
        EXPECT_EQ(actual.counts, expected.counts);
        EXPECT_EQ(actual.selections, expected.selections);
        EXPECT_EQ(actual.checks, expected.checks);
    }
};

TEST_F(KesvarEndToEnd, CalculateSavesTheInputsAndARestartBringsThemBack)
{
    MakeFolder(L"calc");
    Process& first = Start(m_strKesvar);
    const HWND hDlg = first.WaitForMainWindow();

    // First start without settings files: the defaults.
    EXPECT_EQ(Text(hDlg), L"Ostrilo\u3000Ver.4.10");
    EXPECT_EQ(ComboSelectedText(hDlg, kesvar::ERA), L"西暦");
    EXPECT_EQ(ItemText(hDlg, kesvar::BIRTH_YEAR), L"1980");
    EXPECT_EQ(ItemText(hDlg, kesvar::BIRTH_MONTH), L"1");
    EXPECT_EQ(ItemText(hDlg, kesvar::BIRTH_DAY), L"1");
    EXPECT_EQ(ComboSelectedText(hDlg, kesvar::FINAL_LEVEL), L"大学");
    EXPECT_EQ(ComboSelectedText(hDlg, kesvar::OUTCOME), L"卒業");
    EXPECT_EQ(ItemText(hDlg, kesvar::HISTORY), L"");
    EXPECT_FALSE(IsItemEnabled(hDlg, kesvar::FILE_OUTPUT));

    // The inputs, as a user enters them.
    ChooseComboItem(hDlg, kesvar::ERA, 1);
    SetItemText(hDlg, kesvar::BIRTH_YEAR, L"55");
    SetItemText(hDlg, kesvar::BIRTH_MONTH, L"4");
    SetItemText(hDlg, kesvar::BIRTH_DAY, L"2");
    ChooseComboItem(hDlg, kesvar::FINAL_LEVEL, 6);
    ChooseComboItem(hDlg, kesvar::OUTCOME, 1);
    ChooseComboItem(hDlg, kesvar::VOCATIONAL_COURSE, 2);
    for (const auto& [nId, pszText] : TYPED_COUNTS)
        SetItemText(hDlg, nId, pszText);
    Click(hDlg, kesvar::SHOW_AGE);
    Click(hDlg, kesvar::UNIVERSITY_AUTUMN);
    ASSERT_EQ(ComboSelectedText(hDlg, kesvar::ERA), L"昭和");
    ASSERT_EQ(ComboSelectedText(hDlg, kesvar::FINAL_LEVEL), L"大学院修士");
    ASSERT_TRUE(IsChecked(hDlg, kesvar::SHOW_AGE));
    ASSERT_TRUE(IsChecked(hDlg, kesvar::UNIVERSITY_AUTUMN));
    const Inputs entered = ReadInputs(hDlg);

    const LocalDate before = Today();
    Click(hDlg, kesvar::CALCULATE);
    const LocalDate after = Today();

    const std::wstring strHistory = ItemText(hDlg, kesvar::HISTORY);
    const std::wstring strStageLines(EXPECTED_STAGE_LINES);
    ASSERT_EQ(strHistory.substr(0, strStageLines.size()), strStageLines) << Utf8(strHistory);
    int nYears = -1;
    int nDays = -1;
    ASSERT_TRUE(ParseAgeSentence(strHistory.substr(strStageLines.size()), nYears, nDays)) << Utf8(strHistory);
    const std::pair<int, int> age(nYears, nDays);
    // Around midnight the program may have read either day.
    EXPECT_TRUE(age == AgeOn(before, 1980, 4, 2) || age == AgeOn(after, 1980, 4, 2))
        << nYears << " years and " << nDays << " days";
    EXPECT_TRUE(IsItemEnabled(hDlg, kesvar::FILE_OUTPUT));
    ExpectInputsEqual(ReadInputs(hDlg), entered);

    ASSERT_TRUE(first.CloseAndWait(hDlg));

    // The two settings files, and no temporary file left beside them.
    EXPECT_EQ(Folder().FileNames(),
              (std::vector<std::wstring>{ L"Dorvanta.exe", L"Kesvar.exe", L"Kesvar.ini", L"KesvarDlg.ini" }));
    const std::string strHistoryFile = Folder().ReadBytes(L"Kesvar.ini");
    const std::string strDialogStateFile = Folder().ReadBytes(L"KesvarDlg.ini");
    EXPECT_EQ(strHistoryFile, EXPECTED_HISTORY_FILE) << Cp932ToUtf8(strHistoryFile);
    EXPECT_EQ(strDialogStateFile, EXPECTED_DIALOG_STATE_FILE) << Cp932ToUtf8(strDialogStateFile);

    // The next start shows what was calculated: 昭和 55 stays 昭和 55.
    Process& second = Start(m_strKesvar);
    const HWND hDlg2 = second.WaitForMainWindow();
    ExpectInputsEqual(ReadInputs(hDlg2), entered);
    EXPECT_EQ(ComboSelectedText(hDlg2, kesvar::ERA), L"昭和");
    EXPECT_EQ(ItemText(hDlg2, kesvar::BIRTH_YEAR), L"55");
    for (int nId = kesvar::FIRST_COUNT; nId <= kesvar::LAST_COUNT; ++nId)
        EXPECT_EQ(ItemText(hDlg2, nId), ExpectedCount(nId)) << "count " << nId;
    EXPECT_EQ(ItemText(hDlg2, kesvar::HISTORY), L"");
    EXPECT_FALSE(IsItemEnabled(hDlg2, kesvar::FILE_OUTPUT));
    // The enabled controls fit the restored final level, the master's course.
    EXPECT_TRUE(IsItemEnabled(hDlg2, kesvar::MASTER_RETAKE));
    EXPECT_FALSE(IsItemEnabled(hDlg2, kesvar::DOCTOR_RETAKE));

    // Closing without a Calculate leaves both files as they were.
    ASSERT_TRUE(second.CloseAndWait(hDlg2));
    EXPECT_EQ(Folder().ReadBytes(L"Kesvar.ini"), strHistoryFile);
    EXPECT_EQ(Folder().ReadBytes(L"KesvarDlg.ini"), strDialogStateFile);
}

// The advanced-course path is refused until the high-school course has that
// course; then the master's course follows it directly.
TEST_F(KesvarEndToEnd, AdvancedCoursePathIsRefusedWithoutThatCourseThenCalculated)
{
    MakeFolder(L"advanced", false);
    Process& kesvar = Start(m_strKesvar);
    const HWND hDlg = kesvar.WaitForMainWindow();
    ChooseComboItem(hDlg, kesvar::FINAL_LEVEL, 6);
    ChooseComboItem(hDlg, kesvar::PATH, 7);
    Click(hDlg, kesvar::SHOW_AGE);

    PostClick(hDlg, kesvar::CALCULATE);
    const MessageBoxView box = ReadMessageBox(WaitForMessageBox(kesvar.Id(), hDlg));
    EXPECT_EQ(box.strCaption, L"エラー");
    EXPECT_EQ(box.strText, NO_ADVANCED_COURSE_MESSAGE) << Utf8(box.strText);
    EXPECT_EQ(box.buttonIds, std::vector<int>{ IDOK });
    EXPECT_EQ(box.hOwner, hDlg);
    Click(box.hWnd, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box.hWnd); }, WINDOW_TIMEOUT_MS));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(hDlg) != FALSE; }, WINDOW_TIMEOUT_MS));
    EXPECT_EQ(ItemText(hDlg, kesvar::HISTORY), L"");

    ChooseComboItem(hDlg, kesvar::HIGH_SCHOOL_COURSE, 3);
    Click(hDlg, kesvar::CALCULATE);
    const std::wstring strHistory = ItemText(hDlg, kesvar::HISTORY);
    const std::wstring strStageLines(EXPECTED_ADVANCED_COURSE_LINES);
    ASSERT_EQ(strHistory.substr(0, strStageLines.size()), strStageLines) << Utf8(strHistory);
    int nYears = -1;
    int nDays = -1;
    EXPECT_TRUE(ParseAgeSentence(strHistory.substr(strStageLines.size()), nYears, nDays)) << Utf8(strHistory);
    ASSERT_TRUE(kesvar.CloseAndWait(hDlg));

    const std::string strHistoryFile = Folder().ReadBytes(L"Kesvar.ini");
    const std::string strDialogStateFile = Folder().ReadBytes(L"KesvarDlg.ini");
    EXPECT_NE(strHistoryFile.find("高=1995 2002 84 0 0 "), std::string::npos) << Cp932ToUtf8(strHistoryFile);
    EXPECT_NE(strDialogStateFile.find("\r\n高校は=3\r\n"), std::string::npos) << Cp932ToUtf8(strDialogStateFile);
    EXPECT_NE(strDialogStateFile.find("\r\n進学・編入=7\r\n"), std::string::npos) << Cp932ToUtf8(strDialogStateFile);
    Keep(L"history.txt", ToCp932(strHistory));
    Keep(L"Kesvar.ini", strHistoryFile);
    Keep(L"KesvarDlg.ini", strDialogStateFile);
}

TEST_F(KesvarEndToEnd, ClosingWithoutCalculateWritesNoFile)
{
    MakeFolder(L"close");
    Process& kesvar = Start(m_strKesvar);
    const HWND hDlg = kesvar.WaitForMainWindow();
    SetItemText(hDlg, kesvar::BIRTH_YEAR, L"1990");
    ChooseComboItem(hDlg, kesvar::FINAL_LEVEL, 2);
    Click(hDlg, kesvar::SHOW_AGE);

    ASSERT_TRUE(kesvar.CloseAndWait(hDlg));
    EXPECT_EQ(Folder().FileNames(), (std::vector<std::wstring>{ L"Dorvanta.exe", L"Kesvar.exe" }));
}

// Probe files left behind by earlier runs (a power cut while probing), under
// every process id Wine hands out and in the present naming too, are no
// verdict on the folder: the settings stay beside the program.
TEST_F(KesvarEndToEnd, LeftoverProbeFilesDoNotMoveTheSettings)
{
    MakeFolder(L"probes");
    std::vector<std::wstring> leftovers;
    for (unsigned nId = 0; nId < 0x2000; nId += 4) {
        leftovers.push_back(L"Kesvar." + std::to_wstring(nId) + L".probe");
        leftovers.push_back(L"Kesvar." + std::to_wstring(nId) + L"-0.probe");
    }
    for (const std::wstring& strName : leftovers) {
        const HANDLE hFile = CreateFileW((Folder().Path() + strName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
        CloseHandle(hFile);
    }
    // Where the settings would have gone.
    const e2e::TempFolder appData(L"probes-appdata");
    std::wstring strLocal = appData.Path();
    strLocal.pop_back();
    wchar_t szUsual[MAX_PATH] = {};
    GetEnvironmentVariableW(L"LOCALAPPDATA", szUsual, MAX_PATH);
    ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", strLocal.c_str()));

    Process& kesvar = Start(m_strKesvar);
    const HWND hDlg = kesvar.WaitForMainWindow();
    SetItemText(hDlg, kesvar::BIRTH_YEAR, L"1990");
    Click(hDlg, kesvar::CALCULATE);
    ASSERT_TRUE(kesvar.CloseAndWait(hDlg));
    SetEnvironmentVariableW(L"LOCALAPPDATA", szUsual);

    EXPECT_TRUE(appData.FileNames().empty());
    EXPECT_NE(Folder().ReadBytes(L"Kesvar.ini").find("誕生日=1990 1 1 0 0\r\n"), std::string::npos);
    EXPECT_TRUE(Folder().Holds(L"KesvarDlg.ini"));
    EXPECT_EQ(Folder().FileNames().size(), leftovers.size() + 4) << "the leftovers, both programs, both files";
}

// Kesvar in a folder that cannot be written, as in Program Files or on a
// read-only share: the settings go to %LOCALAPPDATA%\Kesvar and the next start
// reads them from there. tests/e2e/readonly-folder.sh mounts such a folder
// and names it in KESVAR_E2E_READONLY_FOLDER.
TEST_F(KesvarEndToEnd, AnUnwritableFolderKeepsTheSettingsInLocalAppData)
{
    const char* pszReadOnly = std::getenv("KESVAR_E2E_READONLY_FOLDER");
    if (!pszReadOnly)
        GTEST_SKIP() << "needs a read-only program folder: tests/e2e/readonly-folder.sh runs this test with one";
    const std::wstring strProgramFolder = WindowsPath(pszReadOnly) + L"\\";
    const std::wstring strKesvar = strProgramFolder + L"Kesvar.exe";
    const std::wstring strProbe = strProgramFolder + L"probe.txt";
    const HANDLE hProbe = CreateFileW(strProbe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (hProbe != INVALID_HANDLE_VALUE)
        CloseHandle(hProbe);
    ASSERT_EQ(hProbe, INVALID_HANDLE_VALUE) << "the program folder can be written";

    // The folder that stands in for the user's local application data.
    m_folder = std::make_unique<TempFolder>(L"appdata");
    std::wstring strLocal = Folder().Path();
    strLocal.pop_back();
    ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", strLocal.c_str()));
    const std::wstring strSettings = Folder().Path() + L"Kesvar\\";
    struct Cleanup
    {
        std::wstring strSettings;
        ~Cleanup()
        {
            for (const wchar_t* pszName : { L"Kesvar.ini", L"KesvarDlg.ini" })
                DeleteFileW((strSettings + pszName).c_str());
            RemoveDirectoryW(strSettings.c_str());
        }
    } cleanup{ strSettings };

    Process& first = Start(strKesvar);
    const HWND hDlg = first.WaitForMainWindow();
    SetItemText(hDlg, kesvar::BIRTH_YEAR, L"1990");
    ChooseComboItem(hDlg, kesvar::FINAL_LEVEL, 2);
    Click(hDlg, kesvar::CALCULATE);
    EXPECT_NE(ItemText(hDlg, kesvar::HISTORY), L"");
    ASSERT_TRUE(first.CloseAndWait(hDlg));

    EXPECT_EQ(Folder().FileNames(), std::vector<std::wstring>{ L"Kesvar" });
    const std::string strHistoryFile = Folder().ReadBytes(L"Kesvar\\Kesvar.ini");
    EXPECT_NE(strHistoryFile.find("誕生日=1990 1 1 0 0\r\n"), std::string::npos) << Cp932ToUtf8(strHistoryFile);
    const std::string strStateFile = Folder().ReadBytes(L"Kesvar\\KesvarDlg.ini");
    EXPECT_NE(strStateFile.find("最終学歴=2\r\n"), std::string::npos) << Cp932ToUtf8(strStateFile);

    Process& second = Start(strKesvar);
    const HWND hDlg2 = second.WaitForMainWindow();
    EXPECT_EQ(ItemText(hDlg2, kesvar::BIRTH_YEAR), L"1990");
    EXPECT_EQ(ComboSelectedText(hDlg2, kesvar::FINAL_LEVEL), L"高校/高専");
    EXPECT_TRUE(second.CloseAndWait(hDlg2));
}

TEST_F(KesvarEndToEnd, MissingConverterIsReportedWithItsFullPath)
{
    MakeFolder(L"noconv", false);
    Process& kesvar = Start(m_strKesvar);
    const HWND hDlg = kesvar.WaitForMainWindow();

    // The handler shows a modal box, so the click must not wait for it.
    PostClick(hDlg, kesvar::CONVERTER);
    const MessageBoxView box = ReadMessageBox(WaitForMessageBox(kesvar.Id(), hDlg));
    EXPECT_EQ(box.strCaption, L"Kesvar");
    EXPECT_EQ(box.strText, Folder().Path() + L"Dorvanta.exe\r\nが見つかりませんでした") << Utf8(box.strText);
    EXPECT_EQ(box.buttonIds, std::vector<int>{ IDOK });
    EXPECT_EQ(box.hOwner, hDlg);
    EXPECT_FALSE(IsWindowEnabled(hDlg)) << "the box is modal over the main window";

    Click(box.hWnd, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box.hWnd); }, WINDOW_TIMEOUT_MS));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(hDlg) != FALSE; }, WINDOW_TIMEOUT_MS));
    EXPECT_TRUE(kesvar.IsRunning());
    EXPECT_EQ(ProcessesIn(Folder().Path()), std::vector<DWORD>{ kesvar.Id() });
    EXPECT_EQ(Folder().FileNames(), std::vector<std::wstring>{ L"Kesvar.exe" });
    EXPECT_TRUE(kesvar.CloseAndWait(hDlg));
}

} // namespace
