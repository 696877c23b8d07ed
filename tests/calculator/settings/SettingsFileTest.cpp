// What Calculate writes to the two settings files, byte for byte, and which
// files a start reads: the version key of each file decides for that file.
#include "SettingsFixture.h"

#include <climits>
#include <functional>

using namespace settings_test;

namespace {

// The ten numbers of a stage row, in the order of the row.
std::vector<int> Row(const StageData& s)
{
    return { s.nEntryYear,    s.nExitYear,  s.nMonths,      s.nRetakeYears, s.nRepeatYears,
             s.nNextStage,    s.nTransferYear, s.nLeaveYear, s.nEntryMonth, s.nExitMonth };
}

// A history data file with every key and non-default inputs: born
// 1990-05-06, stage n retaken n times and repeated 10 + n times.
std::string FullDataFile(const std::string& versionLine)
{
    return "[Vantaroデータ]\r\n" + versionLine +
        "誕生日=1990 5 6 0 0\r\n"
        "小=0 0 72 1 11 2 0 0 4 3\r\n"
        "中=0 0 36 2 12 3 0 0 4 3\r\n"
        "高=0 0 36 3 13 6 0 0 4 3\r\n"
        "短=0 0 24 4 14 0 0 0 4 3\r\n"
        "専=0 0 24 5 15 0 0 0 4 3\r\n"
        "大=0 0 48 6 16 0 0 0 4 3\r\n"
        "修=0 0 24 7 17 8 0 0 4 3\r\n"
        "博=0 0 36 8 18 0 0 0 4 3\r\n";
}

void ApplyFullDataFile(Inputs& inputs)
{
    inputs[IDC_BIRTH_YEAR] = "1990";
    inputs[IDC_BIRTH_MONTH] = "5";
    inputs[IDC_BIRTH_DAY] = "6";
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        inputs[kRetakeEdits[n - 1]] = std::to_string(n).c_str();
        inputs[kRepeatEdits[n - 1]] = std::to_string(10 + n).c_str();
    }
}

// A dialog state file with every key, no choice on its default and every box ticked.
std::string FullStateFile(const std::string& versionLine)
{
    return "[VantaroDLGデータ]\r\n" + versionLine +
        "歴=2\r\n最終学歴=7\r\n最終学歴をどうした=0\r\n高校は=3\r\n専門学校は=0\r\n大学は=1\r\n進学・編入=5\r\n"
        "高校最終学年を飛び越えて大学へ=1\r\n大学最終学年を飛び越えて大学院へ=1\r\n"
        "大学は9月卒業または半年留年した=1\r\n大学院がいきなり博士課程で4年制=1\r\n修士課程1年短縮=1\r\n"
        "博士課程1年短縮=1\r\n小学校で上級学年に編入した=1\r\n中学校で上級学年に編入した=1\r\n"
        "大学は秋季入学した=1\r\n大学院は秋季入学した=1\r\n年齢を表示する=1\r\n";
}

void ApplyFullStateFile(Inputs& inputs)
{
    const std::pair<int, const char*> choices[] = {
        { IDC_ERA, "2" }, { IDC_FINAL_LEVEL, "7" }, { IDC_OUTCOME, "0" }, { IDC_HIGH_SCHOOL_COURSE, "3" },
        { IDC_VOCATIONAL_COURSE, "0" }, { IDC_UNIVERSITY_COURSE, "1" }, { IDC_PATH, "5" },
    };
    for (const auto& [nID, value] : choices)
        inputs[nID] = value;
    for (int nID : kCheckBoxes)
        inputs[nID] = "1";
}

const char kVersion100[] = "INIファイルバージョン=100\r\n";

} // namespace

