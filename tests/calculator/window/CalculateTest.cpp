// The Calculate command: the dialog's inputs reach the engine as the engine's
// own inputs would, refusals and failures leave the dialog usable.
#include "KesvarDlgFixture.h"

#include "CException.h"

#include <climits>
#include <functional>

namespace {

using EngineSetup = std::function<void(CHistoryData&)>;

// The year is a Western one. The dialog has to turn era years into it first, so a case typed as
// Showa 55 is set up here with 1980.
void Born(CHistoryData& h, int nYear, int nMonth, int nDay)
{
    h.m_nBirthYear = nYear;
    h.m_nBirthMonth = nMonth;
    h.m_nBirthDay = nDay;
}

// Ends the path at one stage; the links of the stages before it keep what CHistoryData starts with
// unless a setup changes them. A leave year of 0 means none is given, as for a completed stage.
void FinalStage(CHistoryData& h, int nStage, int nOutcome = OUTCOME_COMPLETED, int nLeaveYear = 0)
{
    h.Stage(nStage).nNextStage = STAGE_END;
    h.Stage(nStage).nOutcome = nOutcome;
    h.Stage(nStage).nLeaveYear = nLeaveYear;
}

// The engine's text for inputs set directly, on the fixture's fixed day.
CString Expected(const EngineSetup& setup)
{
    // A fresh object for each call, so that nothing one setup changes leaks into the text expected
    // for the next.
    CHistoryData h;
    setup(h);
    return h.MakeHistory();
}

// The dialog's defaults: born 1980-01-01, university completed.
void Defaults(CHistoryData& h)
{
    // Only the final stage is set. The birth date and all stage lengths are left to CHistoryData's
    // own starting values, which therefore have to agree with what an untouched dialog shows.
    FinalStage(h, STAGE_UNIVERSITY);
}

// The three refusal texts are compared whole, so a changed line break inside one of them fails the
// test as well.
const char kBroadcastMessage[] = "6ヶ月または1年制の放送大学から大学院へは進学できません";
const char kTechnicalCollegeMessage[] =
    "高専卒でないのに「高専から大学へ編入する」選択がされています。\r\n\r\n正しい選択かどうか確認してください";
const char kAdvancedCourseMessage[] =
    "大学院卒でない、または高専専攻科(5+2年制)が選択されていないのに\r\n"
    "「高専専攻科から大学院へ進学した」が選択されています。";

} // namespace

