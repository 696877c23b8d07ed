// Dorvanta's window created from its real template and driven with real
// messages and keystrokes.
#include "CWinApp.h"
#include "DialogTestSupport.h"
#include "FixedToday.h"
#include "ToolDlg.h"
#include "Wide.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Counts conversions: every path into one goes through the virtual OnOK.
class CCountingToolDlg : public CToolDlg
{
public:
    // Counted before the base class runs, so the count does not depend on how the conversion ends.
    void OnOK() override
    {
        ++m_nConversions;
        CToolDlg::OnOK();
    }

    // Starts at zero with each dialog object and already stands at 1 once the dialog has opened.
    // Tests therefore compare with a reading taken just before the action.
    int m_nConversions = 0;
};

// The eras count from 1925, 1988 and 2018: 2019 gives 94, 31 and 1, and a year 1 is written 元年
// with no space before it. This is also what the fixture's dialog shows on opening, since m_today
// is in 2019.
const char kResult2019[] = "西暦 2019年\r\n昭和 94年 平成 31年 令和元年";

// Indexes into the calendar list, passed straight to CB_SETCURSEL, so their order must stay that
// of the list.
enum
{
    ERA_WESTERN,
    ERA_SHOWA,
    ERA_HEISEI,
    ERA_REIWA
};

// Wine waits up to 2 s for a window manager to withdraw a shown window that is
// destroyed, and Xvfb has none; a window no longer marked visible goes at once.
void MarkHidden(HWND hWnd)
{
    // Clears only the style bit and leaves the window otherwise alone. It has to run before
    // whatever destroys the window.
    SetWindowLongPtrW(hWnd, GWL_STYLE, GetWindowLongPtrW(hWnd, GWL_STYLE) & ~WS_VISIBLE);
}

// Gives each test a freshly opened dialog and takes it down afterwards. The helpers that paste,
// choose or press a button pump the messages before they return, so a test can read the controls
// at once.
class ToolDlgTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }
    void TearDown() override { End(); }

    // Also called inside tests that need a new dialog for each case. End comes first and does
    // nothing to a window when there is none yet. Handles taken from the earlier dialog are stale
    // afterwards.
    void Start()
    {
        End();
        m_pDlg = std::make_unique<CCountingToolDlg>();
        ASSERT_TRUE(m_pDlg->Create());
        // As the application does: the About box is owned by the main window.
        TestApp().m_pMainWnd = m_pDlg.get();
        Pump();
    }

    // The window goes first, while its C++ object still exists to handle the messages
    // DestroyWindow sends; only then is the object freed. A dialog that has already closed, as
    // after Escape, has a null m_hWnd and skips the window part.
    void End()
    {
        if (m_pDlg && m_pDlg->m_hWnd) {
            const HWND hWnd = m_pDlg->m_hWnd;
            MarkHidden(hWnd);
            DestroyWindow(hWnd);
        }
        TestApp().m_pMainWnd = nullptr;
        m_pDlg.reset();
        PumpMessages(nullptr);
    }

    HWND Dlg() const { return m_pDlg->m_hWnd; }
    HWND Item(int nID) const { return GetDlgItem(Dlg(), nID); }
    CString Text(int nID) const { return WindowText(Item(nID)); }
    CString Result() const { return Text(IDC_RESULT); }
    int Conversions() const { return m_pDlg->m_nConversions; }
    void Pump() { PumpMessages(Dlg()); }

    // A paste: the whole text replaced at once.
    void Paste(LPCSTR pszText)
    {
        // One message replaces the whole text, so a paste makes one conversion however long it is,
        // where typing makes one for each key.
        SendMessageW(Item(IDC_YEAR), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(AfxToWide(pszText).c_str()));
        Pump();
    }

    // A choice in the calendar list as the user makes it.
    void SelectEra(int nIndex)
    {
        // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so the next line sends that notification
        // by hand. Without it the list would show the new calendar but the result would stay as it
        // was.
        SendMessageW(Item(IDC_ERA), CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
        SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_ERA, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(IDC_ERA)));
        Pump();
    }

    void Type(const wchar_t* pszChars) { TypeChars(Dlg(), Item(IDC_YEAR), pszChars); }

    // Equal ends place a bare caret, different ends select the text between them, and 0 with -1
    // selects everything, so that the next key replaces it.
    void SetCaret(int nStart, int nEnd)
    {
        SendMessageW(Item(IDC_YEAR), EM_SETSEL, static_cast<WPARAM>(nStart), static_cast<LPARAM>(nEnd));
    }

    // Both ends of the selection; they are equal when nothing is selected.
    std::pair<DWORD, DWORD> Caret() const
    {
        DWORD nStart = 0;
        DWORD nEnd = 0;
        SendMessageW(Item(IDC_YEAR), EM_GETSEL, reinterpret_cast<WPARAM>(&nStart), reinterpret_cast<LPARAM>(&nEnd));
        return { nStart, nEnd };
    }

    // Declared before the dialog, so that the date is already fixed when SetUp opens it. Members
    // are destroyed in reverse order, so these three also outlive the dialog.
    FixedToday m_today{ 2019, 5, 10 };
    MessageBoxScript m_boxes;
    ShellCallRecorder m_shell;
    std::unique_ptr<CCountingToolDlg> m_pDlg;
};