TEST_F(SettingsTest, FirstCalculateWritesEachFileWithItsKeysInOrder)
{
    const struct
    {
        const char* pszName;
        std::function<void()> enter;
        const char* pszDataFile;
        const char* pszStateFile;
    } cases[] = {
        { "defaults: the stages off the path keep what the reset gave them", [] {}, kDefaultDataFile,
          kDefaultStateFile },
        { "Showa 55-04-02, master's course left in year 2 after an autumn university, a retake, ages",
          [this] {
              Select(IDC_ERA, 1);
              SetText(IDC_BIRTH_YEAR, "55");
              SetText(IDC_BIRTH_MONTH, "4");
              SetText(IDC_BIRTH_DAY, "2");
              Select(IDC_FINAL_LEVEL, 6);
              Select(IDC_OUTCOME, 3);
              SetText(IDC_HIGH_SCHOOL_RETAKE, "1");
              SetCheck(IDC_UNIVERSITY_AUTUMN, true);
              SetCheck(IDC_SHOW_AGE, true);
          },
          "[Vantaroデータ]\r\n"
          "INIファイルバージョン=100\r\n"
          "誕生日=55 4 2 0 0\r\n"
          "小=1987 1993 72 0 0 2 0 0 4 3\r\n"
          "中=1993 1996 36 0 0 3 0 0 4 3\r\n"
          "高=1997 2000 36 1 0 6 0 0 4 3\r\n"
          "短=0 0 24 0 0 0 0 0 4 3\r\n"
          "専=0 0 24 0 0 0 0 0 4 3\r\n"
          "大=2000 2004 48 0 0 7 0 0 10 9\r\n"
          "修=2005 2006 24 0 0 0 0 2 4 3\r\n"
          "博=0 0 36 0 0 0 0 0 4 3\r\n",
          "[VantaroDLGデータ]\r\n"
          "INIファイルバージョン=100\r\n"
          "歴=1\r\n"
          "最終学歴=6\r\n"
          "最終学歴をどうした=3\r\n"
          "高校は=0\r\n"
          "専門学校は=1\r\n"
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
          "年齢を表示する=1\r\n" },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Start();
        c.enter();
        Calculate();
        ASSERT_NE(Text(IDC_HISTORY), "");
        EXPECT_EQ(ReadBytes(kDataFile), std::string(c.pszDataFile));
        EXPECT_EQ(ReadBytes(kStateFile), std::string(c.pszStateFile));
        EXPECT_TRUE(m_boxes.m_calls.empty());
        EXPECT_EQ(StrayFiles(), std::vector<std::string>());
    }
}

// An existing file keeps its other lines and its order; the program's keys
// are rewritten where they stand and the missing ones follow in their order.
TEST_F(SettingsTest, CalculateRewritesAnExistingFileInPlace)
{
    WriteBytes(kDataFile,
               "; メモ\r\n"
               "[Other]\r\n"
               "誕生日=1\r\n"
               "[Vantaroデータ]\r\n"
               "博=1 2 3\r\n"
               "INIファイルバージョン=100\r\n"
               "unknown=x\r\n"
               "\r\n"
               "[Last]\r\n"
               "k=v\r\n");
    Restart();
    Calculate();

    EXPECT_EQ(ReadBytes(kDataFile),
              "; メモ\r\n"
              "[Other]\r\n"
              "誕生日=1\r\n"
              "[Vantaroデータ]\r\n"
              "博=0 0 36 0 0 0 0 0 4 3\r\n"
              "INIファイルバージョン=100\r\n"
              "unknown=x\r\n"
              "誕生日=1980 1 1 0 0\r\n"
              "小=1986 1992 72 0 0 2 0 0 4 3\r\n"
              "中=1992 1995 36 0 0 3 0 0 4 3\r\n"
              "高=1995 1998 36 0 0 6 0 0 4 3\r\n"
              "短=0 0 24 0 0 0 0 0 4 3\r\n"
              "専=0 0 24 0 0 0 0 0 4 3\r\n"
              "大=1998 2002 48 0 0 0 0 0 4 3\r\n"
              "修=0 0 24 0 0 8 0 0 4 3\r\n"
              "\r\n"
              "[Last]\r\n"
              "k=v\r\n");
    EXPECT_EQ(ReadBytes(kStateFile), std::string(kDefaultStateFile));
}

// Closing saves nothing: no file appears, existing files keep their bytes,
// and inputs changed after the last Calculate are lost.
TEST_F(SettingsTest, ClosingWritesNothing)
{
    PostMessageW(Dlg(), WM_CLOSE, 0, 0);
    Pump();
    ASSERT_EQ(m_pDlg->m_hWnd, nullptr);
    EXPECT_FALSE(Exists(kDataFile));
    EXPECT_FALSE(Exists(kStateFile));

    Restart();
    SetText(IDC_BIRTH_YEAR, "1990");
    SetCheck(IDC_SHOW_AGE, true);
    Calculate();
    const std::optional<std::string> dataFile = ReadBytes(kDataFile);
    const std::optional<std::string> stateFile = ReadBytes(kStateFile);
    ASSERT_TRUE(dataFile && stateFile);

    SetText(IDC_BIRTH_YEAR, "1995");
    SetText(IDC_DOCTOR_RETAKE, "2");
    Select(IDC_FINAL_LEVEL, 2);
    SetCheck(IDC_SHOW_AGE, false);
    PostMessageW(Dlg(), WM_CLOSE, 0, 0);
    Pump();
    ASSERT_EQ(m_pDlg->m_hWnd, nullptr);
    EXPECT_EQ(ReadBytes(kDataFile), dataFile);
    EXPECT_EQ(ReadBytes(kStateFile), stateFile);

    Restart();
    Inputs expected = DefaultInputs();
    expected[IDC_BIRTH_YEAR] = "1990";
    expected[IDC_SHOW_AGE] = "1";
    EXPECT_EQ(ShownInputs(), expected);
    EXPECT_TRUE(m_boxes.m_calls.empty());
}