TEST_F(KesvarDlgTest, CalculateShowsTheEnginesTextForTheSameInputs)
{
    // Each case gives the same situation twice: enter works the controls, engine sets the fields
    // directly. A new case needs both halves, and the engine half must name every field that
    // differs from the starting values.
    const struct
    {
        const char* pszName;
        std::function<void()> enter;
        EngineSetup engine;
    } cases[] = {
        { "defaults", [] {}, Defaults },
        { "Showa 55 with ages, master's course left in year 2, a retake before high school",
          [this] {
              // Era index 1 counts from 1925, so year 55 becomes 1925 + 55 = 1980.
              Select(IDC_ERA, 1);
              SetText(IDC_BIRTH_YEAR, "55");
              SetText(IDC_BIRTH_MONTH, "4");
              SetText(IDC_BIRTH_DAY, "2");
              SetCheck(IDC_SHOW_AGE, true);
              // The index in this list is one less than the stage's number: 6 is the master's
              // course, stage 7, and 0 is elementary school, stage 1.
              Select(IDC_FINAL_LEVEL, 6);
              // One list holds both the outcome and the year of leaving. Index 3 splits into
              // dropped out with leave year 2, index 12 further down into struck off with leave
              // year 3, and index 0 into dropped out with leave year 0.
              Select(IDC_OUTCOME, 3);
              SetText(IDC_HIGH_SCHOOL_RETAKE, "1");
          },
          [](CHistoryData& h) {
              Born(h, 1980, 4, 2);
              h.m_bShowAge = TRUE;
              FinalStage(h, STAGE_MASTER, OUTCOME_DROPPED_OUT, 2);
              h.Stage(STAGE_HIGH_SCHOOL).nRetakeYears = 1;
          } },
        { "technical college into university year 3",
          [this] {
              Select(IDC_HIGH_SCHOOL_COURSE, 2);
              Select(IDC_PATH, 2);
              SetText(IDC_UNIVERSITY_REPEAT, "1");
          },
          [](CHistoryData& h) {
              Defaults(h);
              // Five years of technical college are 5 * 12 = 60 months, in place of the 36 of an
              // ordinary high school.
              h.Stage(STAGE_HIGH_SCHOOL).nMonths = 60;
              h.m_bTechnicalCollege = TRUE;
              // The year entered by transfer is kept on the stage that is left, not on the
              // university that is entered. The junior college case below does the same.
              h.Stage(STAGE_HIGH_SCHOOL).nTransferYear = 3;
              h.Stage(STAGE_UNIVERSITY).nRepeatYears = 1;
          } },
        { "Heisei 2, junior college into university year 2, autumn entry, half-year repeat",
          [this] {
              Select(IDC_ERA, 2);
              // Era index 2 counts from 1988, so year 2 becomes 1990. Month and day stay at the
              // dialog's default of 1.
              SetText(IDC_BIRTH_YEAR, "2");
              Select(IDC_PATH, 4);
              SetCheck(IDC_UNIVERSITY_AUTUMN, true);
              SetCheck(IDC_UNIVERSITY_HALF_YEAR, true);
              SetText(IDC_JUNIOR_COLLEGE_REPEAT, "1");
          },
          [](CHistoryData& h) {
              Defaults(h);
              Born(h, 1990, 1, 1);
              h.Stage(STAGE_HIGH_SCHOOL).nNextStage = STAGE_JUNIOR_COLLEGE;
              h.Stage(STAGE_JUNIOR_COLLEGE).nNextStage = STAGE_UNIVERSITY;
              h.Stage(STAGE_JUNIOR_COLLEGE).nTransferYear = 2;
              h.Stage(STAGE_JUNIOR_COLLEGE).nRepeatYears = 1;
              h.Stage(STAGE_UNIVERSITY).nEntryMonth = 10;
              // The half-year option adds 6 months to the usual 48. The autumn entry changes only
              // the entry month, not the length.
              h.Stage(STAGE_UNIVERSITY).nMonths = 54;
          } },
        { "vocational school, then university",
          [this] {
              Select(IDC_PATH, 6);
              Select(IDC_VOCATIONAL_COURSE, 0);
              SetText(IDC_VOCATIONAL_RETAKE, "2");
          },
          [](CHistoryData& h) {
              Defaults(h);
              h.Stage(STAGE_HIGH_SCHOOL).nNextStage = STAGE_VOCATIONAL;
              h.Stage(STAGE_VOCATIONAL).nNextStage = STAGE_UNIVERSITY;
              // Course index 0 is the one-year course of 12 months; index 2, used in a later case,
              // is the three-year one of 36. The default index 1 stands for 24.
              h.Stage(STAGE_VOCATIONAL).nMonths = 12;
              h.Stage(STAGE_VOCATIONAL).nRetakeYears = 2;
          } },
        { "advanced course into a direct, shortened doctorate in autumn",
          [this] {
              Select(IDC_FINAL_LEVEL, 7);
              Select(IDC_HIGH_SCHOOL_COURSE, 3);
              Select(IDC_PATH, 7);
              SetCheck(IDC_DOCTOR_DIRECT, true);
              SetCheck(IDC_GRADUATE_AUTUMN, true);
              SetCheck(IDC_SHORTEN_DOCTOR, true);
              SetText(IDC_DOCTOR_REPEAT, "1");
          },
          [](CHistoryData& h) {
              FinalStage(h, STAGE_DOCTOR);
              // The advanced course adds two years to the five of technical college: 7 * 12 = 84
              // months.
              h.Stage(STAGE_HIGH_SCHOOL).nMonths = 84;
              h.m_bTechnicalCollege = TRUE;
              h.Stage(STAGE_HIGH_SCHOOL).nNextStage = STAGE_MASTER;
              h.Stage(STAGE_UNIVERSITY).nNextStage = STAGE_DOCTOR;
              // One check box moves the entry of both graduate stages to October, so both have to
              // be set here.
              h.Stage(STAGE_MASTER).nEntryMonth = 10;
              h.Stage(STAGE_DOCTOR).nEntryMonth = 10;
              // Two options meet in this number: the direct doctorate takes four years, 48 months,
              // and the shortening takes off 12, which leaves 36.
              h.Stage(STAGE_DOCTOR).nMonths = 36;
              h.Stage(STAGE_DOCTOR).nRepeatYears = 1;
          } },
        { "vocational school struck off in year 3, two grades skipped",
          [this] {
              SetText(IDC_BIRTH_YEAR, "1995");
              Select(IDC_FINAL_LEVEL, 4);
              Select(IDC_OUTCOME, 12);
              Select(IDC_VOCATIONAL_COURSE, 2);
              SetCheck(IDC_SKIP_HIGH_SCHOOL_LAST_YEAR, true);
              SetCheck(IDC_ELEMENTARY_TRANSFER, true);
          },
          [](CHistoryData& h) {
              Born(h, 1995, 1, 1);
              FinalStage(h, STAGE_VOCATIONAL, OUTCOME_STRUCK_OFF, 3);
              h.Stage(STAGE_HIGH_SCHOOL).nNextStage = STAGE_VOCATIONAL;
              // Skipping the last year takes 12 months off the high school's 36, and the transfer
              // into a higher grade takes 12 off elementary school's 72, giving 24 here and 60
              // below.
              h.Stage(STAGE_HIGH_SCHOOL).nMonths = 24;
              h.Stage(STAGE_VOCATIONAL).nMonths = 36;
              h.Stage(STAGE_ELEMENTARY).nMonths = 60;
          } },
        { "Reiwa 1, elementary school entered only",
          [this] {
              Select(IDC_ERA, 3);
              // Era index 3 counts from 2018, so its first year is 2019.
              SetText(IDC_BIRTH_YEAR, "1");
              Select(IDC_FINAL_LEVEL, 0);
              Select(IDC_OUTCOME, 0);
          },
          [](CHistoryData& h) {
              Born(h, 2019, 1, 1);
              FinalStage(h, STAGE_ELEMENTARY, OUTCOME_DROPPED_OUT, 0);
          } },
        { "a path is ignored below university, ticked options off the path change nothing",
          [this] {
              Select(IDC_FINAL_LEVEL, 2);
              Select(IDC_PATH, 1);
              SetCheck(IDC_UNIVERSITY_AUTUMN, true);
              SetCheck(IDC_SHORTEN_MASTER, true);
          },
          [](CHistoryData& h) { FinalStage(h, STAGE_HIGH_SCHOOL); } },
        { "the advanced-course path with university as the final level",
          [this] { Select(IDC_PATH, 7); }, Defaults },
        { "technical college without its last year",
          [this] {
              Select(IDC_HIGH_SCHOOL_COURSE, 2);
              SetCheck(IDC_SKIP_HIGH_SCHOOL_LAST_YEAR, true);
          },
          [](CHistoryData& h) {
              Defaults(h);
              // The skipped year comes off the chosen course, not off a fixed high school length:
              // 60 - 12 = 48.
              h.Stage(STAGE_HIGH_SCHOOL).nMonths = 48;
              h.m_bTechnicalCollege = TRUE;
          } },
        // As an input method in full-width mode or a paste gives them.
        { "full-width digits in every number edit",
          [this] {
              Select(IDC_ERA, 1);
              SetText(IDC_BIRTH_YEAR, "５５");
              SetText(IDC_BIRTH_MONTH, "１２");
              SetText(IDC_BIRTH_DAY, "３１");
              // Relies on the retake and repeat edits of the eight stages having consecutive ids,
              // 16 in all. A control given an id between them would be filled too.
              for (int nID = IDC_ELEMENTARY_RETAKE; nID <= IDC_DOCTOR_REPEAT; ++nID)
                  SetText(nID, "１");
          },
          [](CHistoryData& h) {
              Defaults(h);
              Born(h, 1980, 12, 31);
              // Covers stages off the default path as well, because the loop above fills their
              // edits too.
              for (int n = 1; n <= STAGE_COUNT; ++n)
                  h.Stage(n).nRetakeYears = h.Stage(n).nRepeatYears = 1;
          } },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The engine half names only what differs from the defaults, so each case has to begin
        // again with untouched inputs.
        Start();
        c.enter();
        Calculate();
        EXPECT_TRUE(m_boxes.m_calls.empty());
        EXPECT_EQ(Text(IDC_HISTORY), Expected(c.engine));
        EXPECT_TRUE(IsEnabled(IDC_FILE_OUTPUT));
    }
}