// A lambda has no stdcall conversion in the x86 build.
BOOL CALLBACK CollectVisible(HWND hWnd, LPARAM lParam)
{
    if (IsWindowVisible(hWnd))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    // FALSE would end the enumeration at this window.
    return TRUE;
}

// Visible top-level windows of the whole desktop.
std::vector<HWND> VisibleWindows()
{
    std::vector<HWND> windows;
    EnumWindows(&CollectVisible, reinterpret_cast<LPARAM>(&windows));
    // EnumWindows follows the stacking order, which can change without a window coming or going.
    // Sorted, two lists are equal whenever they hold the same windows.
    std::sort(windows.begin(), windows.end());
    return windows;
}

} // namespace

TEST_F(ToolDlgTest, OpensWithTheCurrentYearConverted)
{
    const struct
    {
        int nYear;
        LPCSTR pszYear;
        LPCSTR pszResult;
    } cases[] = {
        { 2019, "2019", kResult2019 },
        { 1989, "1989", "西暦 1989年\r\n昭和 64年 平成元年 令和 -29年" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nYear);
        // Must exist before Start, because the dialog takes its year while it opens.
        FixedToday today(c.nYear, 1, 1);
        Start();
        EXPECT_EQ(WindowText(Dlg()), "Dorvanta");
        const LPCSTR eras[] = { "西暦", "昭和", "平成", "令和" };
        // Stops here on a wrong count, so the loop below asks only for entries that exist.
        ASSERT_EQ(SendMessageW(Item(IDC_ERA), CB_GETCOUNT, 0, 0), 4);
        for (int nIndex = 0; nIndex < 4; ++nIndex)
            EXPECT_EQ(ComboText(Item(IDC_ERA), nIndex), eras[nIndex]);
        EXPECT_EQ(ComboText(Item(IDC_ERA)), "西暦");
        EXPECT_EQ(Text(IDC_YEAR), c.pszYear);
        // The eras go by the year alone: for 1 January 1989 the result has both 昭和 64年 and 平成元年.
        EXPECT_EQ(Result(), c.pszResult);
        // Filling the year field is no change by the user: one conversion.
        EXPECT_EQ(Conversions(), 1);
    }
    EXPECT_TRUE(m_boxes.m_calls.empty());
}

TEST_F(ToolDlgTest, EveryKeystrokeConvertsOnce)
{
    const struct
    {
        const wchar_t* pszKey;
        LPCSTR pszYear;
        LPCSTR pszResult;
    } steps[] = {
        { L"1", "1", "西暦元年\r\n昭和 -1924年 平成 -1987年 令和 -2017年" },
        { L"9", "19", "西暦 19年\r\n昭和 -1906年 平成 -1969年 令和 -1999年" },
        { L"8", "198", "西暦 198年\r\n昭和 -1727年 平成 -1790年 令和 -1820年" },
        { L"9", "1989", "西暦 1989年\r\n昭和 64年 平成元年 令和 -29年" },
        { L"\b", "198", "西暦 198年\r\n昭和 -1727年 平成 -1790年 令和 -1820年" },
    };
    // Selects the opening 2019, so the first key replaces it instead of adding to it.
    SetCaret(0, -1);
    int nBefore = Conversions();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pszYear);
        Type(step.pszKey);
        EXPECT_EQ(Text(IDC_YEAR), step.pszYear);
        EXPECT_EQ(Result(), step.pszResult);
        // The write-back of the year and the result starts no second one.
        EXPECT_EQ(Conversions(), nBefore + 1);
        // Each step is measured from the one before, so one wrong count does not fail all that
        // follow.
        nBefore = Conversions();
    }

    // Keystrokes queued faster than they are handled: still one each.
    SetCaret(0, -1);
    Type(L"2019");
    EXPECT_EQ(Result(), kResult2019);
    // The four digits pass through 2, 20 and 201 on the way to 2019, and each stage is converted.
    EXPECT_EQ(Conversions(), nBefore + 4);
    EXPECT_TRUE(m_boxes.m_calls.empty());
}

