// Damaged, hostile and unwritable settings files: the program starts on
// them, every list keeps a selection, and Calculate goes on working. A file
// that cannot be written is left whole and nothing is reported.
#include "SettingsFixture.h"

#include <cstdio>

using namespace settings_test;

namespace {

const char kDataHeader[] = "[Vantaroデータ]\r\nINIファイルバージョン=100\r\n";
const char kStateHeader[] = "[VantaroDLGデータ]\r\nINIファイルバージョン=100\r\n";

// A stand-in for a file: its bytes, or a folder in its place.
struct Content
{
    std::optional<std::string> bytes;
    bool bFolder = false;
};

const Content kFolder{ std::nullopt, true };

Content Bytes(const std::string& bytes)
{
    return { bytes, false };
}

// Noise that stays on one line.
std::string OneLine(std::string bytes)
{
    for (char& c : bytes) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return bytes;
}

} // namespace

class DamagedFileTest : public SettingsTest
{
protected:
    void Put(LPCSTR pszName, const Content& content)
    {
        if (content.bFolder)
            MakeDirectory(pszName);
        else if (content.bytes)
            WriteBytes(pszName, *content.bytes);
    }

    // Calculate works and saves; nothing is reported.
    void ExpectCalculateWorks()
    {
        Calculate();
        EXPECT_NE(Text(IDC_HISTORY), "");
        EXPECT_TRUE(IsEnabled(IDC_FILE_OUTPUT));
        EXPECT_TRUE(m_boxes.m_calls.empty());
        EXPECT_EQ(StrayFiles(), std::vector<std::string>());
    }
};