TEST_F(KesvarDlgTest, AnEmptyCountCountsAsZero)
{
    SetText(IDC_HIGH_SCHOOL_RETAKE, "");
    SetText(IDC_ELEMENTARY_REPEAT, "");
    Calculate();
    EXPECT_EQ(Text(IDC_HISTORY), Expected(Defaults));
}

TEST_F(KesvarDlgTest, EnterTwiceGivesTheSameText)
{
    SetText(IDC_UNIVERSITY_RETAKE, "2");
    const CString strExpected = Expected([](CHistoryData& h) {
        Defaults(h);
        h.Stage(STAGE_UNIVERSITY).nRetakeYears = 2;
    });

    // Nothing here calls Calculate, so the text can only come from Return in the edit running the
    // command. The second press shows that retake years are not added up from one run to the next:
    // 2 stays 2.
    PressKey(Dlg(), Item(IDC_BIRTH_YEAR), VK_RETURN);
    EXPECT_EQ(Text(IDC_HISTORY), strExpected);
    PressKey(Dlg(), Item(IDC_BIRTH_YEAR), VK_RETURN);
    EXPECT_EQ(Text(IDC_HISTORY), strExpected);
}

// Each contradiction is refused with its own box; the earlier result goes.
TEST_F(KesvarDlgTest, ContradictionsAreRefused)
{
    const struct
    {
        const char* pszName;
        std::function<void()> enter;
        const char* pszMessage;
    } cases[] = {
        { "broadcast university before the master's course",
          [this] {
              Select(IDC_FINAL_LEVEL, 6);
              Select(IDC_UNIVERSITY_COURSE, 3);
          },
          kBroadcastMessage },
        { "technical-college transfer after a three-year high school",
          [this] { Select(IDC_PATH, 2); }, kTechnicalCollegeMessage },
        { "advanced-course path without the advanced course",
          [this] {
              Select(IDC_FINAL_LEVEL, 7);
              Select(IDC_HIGH_SCHOOL_COURSE, 2);
              Select(IDC_PATH, 7);
          },
          kAdvancedCourseMessage },
        { "broadcast university and a wrong transfer: the first check only",
          [this] {
              Select(IDC_FINAL_LEVEL, 6);
              Select(IDC_UNIVERSITY_COURSE, 4);
              // This transfer would be refused by itself, since the high school course is still
              // the ordinary one. The broadcast check comes first and ends the command, so there
              // is one box and not two.
              Select(IDC_PATH, 1);
          },
          kBroadcastMessage },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Start();
        // A successful run first, so that the empty text and the disabled output button below show
        // that the refusal cleared them, not that they were never set.
        Calculate();
        ASSERT_NE(Text(IDC_HISTORY), "");
        ASSERT_TRUE(IsEnabled(IDC_FILE_OUTPUT));

        c.enter();
        Calculate();
        ASSERT_EQ(m_boxes.m_calls.size(), 1u);
        const MessageBoxCall& box = m_boxes.m_calls[0];
        EXPECT_EQ(box.strText, c.pszMessage);
        EXPECT_EQ(box.strCaption, "エラー");
        EXPECT_EQ(box.nType, static_cast<UINT>(MB_OK));
        EXPECT_EQ(box.hOwner, Dlg());
        EXPECT_EQ(Text(IDC_HISTORY), "");
        EXPECT_FALSE(IsEnabled(IDC_FILE_OUTPUT));
        m_boxes.m_calls.clear();
    }
}

