// A restart brings back the inputs of the last successful Calculate, each
// input on its own: one changed, all others stay on their defaults.
#include "SettingsFixture.h"

using namespace settings_test;

namespace {

struct Change
{
    int nID;
    CString value;
};

} // namespace

TEST_F(SettingsTest, RestartRestoresEachInputOnItsOwn)
{
    struct Case
    {
        std::string name;
        std::vector<Change> changes;
    };
    std::vector<Case> cases = {
        // The year stays in its calendar: the file holds 55, not 1980.
        { "Showa 55", { { IDC_ERA, "1" }, { IDC_BIRTH_YEAR, "55" } } },
        { "Heisei 7", { { IDC_ERA, "2" }, { IDC_BIRTH_YEAR, "7" } } },
        { "Reiwa 1", { { IDC_ERA, "3" }, { IDC_BIRTH_YEAR, "1" } } },
        { "year", { { IDC_BIRTH_YEAR, "1999" } } },
        { "month", { { IDC_BIRTH_MONTH, "12" } } },
        { "day", { { IDC_BIRTH_DAY, "31" } } },
        { "final level", { { IDC_FINAL_LEVEL, "2" } } },
        { "outcome", { { IDC_OUTCOME, "0" } } },
        { "high-school course", { { IDC_HIGH_SCHOOL_COURSE, "1" } } },
        { "vocational course", { { IDC_VOCATIONAL_COURSE, "3" } } },
        { "university course", { { IDC_UNIVERSITY_COURSE, "2" } } },
        { "path", { { IDC_PATH, "6" } } },
    };
    for (int nID : kRetakeEdits)
        cases.push_back({ "retake " + std::to_string(nID), { { nID, "3" } } });
    for (int nID : kRepeatEdits)
        cases.push_back({ "repeat " + std::to_string(nID), { { nID, "2" } } });
    for (int nID : kCheckBoxes)
        cases.push_back({ "check box " + std::to_string(nID), { { nID, "1" } } });

    const Inputs defaults = DefaultInputs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ShownInputs(), defaults);
        Inputs expected = defaults;
        for (const Change& change : c.changes) {
            Enter(change.nID, change.value);
            expected[change.nID] = change.value;
        }
        Calculate();
        ASSERT_NE(Text(IDC_HISTORY), "");

        // Each input under its own key.
        EXPECT_EQ(ReadBytes(kStateFile), StateFileFor(expected));
        const std::string dataFile = ReadBytes(kDataFile).value_or("");
        const std::vector<std::string> birthday = NumbersOf(dataFile, "誕生日");
        EXPECT_EQ(birthday, std::vector<std::string>({ expected[IDC_BIRTH_YEAR].GetString(),
                                                       expected[IDC_BIRTH_MONTH].GetString(),
                                                       expected[IDC_BIRTH_DAY].GetString(), "0", "0" }));
        for (int n = 1; n <= STAGE_COUNT; ++n) {
            const std::vector<std::string> row = NumbersOf(dataFile, kStageKeys[n - 1]);
            ASSERT_EQ(row.size(), 10u) << kStageKeys[n - 1];
            EXPECT_EQ(row[3], expected[kRetakeEdits[n - 1]].GetString()) << n;
            EXPECT_EQ(row[4], expected[kRepeatEdits[n - 1]].GetString()) << n;
        }

        Restart();
        EXPECT_EQ(ShownInputs(), expected);
        // Starting calculates nothing.
        EXPECT_EQ(Text(IDC_HISTORY), "");
        EXPECT_FALSE(IsEnabled(IDC_FILE_OUTPUT));
        EXPECT_TRUE(m_boxes.m_calls.empty());

        // Back to the defaults by hand; the next Calculate rewrites both files.
        for (const Change& change : c.changes)
            Enter(change.nID, defaults.at(change.nID));
    }
}

TEST_F(SettingsTest, TheYearIsSavedAsTyped)
{
    Select(IDC_ERA, 2);
    SetText(IDC_BIRTH_YEAR, "7");
    Calculate();
    const std::optional<std::string> dataFile = ReadBytes(kDataFile);
    ASSERT_TRUE(dataFile);
    // Heisei 7 is 1995: elementary school from 2001.
    EXPECT_NE(dataFile->find("\r\n誕生日=7 1 1 0 0\r\n小=2001 2007 "), std::string::npos) << *dataFile;
    EXPECT_NE(ReadBytes(kStateFile)->find("\r\n歴=2\r\n"), std::string::npos);

    // The same history again after the restart.
    const CString strHistory = Text(IDC_HISTORY);
    Restart();
    Calculate();
    EXPECT_EQ(Text(IDC_HISTORY), strHistory);
    EXPECT_EQ(ReadBytes(kDataFile), dataFile);
}

// The loaded final level decides which controls are enabled, as a choice
// in the list does.
TEST_F(SettingsTest, RestoredFinalLevelEnablesItsControls)
{
    Select(IDC_FINAL_LEVEL, 1);
    Calculate();
    Restart();
    ASSERT_EQ(Selection(IDC_FINAL_LEVEL), 1);
    EXPECT_TRUE(IsEnabled(IDC_JUNIOR_HIGH_RETAKE));
    EXPECT_FALSE(IsEnabled(IDC_HIGH_SCHOOL_RETAKE));
    EXPECT_FALSE(IsEnabled(IDC_UNIVERSITY_COURSE));
    EXPECT_FALSE(IsEnabled(IDC_PATH));
}

// A box ticked for 大学院修士 and greyed by going back to 大学 stays ticked
// and is stored, but the history is the one without it, also after a restart.
TEST_F(SettingsTest, AGreyedBoxIsKeptButChangesNothing)
{
    Calculate();
    const CString strPlain = Text(IDC_HISTORY);
    Select(IDC_FINAL_LEVEL, 6);
    SetCheck(IDC_SKIP_UNIVERSITY_LAST_YEAR, true);
    Select(IDC_FINAL_LEVEL, 5);
    for (int nStart = 0; nStart < 2; ++nStart) {
        SCOPED_TRACE(nStart == 0 ? "chosen" : "restarted");
        EXPECT_FALSE(IsEnabled(IDC_SKIP_UNIVERSITY_LAST_YEAR));
        EXPECT_TRUE(IsChecked(IDC_SKIP_UNIVERSITY_LAST_YEAR));
        Calculate();
        EXPECT_EQ(Text(IDC_HISTORY), strPlain);
        const std::optional<std::string> stateFile = ReadBytes(kStateFile);
        ASSERT_TRUE(stateFile.has_value());
        EXPECT_NE(stateFile->find("\r\n大学最終学年を飛び越えて大学院へ=1\r\n"), std::string::npos);
        Restart();
    }
}