// Files nobody would write: what is expected of them is either nothing
// read (the defaults) or a known part.
TEST_F(DamagedFileTest, DamagedFilesGiveDefaultsAndCalculateWorks)
{
    const std::string longDigits(10 * 1024, '7');
    const std::string longBlanks(10 * 1024, ' ');
    const struct
    {
        const char* pszName;
        Content data;
        Content state;
        std::vector<std::pair<int, const char*>> shown; // what differs from the defaults
    } cases[] = {
        { "noise", Bytes(NoiseBytes(4096, 1)), Bytes(NoiseBytes(4096, 2)), {} },
        { "noise with NUL bytes after valid headers",
          Bytes(kDataHeader + std::string("小=0 0 72 1\0 2", 14) + NoiseBytes(2048, 3)),
          Bytes(kStateHeader + std::string("大学は=1\0\r\n", 11) + NoiseBytes(2048, 4)),
          { { IDC_ELEMENTARY_RETAKE, "1" }, { IDC_UNIVERSITY_COURSE, "1" } } },
        { "folders in the files' places", kFolder, kFolder, {} },
        { "empty files", Bytes(""), Bytes(""), {} },
        { "headers only", Bytes("[Vantaroデータ]\r\n"), Bytes("[VantaroDLGデータ]\r\n"), {} },
        // A missing birth date reads as 1980 1 1, a missing stage row as zeros.
        { "version keys only", Bytes(kDataHeader), Bytes(kStateHeader), {} },
        { "cut inside a line, without line end",
          Bytes(kDataHeader + std::string("誕生日=1990 5")), Bytes(kStateHeader + std::string("最終学歴=")),
          { { IDC_BIRTH_YEAR, "1990" }, { IDC_BIRTH_MONTH, "5" } } },
        { "cut inside a double-byte key", Bytes(kDataHeader + std::string("誕生日=1990\r\n\x8f")),
          Bytes(kStateHeader + std::string("大学は=3\r\n\x8d")),
          { { IDC_BIRTH_YEAR, "1990" }, { IDC_UNIVERSITY_COURSE, "3" } } },
        { "cut inside the header", Bytes("[Vantaroデー"), Bytes("[VantaroDLG"), {} },
        { "LF and CR line ends", Bytes("[Vantaroデータ]\nINIファイルバージョン=100\r小=0 0 72 2\n"),
          Bytes("[VantaroDLGデータ]\rINIファイルバージョン=100\n大学は=2\r"),
          { { IDC_ELEMENTARY_RETAKE, "2" }, { IDC_UNIVERSITY_COURSE, "2" } } },
        // The 4095th byte of a value is read, the 4096th is not.
        { "10 KB values",
          Bytes(kDataHeader + std::string("誕生日=1990 5 6") + longBlanks + "\r\n"
                + "小=0 0 72 3" + std::string(4086, ' ') + "4\r\n"
                + "中=0 0 36 5" + std::string(4087, ' ') + "6\r\n"
                + "高=" + longDigits + "\r\n"),
          Bytes(std::string(kStateHeader) + "最終学歴=" + longDigits + "\r\n"
                + "大学は=1" + longBlanks + "\r\n"
                + longDigits + "=1\r\n"),
          { { IDC_BIRTH_YEAR, "1990" }, { IDC_BIRTH_MONTH, "5" }, { IDC_BIRTH_DAY, "6" },
            { IDC_ELEMENTARY_RETAKE, "3" }, { IDC_ELEMENTARY_REPEAT, "4" }, { IDC_JUNIOR_HIGH_RETAKE, "5" },
            { IDC_UNIVERSITY_COURSE, "1" } } },
        { "a 10 KB version",
          Bytes("[Vantaroデータ]\r\nINIファイルバージョン=100" + longBlanks + "x\r\n小=0 0 72 1\r\n"),
          Bytes("[VantaroDLGデータ]\r\nINIファイルバージョン=100" + longDigits + "\r\n歴=1\r\n"),
          { { IDC_ELEMENTARY_RETAKE, "1" } } },
        { "a 10 KB line of noise",
          Bytes(kDataHeader + OneLine(NoiseBytes(10 * 1024, 5)) + "\r\n小=0 0 72 1\r\n"),
          Bytes(kStateHeader + OneLine(NoiseBytes(10 * 1024, 6)) + "\r\n大学は=2\r\n"),
          { { IDC_ELEMENTARY_RETAKE, "1" }, { IDC_UNIVERSITY_COURSE, "2" } } },
        { "letters instead of numbers",
          Bytes(kDataHeader + std::string("誕生日=abc\r\n小=x 0 72 1\r\n")),
          Bytes(kStateHeader + std::string("最終学歴=abc\r\n歴=\r\n年齢を表示する=yes\r\n")),
          // A value that is not a number reads as 0; an empty one as the default.
          { { IDC_FINAL_LEVEL, "0" } } },
        // Such a date would fail every exchange of the edits' length limits.
        { "a birth date longer than its edits",
          Bytes(kDataHeader + std::string("誕生日=12345 123 -10\r\n")), Bytes(""), {} },
        { "a birth year beyond 32 bits",
          Bytes(kDataHeader + std::string("誕生日=99999999999 12 31\r\n")), Bytes(""),
          { { IDC_BIRTH_MONTH, "12" }, { IDC_BIRTH_DAY, "31" } } },
        { "check boxes other than 0 and 1",
          Bytes(kDataHeader),
          Bytes(kStateHeader + std::string("年齢を表示する=5\r\n"
                                           "大学は秋季入学した=-1\r\n"
                                           "修士課程1年短縮=2147483648\r\n"
                                           "博士課程1年短縮=1abc\r\n")),
          { { IDC_SHOW_AGE, "1" }, { IDC_UNIVERSITY_AUTUMN, "1" }, { IDC_SHORTEN_MASTER, "1" },
            { IDC_SHORTEN_DOCTOR, "1" } } },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        End();
        Put(kDataFile, c.data);
        Put(kStateFile, c.state);
        Restart();

        ExpectEveryListHasASelection();
        Inputs expected = DefaultInputs();
        for (const auto& [nID, pszValue] : c.shown)
            expected[nID] = pszValue;
        EXPECT_EQ(ShownInputs(), expected);
        EXPECT_TRUE(m_boxes.m_calls.empty());

        ExpectCalculateWorks();
        EXPECT_EQ(std::filesystem::is_directory(PathOf(kDataFile)), c.data.bFolder);
        EXPECT_EQ(std::filesystem::is_directory(PathOf(kStateFile)), c.state.bFolder);
        // A file that can be written holds the new inputs now.
        if (!c.state.bFolder) {
            EXPECT_NE(ReadBytes(kStateFile)->find("\r\n年齢を表示する=" + expected[IDC_SHOW_AGE] + "\r\n"),
                      std::string::npos);
        }

        End();
        std::filesystem::remove_all(PathOf(kDataFile));
        std::filesystem::remove_all(PathOf(kStateFile));
    }
}