// A birth date that does not exist, lies before 1868 or after today fails
// the date check: the framework reports it, the last result and the files
// stay, and the dialog goes on working.
TEST_F(KesvarDlgTest, AnImpossibleBirthDateIsReportedAndTheDialogStaysUsable)
{
    // The dates sit close to the limits: February 30 fails even in the leap year 1980, February 29
    // fails in 1981, and 1867-12-31 is the last day before the accepted range.
    const struct
    {
        const wchar_t* pszYear;
        const wchar_t* pszMonth;
        const wchar_t* pszDay;
    } cases[] = {
        { L"1980", L"13", L"1" }, { L"1980", L"1", L"0" },  { L"1980", L"2", L"30" }, { L"1981", L"2", L"29" },
        { L"1980", L"4", L"31" }, { L"2024", L"5", L"11" }, { L"2030", L"1", L"1" },  { L"1867", L"12", L"31" },
    };
    const std::wstring strIni = CWinApp::GetModuleDirectory() + L"Kesvar.ini";
    const std::wstring strDlgIni = CWinApp::GetModuleDirectory() + L"KesvarDlg.ini";

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << AfxFromWide(c.pszYear).GetString() << "-"
                                        << AfxFromWide(c.pszMonth).GetString() << "-"
                                        << AfxFromWide(c.pszDay).GetString());
        Start();
        Calculate();
        const CString strBefore = Text(IDC_HISTORY);
        ASSERT_NE(strBefore, "");
        const std::string strIniBefore = FileBytes(strIni);
        const std::string strDlgIniBefore = FileBytes(strDlgIni);

        const std::pair<int, const wchar_t*> typed[] = { { IDC_BIRTH_YEAR, c.pszYear },
                                                          { IDC_BIRTH_MONTH, c.pszMonth },
                                                          { IDC_BIRTH_DAY, c.pszDay } };
        for (const auto& [nID, pszText] : typed) {
            // Selects the whole text so that the typed characters replace it. Without this, 13
            // typed into a month edit holding 1 would not give 13.
            SendMessageW(Item(nID), EM_SETSEL, 0, -1);
            TypeChars(Dlg(), Item(nID), pszText);
        }
        // Changes an input that is also kept in the dialog state file. If the failed command still
        // wrote its files, the byte comparison below would notice it.
        SetCheck(IDC_SHOW_AGE, true);
        PressKey(Dlg(), Item(IDC_BIRTH_DAY), VK_RETURN);
        ASSERT_EQ(m_boxes.m_calls.size(), 1u);
        const MessageBoxCall& box = m_boxes.m_calls[0];
        EXPECT_EQ(box.nType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(box.strCaption, "kesvar_window_tests");
        EXPECT_EQ(box.hOwner, Dlg());
        EXPECT_EQ(box.strText, COleException(E_FAIL).GetErrorMessage());
        // Unlike a refused contradiction, which empties the text and disables the output button, a
        // failed date check leaves both as they were.
        EXPECT_EQ(Text(IDC_HISTORY), strBefore);
        EXPECT_TRUE(IsEnabled(IDC_FILE_OUTPUT));
        EXPECT_EQ(FileBytes(strIni), strIniBefore);
        EXPECT_EQ(FileBytes(strDlgIni), strDlgIniBefore);
        m_boxes.m_calls.clear();

        SendMessageW(Item(IDC_BIRTH_YEAR), EM_SETSEL, 0, -1);
        TypeChars(Dlg(), Item(IDC_BIRTH_YEAR), L"1980");
        SendMessageW(Item(IDC_BIRTH_MONTH), EM_SETSEL, 0, -1);
        TypeChars(Dlg(), Item(IDC_BIRTH_MONTH), L"1");
        SendMessageW(Item(IDC_BIRTH_DAY), EM_SETSEL, 0, -1);
        // Day 15 differs from the first calculation's day 1, so the old text left standing cannot
        // pass for a new result.
        TypeChars(Dlg(), Item(IDC_BIRTH_DAY), L"15");
        // Undoes the tick made before the failure, because the expected text is built without
        // ages.
        SetCheck(IDC_SHOW_AGE, false);
        PressKey(Dlg(), Item(IDC_BIRTH_DAY), VK_RETURN);
        EXPECT_TRUE(m_boxes.m_calls.empty());
        EXPECT_EQ(Text(IDC_HISTORY), Expected([](CHistoryData& h) {
                      Defaults(h);
                      Born(h, 1980, 1, 15);
                  }));
    }
}