// The write-back leaves the year field alone, so the user's caret stays put.
TEST_F(ToolDlgTest, TypingKeepsTheCaretWhereTheUserLeftIt)
{
    // Each case starts from 2019. Ends 1 and 3 select "01", so typing 9 leaves 299 with the caret
    // at 2. A backspace at 1 removes the 2 and leaves "019", which converts as 19 but keeps its
    // zero in the field.
    const struct
    {
        int nStart;
        int nEnd;
        const wchar_t* pszTyped;
        LPCSTR pszYear;
        DWORD nCaret;
        LPCSTR pszResult;
    } cases[] = {
        { 2, 2, L"5", "20519", 3, "西暦 20519年\r\n昭和 18594年 平成 18531年 令和 18501年" },
        { 0, 0, L"1", "12019", 1, "西暦 12019年\r\n昭和 10094年 平成 10031年 令和 10001年" },
        { 1, 3, L"9", "299", 2, "西暦 299年\r\n昭和 -1626年 平成 -1689年 令和 -1719年" },
        { 1, 1, L"\b", "019", 0, "西暦 19年\r\n昭和 -1906年 平成 -1969年 令和 -1999年" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszYear);
        // Every case needs the opening 2019 back in the field.
        Start();
        SetCaret(c.nStart, c.nEnd);
        Type(c.pszTyped);
        EXPECT_EQ(Text(IDC_YEAR), c.pszYear);
        EXPECT_EQ(Result(), c.pszResult);
        EXPECT_EQ(Caret(), std::make_pair(c.nCaret, c.nCaret));
    }
}

TEST_F(ToolDlgTest, ChangingTheCalendarRereadsTheNumber)
{
    SelectEra(ERA_HEISEI);
    SetCaret(0, -1);
    Type(L"31");
    EXPECT_EQ(Result(), kResult2019);

    const int nBefore = Conversions();
    SelectEra(ERA_REIWA);
    EXPECT_EQ(Text(IDC_YEAR), "31");
    // The number stays and only its meaning changes: 31 is now 2018 + 31 = 2049, which is 2049 -
    // 1925 = 124 in 昭和.
    EXPECT_EQ(Result(), "西暦 2049年\r\n昭和 124年 平成 61年 令和 31年");
    SelectEra(ERA_SHOWA);
    EXPECT_EQ(Result(), "西暦 1956年\r\n昭和 31年 平成 -32年 令和 -62年");
    SelectEra(ERA_WESTERN);
    EXPECT_EQ(Result(), "西暦 31年\r\n昭和 -1894年 平成 -1957年 令和 -1987年");
    // One conversion for each of the three changes of calendar.
    EXPECT_EQ(Conversions(), nBefore + 3);
}

TEST_F(ToolDlgTest, DeletingTheLastDigitGivesTheEmptyResultOfTheCalendar)
{
    // An empty field counts as year 0 of the chosen calendar: under 平成 that is 1988, or 昭和 63.
    // Zero is written 0年; only 1 becomes 元年.
    const struct
    {
        int nEra;
        LPCSTR pszResult;
    } cases[] = {
        { ERA_WESTERN, "西暦 0年\r\n昭和 -1925年 平成 -1988年 令和 -2018年" },
        { ERA_SHOWA, "西暦 1925年\r\n昭和 0年 平成 -63年 令和 -93年" },
        { ERA_HEISEI, "西暦 1988年\r\n昭和 63年 平成 0年 令和 -30年" },
        { ERA_REIWA, "西暦 2018年\r\n昭和 93年 平成 30年 令和 0年" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nEra);
        SelectEra(c.nEra);
        SetCaret(0, -1);
        // A digit goes in first, so that it is the backspace that empties the field, also in the
        // later cases, where the field is already empty.
        Type(L"7");
        ASSERT_EQ(Text(IDC_YEAR), "7");
        Type(L"\b");
        EXPECT_EQ(Text(IDC_YEAR), "");
        EXPECT_EQ(Result(), c.pszResult);
    }
}