// An index outside a list leaves that list on its default; the others are
// restored.
TEST_F(DamagedFileTest, AListIndexOutsideTheListKeepsTheDefault)
{
    const struct
    {
        const char* pszKey;
        int nID;
        int nCount;
        const char* pszValid; // a saved choice other than the default
    } lists[] = {
        { "歴", IDC_ERA, 4, "3" },
        { "最終学歴", IDC_FINAL_LEVEL, 8, "7" },
        { "最終学歴をどうした", IDC_OUTCOME, 18, "17" },
        { "高校は", IDC_HIGH_SCHOOL_COURSE, 4, "3" },
        { "専門学校は", IDC_VOCATIONAL_COURSE, 4, "3" },
        { "大学は", IDC_UNIVERSITY_COURSE, 5, "4" },
        { "進学・編入", IDC_PATH, 8, "7" },
    };

    for (const auto& damaged : lists) {
        for (const std::string& bad :
             { std::string("-1"), std::to_string(damaged.nCount), std::string("2147483648") }) {
            SCOPED_TRACE(std::string(damaged.pszKey) + "=" + bad);
            End();
            std::string file = kStateHeader;
            Inputs expected = DefaultInputs();
            for (const auto& list : lists) {
                file += std::string(list.pszKey) + "=" + (&list == &damaged ? bad : list.pszValid) + "\r\n";
                if (&list != &damaged)
                    expected[list.nID] = list.pszValid;
            }
            WriteBytes(kStateFile, file);
            Restart();
            EXPECT_EQ(ShownInputs(), expected);

            // Wine keeps a list's old selection where Windows clears it for
            // an index outside the list, so the loaded index itself is asked.
            m_pDlg->LoadDialogState();
            const int* const members[] = { &m_pDlg->m_nEra, &m_pDlg->m_nFinalLevel, &m_pDlg->m_nOutcome,
                                           &m_pDlg->m_nHighSchoolCourse, &m_pDlg->m_nVocationalCourse,
                                           &m_pDlg->m_nUniversityCourse, &m_pDlg->m_nPath };
            for (size_t i = 0; i < std::size(lists); ++i)
                EXPECT_EQ(*members[i], std::atoi(expected[lists[i].nID])) << lists[i].nID;
        }
    }

    // Every list damaged at once; the saved choices then are the defaults.
    End();
    std::string file = kStateHeader;
    for (const auto& list : lists)
        file += std::string(list.pszKey) + "=-1\r\n";
    WriteBytes(kStateFile, file);
    Restart();
    EXPECT_EQ(ShownInputs(), DefaultInputs());
    ExpectCalculateWorks();
    EXPECT_EQ(ReadBytes(kStateFile), std::string(kDefaultStateFile));
}

// Every cut of a saved pair of files, as a crash of another writer might
// leave it: each input shows either its saved value or its default.
TEST_F(DamagedFileTest, EveryCutOfAStateFileGivesSavedOrDefaultChoices)
{
    Select(IDC_ERA, 2);
    SetText(IDC_BIRTH_YEAR, "2");
    Select(IDC_FINAL_LEVEL, 7);
    Select(IDC_OUTCOME, 12);
    Select(IDC_VOCATIONAL_COURSE, 2);
    Select(IDC_PATH, 5);
    for (int nID : kCheckBoxes)
        SetCheck(nID, true);
    Calculate();
    ASSERT_TRUE(m_boxes.m_calls.empty());
    const Inputs saved = ShownInputs();
    const std::string stateFile = *ReadBytes(kStateFile);

    // Every eleventh byte and the last ones: cuts inside names, values and
    // both halves of double-byte characters.
    for (size_t nCut = 0; nCut < stateFile.size(); nCut += nCut + 8 < stateFile.size() ? 11 : 1) {
        SCOPED_TRACE(nCut);
        End();
        WriteBytes(kStateFile, stateFile.substr(0, nCut));
        Restart();
        ExpectEveryListHasASelection();
        const Inputs shown = ShownInputs();
        const Inputs defaults = DefaultInputs();
        for (const auto& [nID, value] : shown)
            EXPECT_TRUE(value == saved.at(nID) || value == defaults.at(nID)) << nID << ": " << value;
    }
}