// Only a damaged settings file leaves a list without a selection: the list's
// default choice stands in.
TEST_F(KesvarDlgTest, AListWithoutSelectionCountsAsItsDefault)
{
    const struct
    {
        int nID;
        int nDefault;
        // The vocational course has no effect on the default path, so its case first selects path
        // 6, which leads through that school. Otherwise the comparison would hold whatever the
        // course counted as.
        std::function<void()> context; // makes the list's choice matter
    } cases[] = {
        { IDC_ERA, 0, [] {} },
        { IDC_FINAL_LEVEL, 5, [] {} },
        { IDC_OUTCOME, 1, [] {} },
        { IDC_HIGH_SCHOOL_COURSE, 0, [] {} },
        { IDC_VOCATIONAL_COURSE, 1, [this] { Select(IDC_PATH, 6); } },
        { IDC_UNIVERSITY_COURSE, 0, [] {} },
        { IDC_PATH, 0, [] {} },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.nID);
        Start();
        c.context();
        Select(c.nID, c.nDefault);
        Calculate();
        const CString strWithDefault = Text(IDC_HISTORY);
        ASSERT_NE(strWithDefault, "");

        // An index of -1 clears the selection. The reference text was made just before with the
        // default chosen explicitly, so the two runs differ only in this list.
        SendMessageW(Item(c.nID), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        Calculate();
        // The default is used for the calculation only; it is not selected in the list.
        EXPECT_EQ(Selection(c.nID), -1);
        EXPECT_TRUE(m_boxes.m_calls.empty());
        EXPECT_EQ(Text(IDC_HISTORY), strWithDefault);
        EXPECT_TRUE(IsEnabled(IDC_FILE_OUTPUT));
    }
}