// Text that typing cannot produce reads as atoi reads it.
TEST_F(ToolDlgTest, PastedTextConvertsLikeAtoi)
{
    // Reading stops at the first character that is no digit, after leading blanks and a sign: "
    // +1x" under 平成 is 1, so 1989. Numbers too large stop at 2147483647, and the eras are counted
    // from there: 2147483647 - 1925 = 2147481722.
    const struct
    {
        int nEra;
        LPCSTR pszPasted;
        LPCSTR pszResult;
    } cases[] = {
        { ERA_WESTERN, "12abc", "西暦 12年\r\n昭和 -1913年 平成 -1976年 令和 -2006年" },
        { ERA_WESTERN, "-5", "西暦 -5年\r\n昭和 -1930年 平成 -1993年 令和 -2023年" },
        { ERA_WESTERN, "abc", "西暦 0年\r\n昭和 -1925年 平成 -1988年 令和 -2018年" },
        { ERA_HEISEI, " +1x", "西暦 1989年\r\n昭和 64年 平成元年 令和 -29年" },
        // Full-width digits, as an input method in full-width mode types them.
        { ERA_WESTERN, "２０００", "西暦 2000年\r\n昭和 75年 平成 12年 令和 -18年" },
        { ERA_HEISEI, "３１", "西暦 2019年\r\n昭和 94年 平成 31年 令和元年" },
        { ERA_WESTERN, "9999999999",
          "西暦 2147483647年\r\n昭和 2147481722年 平成 2147481659年 令和 2147481629年" },
        { ERA_WESTERN, "123456789012345678901234567890",
          "西暦 2147483647年\r\n昭和 2147481722年 平成 2147481659年 令和 2147481629年" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszPasted);
        SelectEra(c.nEra);
        // Read after SelectEra, which makes a conversion of its own.
        const int nBefore = Conversions();
        Paste(c.pszPasted);
        EXPECT_EQ(Text(IDC_YEAR), c.pszPasted);
        EXPECT_EQ(Result(), c.pszResult);
        EXPECT_EQ(Conversions(), nBefore + 1);
    }
    EXPECT_TRUE(m_boxes.m_calls.empty());
}

// Where an era offset leaves the 32-bit range any result will do, as long as
// the converter goes on working.
TEST_F(ToolDlgTest, HugeNumbersUnderEveryCalendarDoNotFail)
{
    for (int nEra : { ERA_WESTERN, ERA_SHOWA, ERA_HEISEI, ERA_REIWA }) {
        // The last two are the ends of the 32-bit range: 2147483647 leaves it when 2018 is added
        // for 令和, and -2147483648 when 1925 is subtracted.
        for (LPCSTR pszPasted : { "99999999999", "-99999999999", "2147483647", "-2147483648" }) {
            SCOPED_TRACE(pszPasted);
            SelectEra(nEra);
            Paste(pszPasted);
            ASSERT_TRUE(IsWindow(Dlg()));
            const std::string result = Result().GetString();
            // Found at position 0 means the text starts with it. Only the labels are checked, not
            // the numbers.
            EXPECT_EQ(result.rfind("西暦 ", 0), 0u) << result;
            EXPECT_NE(result.find("\r\n昭和 "), std::string::npos) << result;
        }
    }
    // An ordinary year must still come out right after all the extreme ones.
    SelectEra(ERA_WESTERN);
    Paste("2019");
    EXPECT_EQ(Result(), kResult2019);
    EXPECT_TRUE(m_boxes.m_calls.empty());
}

