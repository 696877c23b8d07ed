// The main dialog's controls, keys and the rules that follow the final level
// and the outcome, driven through real messages.
#include "KesvarDlgFixture.h"

namespace {

// The control ids are listed by number, and two tests loop over them: the first start expects "0"
// in each edit, and the letter test types into each one. A count edit added to the dialog has to
// be added here to be covered.
const int kCountEdits[] = { 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014,
                            1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022 };
// These ids have gaps, so they are listed one by one rather than looped over as a range.
const int kCheckBoxes[] = { 1028, 1031, 1032, 1033, 1034, 1037, 1038, 1039, 1042, 1043, 1044 };

} // namespace

TEST_F(KesvarDlgTest, FirstStartShowsTheDefaults)
{
    // Expected item count, selected index and shown text per list. The index and the text are
    // checked separately, so items put in another order fail even when the count still fits.
    const struct
    {
        int nID;
        int nCount;
        int nSelection;
        LPCSTR pszText;
    } combos[] = {
        { IDC_ERA, 4, 0, "西暦" },
        { IDC_FINAL_LEVEL, 8, 5, "大学" },
        { IDC_OUTCOME, 18, 1, "卒業" },
        { IDC_HIGH_SCHOOL_COURSE, 4, 0, "3年制" },
        { IDC_VOCATIONAL_COURSE, 4, 1, "2年制" },
        { IDC_UNIVERSITY_COURSE, 5, 0, "4年制" },
        { IDC_PATH, 8, 0, "高校/高専から普通に大学へ進学" },
    };
    for (const auto& combo : combos) {
        SCOPED_TRACE(combo.nID);
        EXPECT_EQ(SendMessageW(Item(combo.nID), CB_GETCOUNT, 0, 0), combo.nCount);
        EXPECT_EQ(Selection(combo.nID), combo.nSelection);
        EXPECT_EQ(ComboText(Item(combo.nID)), combo.pszText);
    }

    EXPECT_EQ(Text(IDC_BIRTH_YEAR), "1980");
    EXPECT_EQ(Text(IDC_BIRTH_MONTH), "1");
    EXPECT_EQ(Text(IDC_BIRTH_DAY), "1");
    for (int nID : kCountEdits)
        EXPECT_EQ(Text(nID), "0") << nID;
    for (int nID : kCheckBoxes)
        EXPECT_FALSE(IsChecked(nID)) << nID;
    EXPECT_EQ(Text(IDC_HISTORY), "");
    EXPECT_FALSE(IsEnabled(IDC_FILE_OUTPUT));

    // The title is read twice: through the WindowText helper, and directly as UTF-16, where the
    // space before "Ver." must be the full-width U+3000 and not an ASCII blank.
    EXPECT_EQ(WindowText(Dlg()), "Ostrilo　Ver.4.10");
    wchar_t szTitle[64] = {};
    GetWindowTextW(Dlg(), szTitle, 64);
    EXPECT_STREQ(szTitle, L"Ostrilo\u3000Ver.4.10");
    EXPECT_EQ(Text(IDC_PARTICLE), "を");
    EXPECT_EQ(Text(IDC_LINK), "https://www.example.com/kesvar");
    EXPECT_TRUE(m_boxes.m_calls.empty());
}

TEST_F(KesvarDlgTest, EnterInTheYearEditCalculatesAndTheDialogStaysOpen)
{
    // Enter normally reaches a dialog as an IDOK command, whose stock handling ends the dialog.
    // Here it has to calculate and leave the window standing.
    PressKey(Dlg(), Item(IDC_BIRTH_YEAR), VK_RETURN);

    ASSERT_TRUE(IsWindow(Dlg()));
    // -1 is the result while the dialog has not ended; the close test below gets IDOK instead.
    EXPECT_EQ(m_pDlg->GetResult(), -1);
    // Both controls start the other way round, with an empty history and file output disabled, so
    // these two checks prove that a calculation ran.
    EXPECT_NE(Text(IDC_HISTORY), "");
    EXPECT_TRUE(IsEnabled(IDC_FILE_OUTPUT));
    EXPECT_TRUE(m_boxes.m_calls.empty());
}

TEST_F(KesvarDlgTest, EscapeAndF1ChangeNothing)
{
    // Calculating first fills the result box. The day then becomes 7 instead of the default 1, so
    // a key that reset the dialog would show up as a difference in the snapshot.
    Calculate();
    SetText(IDC_BIRTH_DAY, "7");
    const std::vector<std::string> before = Snapshot();

    // The result box too: a multi-line edit takes Esc for itself unless told.
    for (int nID : { IDC_BIRTH_YEAR, IDC_HISTORY }) {
        // Esc goes in both as a key press and as the character 0x1B, since a control or the dialog
        // may react to either.
        PressKey(Dlg(), Item(nID), VK_ESCAPE);
        TypeChars(Dlg(), Item(nID), L"\x1b");
        ASSERT_TRUE(IsWindow(Dlg())) << nID;
        EXPECT_EQ(Snapshot(), before) << nID;
    }

    PressF1(Dlg(), Item(IDC_BIRTH_MONTH));
    ASSERT_TRUE(IsWindow(Dlg()));
    EXPECT_EQ(Snapshot(), before);

    EXPECT_EQ(m_pDlg->GetResult(), -1);
    EXPECT_TRUE(m_boxes.m_calls.empty());
    EXPECT_TRUE(m_shell.m_calls.empty());
}