// Counts beyond the 32-bit range stick at its end.
TEST_F(KesvarDlgTest, HugeCountsAreClamped)
{
    const struct
    {
        int nID;
        std::function<void(CHistoryData&)> engine;
    } cases[] = {
        { IDC_HIGH_SCHOOL_RETAKE, [](CHistoryData& h) { h.Stage(STAGE_HIGH_SCHOOL).nRetakeYears = INT_MAX; } },
        { IDC_UNIVERSITY_REPEAT, [](CHistoryData& h) { h.Stage(STAGE_UNIVERSITY).nRepeatYears = INT_MAX; } },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.nID);
        Start();
        // 99999999999 is far above INT_MAX, 2147483647. A conversion that wrapped round would give
        // some other count, and the text would no longer match.
        SetText(c.nID, "99999999999");
        Calculate();
        EXPECT_TRUE(m_boxes.m_calls.empty());
        const CString strText = Text(IDC_HISTORY);
        EXPECT_EQ(strText, Expected([&](CHistoryData& h) {
                      Defaults(h);
                      c.engine(h);
                  }));
        // Well formed: whole lines, the age sentence last.
        const std::string text = strText.GetString();
        // Both searches must end at the same place: the last line break is the one in front of the
        // age sentence, so no line and no closing line break follows it.
        EXPECT_EQ(text.rfind("\r\n現在の年齢は"), text.rfind("\r\n")) << text;
        EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos);
    }
}
