// The Reset command: a question first; Yes brings the inputs back to their
// defaults and touches nothing else, the settings files least of all.
#include "SettingsFixture.h"

using namespace settings_test;

namespace {

// Enabled state of every control: Reset leaves it to the next choice.
std::vector<int> EnabledStates(HWND hDlg)
{
    std::vector<int> states;
    for (HWND hChild = GetWindow(hDlg, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT))
        states.push_back(IsWindowEnabled(hChild) ? 1 : 0);
    return states;
}

} // namespace

class ResetTest : public SettingsTest
{
protected:
    // Calculated and saved with junior high school only entered ("中学校" "に"
    // "入学"), then more inputs changed without a Calculate.
    void SetUp() override
    {
        SettingsTest::SetUp();
        SetText(IDC_BIRTH_YEAR, "1990");
        SetText(IDC_JUNIOR_HIGH_RETAKE, "1");
        Select(IDC_FINAL_LEVEL, 1);
        Select(IDC_OUTCOME, 0);
        SetCheck(IDC_SHOW_AGE, true);
        Calculate();
        ASSERT_NE(Text(IDC_HISTORY), "");
        ASSERT_EQ(Text(IDC_PARTICLE), "に");
        m_dataFile = ReadBytes(kDataFile);
        m_stateFile = ReadBytes(kStateFile);
        ASSERT_TRUE(m_dataFile && m_stateFile);

        Select(IDC_ERA, 1);
        SetText(IDC_BIRTH_MONTH, "7");
        SetText(IDC_ELEMENTARY_REPEAT, "2");
        SetCheck(IDC_ELEMENTARY_TRANSFER, true);
    }

    void ClickReset(int nAnswer)
    {
        m_boxes.SetAnswer(nAnswer);
        SendMessageW(Item(IDC_RESET), BM_CLICK, 0, 0);
        Pump();
    }

    void ExpectTheQuestion()
    {
        ASSERT_EQ(m_boxes.m_calls.size(), 1u);
        const MessageBoxCall& box = m_boxes.m_calls[0];
        EXPECT_EQ(box.strText, "入力値をリセットします。よろしいですか？");
        EXPECT_EQ(box.strCaption, "リセット");
        // Yes and No, no icon, Yes the default button.
        EXPECT_EQ(box.nType, static_cast<UINT>(MB_YESNO | MB_DEFBUTTON1));
        EXPECT_EQ(box.nType & MB_ICONMASK, 0u);
        EXPECT_EQ(box.hOwner, Dlg());
    }

    std::optional<std::string> m_dataFile;
    std::optional<std::string> m_stateFile;
};

TEST_F(ResetTest, NoChangesNothing)
{
    const std::vector<std::string> before = Snapshot();
    ClickReset(IDNO);
    ExpectTheQuestion();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ReadBytes(kDataFile), m_dataFile);
    EXPECT_EQ(ReadBytes(kStateFile), m_stateFile);
}

TEST_F(ResetTest, YesResetsTheInputsOnly)
{
    const CString strHistory = Text(IDC_HISTORY);
    const std::vector<int> enabled = EnabledStates(Dlg());
    ASSERT_FALSE(IsEnabled(IDC_HIGH_SCHOOL_RETAKE));

    ClickReset(IDYES);
    ExpectTheQuestion();
    EXPECT_EQ(ShownInputs(), DefaultInputs());
    // 大学 is shown, yet the controls 中学校 disabled stay disabled, and the
    // particle still reads as for 入学.
    EXPECT_EQ(EnabledStates(Dlg()), enabled);
    EXPECT_FALSE(IsEnabled(IDC_HIGH_SCHOOL_RETAKE));
    EXPECT_EQ(Text(IDC_PARTICLE), "に");
    EXPECT_EQ(Text(IDC_HISTORY), strHistory);
    EXPECT_TRUE(IsEnabled(IDC_FILE_OUTPUT));
    EXPECT_EQ(ReadBytes(kDataFile), m_dataFile);
    EXPECT_EQ(ReadBytes(kStateFile), m_stateFile);
    EXPECT_EQ(StrayFiles(), std::vector<std::string>());
}

// Reset saves nothing: a restart shows the last Calculate's inputs.
TEST_F(ResetTest, RestartAfterResetBringsBackTheLastCalculate)
{
    ClickReset(IDYES);
    Restart();
    Inputs expected = DefaultInputs();
    expected[IDC_BIRTH_YEAR] = "1990";
    expected[IDC_JUNIOR_HIGH_RETAKE] = "1";
    expected[IDC_FINAL_LEVEL] = "1";
    expected[IDC_OUTCOME] = "0";
    expected[IDC_SHOW_AGE] = "1";
    EXPECT_EQ(ShownInputs(), expected);
}

TEST_F(ResetTest, CalculateAfterResetSavesTheDefaults)
{
    ClickReset(IDYES);
    Calculate();
    EXPECT_EQ(ReadBytes(kDataFile), std::string(kDefaultDataFile));
    EXPECT_EQ(ReadBytes(kStateFile), std::string(kDefaultStateFile));
    EXPECT_EQ(Text(IDC_PARTICLE), "を");
}