TEST_F(KesvarDlgTest, CloseEndsTheDialogWithOk)
{
    // The message is posted, so it is handled inside Pump. The window handle is null afterwards,
    // and the fixture's End skips its own destroy in that case.
    PostMessageW(Dlg(), WM_CLOSE, 0, 0);
    Pump();

    EXPECT_EQ(m_pDlg->m_hWnd, nullptr);
    EXPECT_EQ(m_pDlg->GetResult(), IDOK);
    EXPECT_TRUE(m_boxes.m_calls.empty());
}

TEST_F(KesvarDlgTest, BirthDateEditsTakeNoMoreThanTheirLimit)
{
    // Each typed text is one character longer than the limit, and the surplus last character must
    // be dropped: "19991" in a four-character edit leaves "1999".
    const struct
    {
        int nID;
        LRESULT nLimit;
        const wchar_t* pszTyped;
        LPCSTR pszShown;
    } cases[] = {
        { IDC_BIRTH_YEAR, 4, L"19991", "1999" },
        { IDC_BIRTH_MONTH, 2, L"123", "12" },
        { IDC_BIRTH_DAY, 2, L"314", "31" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nID);
        EXPECT_EQ(SendMessageW(Item(c.nID), EM_GETLIMITTEXT, 0, 0), c.nLimit);
        // Selecting the whole text makes the typing replace it. Without this the year edit,
        // already full with "1980", would take no further character.
        SendMessageW(Item(c.nID), EM_SETSEL, 0, -1);
        TypeChars(Dlg(), Item(c.nID), c.pszTyped);
        EXPECT_EQ(Text(c.nID), c.pszShown);
    }
}

TEST_F(KesvarDlgTest, NumberEditsRefuseLetters)
{
    std::vector<int> edits = { IDC_BIRTH_YEAR, IDC_BIRTH_MONTH, IDC_BIRTH_DAY };
    edits.insert(edits.end(), std::begin(kCountEdits), std::end(kCountEdits));
    for (int nID : edits) {
        SendMessageW(Item(nID), EM_SETSEL, 0, -1);
        // The "x" must be dropped and the "7" must replace the selected text. An edit that
        // accepted letters would show "x7", and one that refused all input would keep its old
        // value.
        TypeChars(Dlg(), Item(nID), L"x7");
        EXPECT_EQ(Text(nID), "7") << nID;
    }
}

// Which controls the final level enables, for every level; switching never
// touches a value.
TEST_F(KesvarDlgTest, FinalLevelEnablesTheControlsOfItsPath)
{
    // Columns: 小学校 中学校 高校/高専 短大 専門学校 大学 大学院修士 大学院博士.
    const struct
    {
        // The string holds one character per level, indexed by the list selection, with E for
        // enabled. For 1015, "---E-EEE" means enabled at 3 and at 5 to 7 but not at 4, so a higher
        // level does not simply add controls to those of the level below.
        int nID;
        const char* pszEnabled;
    } rules[] = {
        { 1007, "EEEEEEEE" }, { 1008, "EEEEEEEE" }, { 1037, "EEEEEEEE" }, { 1044, "EEEEEEEE" },
        { 1009, "-EEEEEEE" }, { 1010, "-EEEEEEE" }, { 1038, "-EEEEEEE" },
        { 1011, "--EEEEEE" }, { 1012, "--EEEEEE" }, { 1031, "--EEEEEE" }, { 1026, "--EEEEEE" },
        { 1015, "---E-EEE" }, { 1016, "---E-EEE" },
        { 1013, "----EEEE" }, { 1014, "----EEEE" }, { 1029, "----EEEE" },
        { 1017, "-----EEE" }, { 1018, "-----EEE" }, { 1042, "-----EEE" }, { 1039, "-----EEE" },
        { 1027, "-----EEE" }, { 1030, "-----EEE" },
        { 1019, "------EE" }, { 1020, "------EE" }, { 1032, "------EE" }, { 1043, "------EE" },
        { 1033, "------EE" },
        { 1021, "-------E" }, { 1022, "-------E" }, { 1028, "-------E" }, { 1034, "-------E" },
    };
    // Controls the rule leaves alone.
    const int untouched[] = { IDC_ERA, IDC_BIRTH_YEAR, IDC_BIRTH_MONTH, IDC_BIRTH_DAY, IDC_FINAL_LEVEL,
                              IDC_OUTCOME, IDOK, IDC_CONVERTER, IDC_RESET };

    // Values are set before the levels change, partly in controls the starting level disables,
    // such as the doctor retake edit. Setting text or a check mark by message works on a disabled
    // control too.
    SetText(IDC_DOCTOR_RETAKE, "3");
    SetText(IDC_VOCATIONAL_REPEAT, "2");
    SetCheck(IDC_SHORTEN_DOCTOR, true);
    SetCheck(IDC_UNIVERSITY_AUTUMN, true);
    Select(IDC_PATH, 4);
    Select(IDC_UNIVERSITY_COURSE, 2);

    // Each of the eight levels comes up once, in an order that jumps up and down, so the rule has
    // to both enable and disable controls. The step from 7 to 0 turns off the most at once.
    for (int nLevel : { 7, 0, 3, 1, 4, 2, 5, 6 }) {
        Select(IDC_FINAL_LEVEL, nLevel);
        SCOPED_TRACE(ComboText(Item(IDC_FINAL_LEVEL)).GetString());
        for (const auto& rule : rules)
            EXPECT_EQ(IsEnabled(rule.nID), rule.pszEnabled[nLevel] == 'E') << rule.nID;
        for (int nID : untouched)
            EXPECT_TRUE(IsEnabled(nID)) << nID;
        // Nothing is calculated in this test, so file output has to stay disabled at every level.
        EXPECT_FALSE(IsEnabled(IDC_FILE_OUTPUT));

        EXPECT_EQ(Text(IDC_DOCTOR_RETAKE), "3");
        EXPECT_EQ(Text(IDC_VOCATIONAL_REPEAT), "2");
        EXPECT_TRUE(IsChecked(IDC_SHORTEN_DOCTOR));
        EXPECT_TRUE(IsChecked(IDC_UNIVERSITY_AUTUMN));
        EXPECT_EQ(Selection(IDC_PATH), 4);
        EXPECT_EQ(Selection(IDC_UNIVERSITY_COURSE), 2);
        EXPECT_EQ(Selection(IDC_OUTCOME), 1);
    }
}