// A file is read only when its own version key holds 100; nothing else of it
// is read otherwise, and starting never writes.
TEST_F(SettingsTest, EachFileIsReadOnlyWithItsOwnVersion)
{
    const std::string dataFile = FullDataFile(kVersion100);
    const std::string stateFile = FullStateFile(kVersion100);
    const struct
    {
        const char* pszName;
        std::optional<std::string> dataFile;
        std::optional<std::string> stateFile;
        bool bDataRead;
        bool bStateRead;
    } cases[] = {
        { "both 100", dataFile, stateFile, true, true },
        { "data 99", FullDataFile("INIファイルバージョン=99\r\n"), stateFile, false, true },
        { "data 101", FullDataFile("INIファイルバージョン=101\r\n"), stateFile, false, true },
        { "data without version", FullDataFile(""), stateFile, false, true },
        { "data 0", FullDataFile("INIファイルバージョン=0\r\n"), stateFile, false, true },
        // Where the platform would wrap this to 100, the store sticks at the top.
        { "data 2^32 + 100", FullDataFile("INIファイルバージョン=4294967396\r\n"), stateFile, false, true },
        { "data version in the other file's section",
          "[VantaroDLGデータ]\r\nINIファイルバージョン=100\r\n" + FullDataFile(""), stateFile, false, true },
        // As the platform reads a number: the leading digits count.
        { "data 100abc", FullDataFile("INIファイルバージョン=100abc\r\n"), stateFile, true, true },
        { "state 99", dataFile, FullStateFile("INIファイルバージョン=99\r\n"), true, false },
        { "state 101", dataFile, FullStateFile("INIファイルバージョン=101\r\n"), true, false },
        { "state without version", dataFile, FullStateFile(""), true, false },
        { "state 2^32 + 100", dataFile, FullStateFile("INIファイルバージョン=4294967396\r\n"), true, false },
        { "state 100abc", dataFile, FullStateFile("INIファイルバージョン=100abc\r\n"), true, true },
        { "state only", std::nullopt, stateFile, false, true },
        { "data only", dataFile, std::nullopt, true, false },
        { "state with its version only", dataFile, "[VantaroDLGデータ]\r\nINIファイルバージョン=100\r\n", true,
          false },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        End();
        for (LPCSTR pszName : { kDataFile, kStateFile })
            std::filesystem::remove(PathOf(pszName));
        if (c.dataFile)
            WriteBytes(kDataFile, *c.dataFile);
        if (c.stateFile)
            WriteBytes(kStateFile, *c.stateFile);
        Restart();

        Inputs expected = DefaultInputs();
        if (c.bDataRead)
            ApplyFullDataFile(expected);
        if (c.bStateRead)
            ApplyFullStateFile(expected);
        EXPECT_EQ(ShownInputs(), expected);
        ExpectEveryListHasASelection();
        EXPECT_EQ(Text(IDC_HISTORY), "");
        EXPECT_FALSE(IsEnabled(IDC_FILE_OUTPUT));
        EXPECT_EQ(ReadBytes(kDataFile), c.dataFile);
        EXPECT_EQ(ReadBytes(kStateFile), c.stateFile);
        EXPECT_TRUE(m_boxes.m_calls.empty());
    }
}