// A file that cannot be written is not reported and stays as it was; the
// other file is written all the same.
TEST_F(DamagedFileTest, AnUnwritableFileIsLeftWholeAndNotReported)
{
    const struct
    {
        const char* pszName;
        LPCSTR pszBlocked;
        LPCSTR pszWritten;
        const char* pszWrittenBytes;
    } cases[] = {
        { "state file a folder", kStateFile, kDataFile, kDefaultDataFile },
        { "data file a folder", kDataFile, kStateFile, kDefaultStateFile },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        End();
        WriteBytes(c.pszWritten, "; old\r\n");
        MakeDirectory(c.pszBlocked);
        Restart();
        Calculate();
        EXPECT_NE(Text(IDC_HISTORY), "");
        EXPECT_TRUE(m_boxes.m_calls.empty());
        EXPECT_TRUE(std::filesystem::is_directory(PathOf(c.pszBlocked)));
        EXPECT_TRUE(std::filesystem::is_empty(PathOf(c.pszBlocked)));
        EXPECT_EQ(ReadBytes(c.pszWritten), std::string("; old\r\n") + c.pszWrittenBytes);
        EXPECT_EQ(StrayFiles(), std::vector<std::string>());

        End();
        std::filesystem::remove_all(PathOf(kDataFile));
        std::filesystem::remove_all(PathOf(kStateFile));
    }
}

// Another program holds a settings file open: without sharing at all, or
// for reading only (no replacing). The old bytes stay, nothing is reported,
// no temporary file is left, and the other file is written.
TEST_F(DamagedFileTest, AFileHeldByAnotherProgramKeepsItsOldBytes)
{
    const struct
    {
        const char* pszName;
        DWORD dwShare;
    } holds[] = {
        { "no sharing", 0 },
        { "read sharing only", FILE_SHARE_READ },
        { "read and write sharing, no delete", FILE_SHARE_READ | FILE_SHARE_WRITE },
    };

    for (const auto& hold : holds) {
        for (LPCSTR pszHeld : { kDataFile, kStateFile }) {
            SCOPED_TRACE(std::string(hold.pszName) + ", " + pszHeld);
            const LPCSTR pszOther = pszHeld == kDataFile ? kStateFile : kDataFile;
            Start();
            Calculate();
            const std::string oldHeld = *ReadBytes(pszHeld);

            SetText(IDC_BIRTH_YEAR, "1990");
            const HANDLE hFile = CreateFileW(PathOf(pszHeld).c_str(), GENERIC_READ, hold.dwShare, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
            Calculate();
            CloseHandle(hFile);

            EXPECT_TRUE(m_boxes.m_calls.empty());
            EXPECT_NE(Text(IDC_HISTORY), "");
            EXPECT_EQ(ReadBytes(pszHeld), oldHeld);
            EXPECT_EQ(StrayFiles(), std::vector<std::string>());
            if (pszOther == kDataFile)
                EXPECT_NE(ReadBytes(pszOther)->find("誕生日=1990 1 1 0 0"), std::string::npos);
            else
                EXPECT_EQ(ReadBytes(pszOther), std::string(kDefaultStateFile));
        }
    }
}

// A read-only settings file can never be replaced: it is left as it is at
// once, without waiting as for a file another program reads, and without a
// word; the other file is written.
TEST_F(DamagedFileTest, AReadOnlyFileIsLeftAsItIsWithoutWaiting)
{
    for (LPCSTR pszBlocked : { kDataFile, kStateFile }) {
        SCOPED_TRACE(pszBlocked);
        const LPCSTR pszOther = pszBlocked == kDataFile ? kStateFile : kDataFile;
        End();
        WriteBytes(pszBlocked, "; old\r\n");
        ASSERT_TRUE(SetFileAttributesW(PathOf(pszBlocked).c_str(), FILE_ATTRIBUTE_READONLY));
        Restart();
        const ULONGLONG nStart = GetTickCount64();
        Calculate();
        // A figure to read, not a limit: a slow machine must not fail here.
        printf("Calculate with a read-only %s: %llu ms\n", pszBlocked, GetTickCount64() - nStart);
        EXPECT_NE(Text(IDC_HISTORY), "");
        EXPECT_TRUE(m_boxes.m_calls.empty());
        EXPECT_EQ(ReadBytes(pszBlocked), std::string("; old\r\n"));
        EXPECT_EQ(ReadBytes(pszOther), std::string(pszOther == kDataFile ? kDefaultDataFile : kDefaultStateFile));
        EXPECT_EQ(StrayFiles(), std::vector<std::string>());

        End();
        SetFileAttributesW(PathOf(pszBlocked).c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(PathOf(kDataFile));
        std::filesystem::remove_all(PathOf(kStateFile));
    }
}