// A level that disables the control with the focus (a mouse wheel over the
// closed list changes it while the cursor is in an edit) first moves the
// focus on to the next control that stays enabled.
TEST_F(KesvarDlgTest, FinalLevelMovesTheFocusOffAControlItDisables)
{
    const struct
    {
        // The focus control must be enabled at nFromLevel, and the expected one at nToLevel.
        int nFromLevel, nFocus, nToLevel, nExpectedFocus;
    } cases[] = {
        { 7, IDC_DOCTOR_RETAKE, 5, IDC_HIGH_SCHOOL_COURSE },
        { 7, IDC_DOCTOR_DIRECT, 0, IDC_SHOW_AGE },
        { 5, IDC_PATH, 2, IDC_ELEMENTARY_TRANSFER },
        // The next control is one the same change enables.
        { 3, IDC_JUNIOR_COLLEGE_REPEAT, 4, IDC_VOCATIONAL_RETAKE },
        // A control that stays enabled keeps the focus.
        { 7, IDC_ELEMENTARY_RETAKE, 0, IDC_ELEMENTARY_RETAKE },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nFromLevel << " " << c.nFocus << " " << c.nToLevel);
        Select(IDC_FINAL_LEVEL, c.nFromLevel);
        SetFocus(Item(c.nFocus));
        // A disabled window cannot take the focus, so this stops a case whose starting point is
        // wrong before it can mislead the check below.
        ASSERT_EQ(GetFocus(), Item(c.nFocus));
        // Select sends its messages straight to the list and the dialog and does not touch the
        // focus itself, so a change of focus comes from the dialog's own handling.
        Select(IDC_FINAL_LEVEL, c.nToLevel);
        EXPECT_EQ(GetFocus(), Item(c.nExpectedFocus)) << GetDlgCtrlID(GetFocus());
        EXPECT_TRUE(IsEnabled(c.nExpectedFocus));
    }
}

TEST_F(KesvarDlgTest, OutcomeChoosesTheParticle)
{
    // In this order: each step changes the particle or keeps it on purpose.
    const struct
    {
        // The dialog starts at outcome 1 with を, so the first step is already a change. Going back
        // to 0 between the others keeps a を from being left over from the step before. 17 is the
        // last of the 18 items, and -1 clears the selection.
        int nOutcome;
        LPCSTR pszParticle;
    } steps[] = {
        { 0, "に" },  // 入学
        { 1, "を" },  // 卒業
        { 0, "に" },
        { 2, "を" },  // 1年目に中退
        { 0, "に" },
        { 17, "を" }, // 8年目に除籍
        { 0, "に" },
        { -1, "を" }, // no selection
    };
    for (const auto& step : steps) {
        Select(IDC_OUTCOME, step.nOutcome);
        EXPECT_EQ(Text(IDC_PARTICLE), step.pszParticle) << step.nOutcome;
    }
    EXPECT_TRUE(m_boxes.m_calls.empty());
}