// Numbers are read up to the first text that is not one; a missing key
// gives its default text, an empty value leaves everything as it was.
TEST_F(SettingsTest, AValueSetsOnlyTheNumbersItHolds)
{
    WriteBytes(kDataFile,
               "[Vantaroデータ]\r\n"
               "INIファイルバージョン=100\r\n"
               "誕生日=1990\r\n"
               "小=0 0 72 2\r\n"
               "中=\r\n"
               "短=0 0 24 4 14\r\n"
               "専=0 0 24 5 15 x 9\r\n"
               "大=1 2 48 6 16 0 0 0 10 9 99 99\r\n"
               "修= 7 8\t24  7 17 \r\n"
               "博=-1 +2 36 8 18\r\n");
    Restart();

    Inputs expected = DefaultInputs();
    expected[IDC_BIRTH_YEAR] = "1990";
    const char* const counts[][2] = { { "2", "0" },  { "0", "0" },  { "0", "0" },  { "4", "14" },
                                      { "5", "15" }, { "6", "16" }, { "7", "17" }, { "8", "18" } };
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        expected[kRetakeEdits[n - 1]] = counts[n - 1][0];
        expected[kRepeatEdits[n - 1]] = counts[n - 1][1];
    }
    EXPECT_EQ(ShownInputs(), expected);

    // The fields the dialog does not show; before the load every stage held
    // what the reset gives it.
    const CHistoryData& h = m_pDlg->m_history;
    EXPECT_EQ(h.m_nBirthMonth, 1);
    EXPECT_EQ(h.m_nBirthDay, 1);
    EXPECT_EQ(Row(h.Stage(1)), std::vector<int>({ 0, 0, 72, 2, 0, 2, 0, 0, 4, 3 }));
    EXPECT_EQ(Row(h.Stage(2)), std::vector<int>({ 0, 0, 36, 0, 0, 3, 0, 0, 4, 3 })); // empty value
    EXPECT_EQ(Row(h.Stage(3)), std::vector<int>({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));  // missing key
    EXPECT_EQ(Row(h.Stage(4)), std::vector<int>({ 0, 0, 24, 4, 14, 0, 0, 0, 4, 3 }));
    EXPECT_EQ(Row(h.Stage(5)), std::vector<int>({ 0, 0, 24, 5, 15, 0, 0, 0, 4, 3 }));
    EXPECT_EQ(Row(h.Stage(6)), std::vector<int>({ 1, 2, 48, 6, 16, 0, 0, 0, 10, 9 }));
    EXPECT_EQ(Row(h.Stage(7)), std::vector<int>({ 7, 8, 24, 7, 17, 8, 0, 0, 4, 3 }));
    EXPECT_EQ(Row(h.Stage(8)), std::vector<int>({ -1, 2, 36, 8, 18, 0, 0, 0, 4, 3 }));

    // The next Calculate starts from the model's reset, not from these rows.
    Calculate();
    EXPECT_TRUE(m_boxes.m_calls.empty());
    const std::optional<std::string> saved = ReadBytes(kDataFile);
    ASSERT_TRUE(saved);
    for (const char* pszRow : { "\r\n小=1998 2004 72 2 0 2 0 0 4 3\r\n", "\r\n高=2007 2010 36 0 0 6 0 0 4 3\r\n",
                                "\r\n大=2016 2036 48 6 16 0 0 0 4 3\r\n" })
        EXPECT_NE(saved->find(pszRow), std::string::npos) << pszRow;
}

// Where the platform wraps a number beyond 32 bits round to a plausible
// value, the store sticks at the end of the range.
TEST_F(SettingsTest, NumbersBeyondTheRangeAreClamped)
{
    WriteBytes(kDataFile,
               "[Vantaroデータ]\r\n"
               "INIファイルバージョン=100\r\n"
               "小=0 0 72 99999999999 -99999999999\r\n"
               "中=0 0 36 4294967298 -4294967298\r\n");
    WriteBytes(kStateFile,
               "[VantaroDLGデータ]\r\n"
               "INIファイルバージョン=100\r\n"
               "最終学歴=4294967298\r\n"
               "最終学歴をどうした=-4294967296\r\n"
               "年齢を表示する=4294967296\r\n");
    Restart();

    Inputs expected = DefaultInputs();
    expected[IDC_ELEMENTARY_RETAKE] = "2147483647";
    expected[IDC_ELEMENTARY_REPEAT] = "-2147483648";
    expected[IDC_JUNIOR_HIGH_RETAKE] = "2147483647";
    expected[IDC_JUNIOR_HIGH_REPEAT] = "-2147483648";
    // Wrapped, the final level would be 2, the outcome 0 and the box clear.
    expected[IDC_SHOW_AGE] = "1";
    EXPECT_EQ(ShownInputs(), expected);
    ExpectEveryListHasASelection();
    EXPECT_EQ(m_pDlg->m_history.Stage(1).nRetakeYears, INT_MAX);
    EXPECT_EQ(m_pDlg->m_history.Stage(1).nRepeatYears, INT_MIN);

    Calculate();
    EXPECT_TRUE(m_boxes.m_calls.empty());
    EXPECT_NE(Text(IDC_HISTORY), "");
}