TEST_F(ToolDlgTest, EnterAndTheButtonConvertAgainAndTheDialogStaysOpen)
{
    const struct
    {
        const char* pszHow;
        std::function<void()> press;
    } cases[] = {
        { "Enter in the year field", [this] { PressKey(Dlg(), Item(IDC_YEAR), VK_RETURN); } },
        { "Enter on the calendar list", [this] { PressKey(Dlg(), Item(IDC_ERA), VK_RETURN); } },
        { "a click on 変換",
          [this] {
              SendMessageW(Item(IDOK), BM_CLICK, 0, 0);
              Pump();
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszHow);
        // A stale result shows whether the conversion ran again.
        SendMessageW(Item(IDC_RESULT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"stale"));
        const int nBefore = Conversions();
        c.press();
        ASSERT_TRUE(IsWindow(Dlg()));
        // Still -1 because the dialog has not ended; closing it with Escape gives IDCANCEL
        // instead.
        EXPECT_EQ(m_pDlg->GetResult(), -1);
        EXPECT_EQ(Result(), kResult2019);
        EXPECT_EQ(Conversions(), nBefore + 1);
    }
    EXPECT_TRUE(m_boxes.m_calls.empty());
}

TEST_F(ToolDlgTest, EscapeClosesFromEveryControl)
{
    for (int nID : { IDC_YEAR, IDC_RESULT, IDC_ERA, IDOK }) {
        SCOPED_TRACE(nID);
        // The Escape of the previous case closed the dialog, so each control needs a new one.
        Start();
        const int nBefore = Conversions();
        // Here the key destroys the window, not End, so it has to be marked before the key is
        // pressed.
        MarkHidden(Dlg());
        PressKey(Dlg(), Item(nID), VK_ESCAPE);
        EXPECT_EQ(m_pDlg->m_hWnd, nullptr);
        EXPECT_EQ(m_pDlg->GetResult(), IDCANCEL);
        // Leaving with Escape converts nothing.
        EXPECT_EQ(Conversions(), nBefore);
    }
    EXPECT_TRUE(m_boxes.m_calls.empty());
}

TEST_F(ToolDlgTest, SystemMenuEndsWithTheAboutItem)
{
    const SystemMenuItem item = LastSystemMenuItem(Dlg());
    EXPECT_EQ(item.nID, 0x0010u);
    EXPECT_EQ(item.strText, "tool のﾊﾞｰｼﾞｮﾝ情報(&A)...");
    EXPECT_TRUE(item.bAfterSeparator);
}

// The low four bits of a system command are the system's own.
TEST_F(ToolDlgTest, AboutCommandShowsTheModalAboutBox)
{
    // Both have to open the box: without its low four bits 0x0013 is 0x0010, the number of the
    // menu item.
    for (WPARAM nCommand : { 0x0010, 0x0013 }) {
        SCOPED_TRACE(nCommand);
        const CString strBefore = Result();
        const int nBefore = Conversions();

        // The command does not return while the modal box is open, so the second function, called
        // with the box's handle, has to close it. The snapshot keeps what was seen while the box
        // was up.
        const ModalSnapshot watch = WatchModal(
            Dlg(), [&] { SendMessageW(Dlg(), WM_SYSCOMMAND, nCommand, 0); },
            [](HWND hAbout) {
                MarkHidden(hAbout);
                SendMessageW(GetDlgItem(hAbout, IDOK), BM_CLICK, 0, 0);
            });
        Pump();

        // Without a box the checks below would have nothing to look at.
        ASSERT_NE(watch.hDialog, nullptr);
        EXPECT_FALSE(IsWindow(watch.hDialog));
        // The main window is disabled while the box is open and, as checked further down, enabled
        // again once it has closed.
        EXPECT_FALSE(watch.bMainEnabled);
        // The owner comes from the m_pMainWnd that Start sets.
        EXPECT_EQ(watch.hOwner, Dlg());
        EXPECT_EQ(watch.strCaption, "Dorvantaのﾊﾞｰｼﾞｮﾝ情報");
        EXPECT_NE(std::find(watch.texts.begin(), watch.texts.end(), CString("Dorvanta Version 1.1")),
                  watch.texts.end());
        EXPECT_TRUE(IsWindowEnabled(Dlg()));
        EXPECT_EQ(Result(), strBefore);
        EXPECT_EQ(Conversions(), nBefore);
    }
    EXPECT_TRUE(m_boxes.m_calls.empty());
}

// No help file ships, so F1 shows nothing at all.
TEST_F(ToolDlgTest, F1ShowsNothing)
{
    for (int nID : { IDC_YEAR, IDC_ERA, IDC_RESULT, IDOK }) {
        SCOPED_TRACE(nID);
        // Taken anew for each control and covering the whole desktop, so a help window opened by
        // another process would show up too.
        const std::vector<HWND> before = VisibleWindows();
        const int nBefore = Conversions();
        PressF1(Dlg(), Item(nID));
        ASSERT_TRUE(IsWindow(Dlg()));
        EXPECT_EQ(VisibleWindows(), before);
        EXPECT_EQ(Conversions(), nBefore);
        EXPECT_EQ(Result(), kResult2019);
    }
    EXPECT_TRUE(m_boxes.m_calls.empty());
    // Nor may F1 hand anything to the shell, which might show its window only after the lists were
    // compared.
    EXPECT_TRUE(m_shell.m_calls.empty());
}
