// Dorvanta.exe on its own and as Kesvar starts it from Kesvar's own folder,
// also from a folder whose name holds double-byte characters ending in 0x5C.
#include "EndToEnd.h"

#include <algorithm>
#include <cstdio>

using namespace e2e;

namespace {

const wchar_t DORVANTA_TITLE[] = L"Dorvanta";

std::wstring ConversionOf(int nWesternYear)
{
    // Only for years whose era years are all above 1, so none reads 元年.
    wchar_t text[128];
    std::swprintf(text, 128, L"西暦 %d年\r\n昭和 %d年 平成 %d年 令和 %d年", nWesternYear, nWesternYear - 1925,
                  nWesternYear - 1988, nWesternYear - 2018);
    return text;
}

class ConverterEndToEnd : public EndToEnd
{
protected:
    // Presses Kesvar's converter button and waits until one more Dorvanta
    // window of this folder is up; fails at once if Kesvar shows a box instead.
    HWND PressConverterButton(const Process& kesvar, HWND hKesvar)
    {
        const std::vector<HWND> before = ProgramWindowsIn(Folder().Path(), DORVANTA_TITLE);
        // Posted: when the converter is missing the handler shows a modal box.
        PostClick(hKesvar, kesvar::CONVERTER);
        HWND hNew = nullptr;
        bool bBox = false;
        WaitUntil(
            [&] {
                for (const HWND hWnd : ProgramWindowsIn(Folder().Path(), DORVANTA_TITLE)) {
                    if (std::find(before.begin(), before.end(), hWnd) == before.end())
                        hNew = hWnd;
                }
                bBox = VisibleWindows(kesvar.Id()).size() > 1;
                return hNew || bBox;
            },
            WINDOW_TIMEOUT_MS);
        if (bBox) {
            const MessageBoxView box = ReadMessageBox(WaitForMessageBox(kesvar.Id(), hKesvar));
            ADD_FAILURE() << "Kesvar showed a box: " << Utf8(box.strText);
        }
        return hNew;
    }

    // Every Dorvanta of the folder has ended.
    bool WaitForConvertersToEnd(DWORD nKesvarId)
    {
        return WaitUntil([&] { return ProcessesIn(Folder().Path()) == std::vector<DWORD>{ nKesvarId }; },
                         EXIT_TIMEOUT_MS);
    }
};

TEST_F(ConverterEndToEnd, KesvarStartsOneConverterPerPressFromItsFolder)
{
    MakeFolder(L"launch");
    Process& kesvar = Start(m_strKesvar);
    const HWND hKesvar = kesvar.WaitForMainWindow();

    const HWND hFirst = PressConverterButton(kesvar, hKesvar);
    ASSERT_NE(hFirst, nullptr);
    const HWND hSecond = PressConverterButton(kesvar, hKesvar);
    ASSERT_NE(hSecond, nullptr);
    EXPECT_NE(WindowProcess(hFirst), WindowProcess(hSecond));
    EXPECT_TRUE(IsWindowEnabled(hKesvar)) << "Kesvar stays usable";

    // Typed key by key, as the conversion runs on every keystroke: the caret
    // must stay behind the digit just typed.
    ChooseComboItem(hFirst, dorvanta::ERA, 2);
    Send(Item(hFirst, dorvanta::YEAR), EM_SETSEL, 0, -1);
    PostChars(Item(hFirst, dorvanta::YEAR), L"31");
    const std::wstring strHeisei31 = L"西暦 2019年\r\n昭和 94年 平成 31年 令和元年";
    WaitUntil([&] { return ItemText(hFirst, dorvanta::RESULT) == strHeisei31; }, WINDOW_TIMEOUT_MS);
    EXPECT_EQ(ItemText(hFirst, dorvanta::YEAR), L"31");
    EXPECT_EQ(ItemText(hFirst, dorvanta::RESULT), strHeisei31) << Utf8(ItemText(hFirst, dorvanta::RESULT));

    // Another calendar reads the same number anew.
    ChooseComboItem(hFirst, dorvanta::ERA, 3);
    EXPECT_EQ(ItemText(hFirst, dorvanta::RESULT), L"西暦 2049年\r\n昭和 124年 平成 61年 令和 31年");

    // Esc in the result box ends one; the close command the other.
    PostKey(Item(hFirst, dorvanta::RESULT), VK_ESCAPE);
    Post(hSecond, WM_CLOSE);
    EXPECT_TRUE(WaitForConvertersToEnd(kesvar.Id()));
    EXPECT_TRUE(kesvar.IsRunning());
    EXPECT_TRUE(kesvar.CloseAndWait(hKesvar));
}

TEST_F(ConverterEndToEnd, DorvantaAloneOpensOnTheCurrentYearAndConvertsTypedYears)
{
    MakeFolder(L"alone");
    const LocalDate before = Today();
    Process& dorvanta = Start(m_strDorvanta);
    const HWND hDlg = dorvanta.WaitForMainWindow();
    const LocalDate after = Today();

    EXPECT_EQ(Text(hDlg), DORVANTA_TITLE);
    EXPECT_EQ(ComboSelectedText(hDlg, dorvanta::ERA), L"西暦");
    const std::wstring strYear = ItemText(hDlg, dorvanta::YEAR);
    // Around New Year the program may have read either year.
    const int nYear = strYear == std::to_wstring(after.nYear) ? after.nYear : before.nYear;
    EXPECT_EQ(strYear, std::to_wstring(nYear));
    EXPECT_EQ(ItemText(hDlg, dorvanta::RESULT), ConversionOf(nYear));

    struct Case
    {
        int nEra;
        const wchar_t* pszYear;
        const wchar_t* pszResult;
    };
    const Case cases[] = {
        { 2, L"31", L"西暦 2019年\r\n昭和 94年 平成 31年 令和元年" },
        { 2, L"1", L"西暦 1989年\r\n昭和 64年 平成元年 令和 -29年" },
        { 1, L"11", L"西暦 1936年\r\n昭和 11年 平成 -52年 令和 -82年" },
        { 3, L"", L"西暦 2018年\r\n昭和 93年 平成 30年 令和 0年" },
        { 0, L"1", L"西暦元年\r\n昭和 -1924年 平成 -1987年 令和 -2017年" },
    };
    for (const Case& c : cases) {
        // The year first, then the calendar: each change converts.
        SetItemText(hDlg, dorvanta::YEAR, c.pszYear);
        ChooseComboItem(hDlg, dorvanta::ERA, c.nEra);
        EXPECT_EQ(ItemText(hDlg, dorvanta::RESULT), c.pszResult) << "calendar " << c.nEra << ", year " << Utf8(c.pszYear);
    }

    PostKey(Item(hDlg, dorvanta::YEAR), VK_ESCAPE);
    EXPECT_TRUE(dorvanta.WaitForExit());
}

TEST_F(ConverterEndToEnd, KesvarFindsTheConverterInAFolderNamedWithTrailBytes5C)
{
    // 表 and ソ end in the byte 0x5C in CP932, the value of a backslash; the
    // folder name ends in ソ, so the path holds two 0x5C bytes in a row.
    MakeFolder(L"表ソ");
    Process& kesvar = Start(m_strKesvar);
    const HWND hKesvar = kesvar.WaitForMainWindow();

    const HWND hDorvanta = PressConverterButton(kesvar, hKesvar);
    ASSERT_NE(hDorvanta, nullptr);
    EXPECT_EQ(ProcessFolder(WindowProcess(hDorvanta)), Folder().Path());

    // The settings files go to that folder too.
    Click(hKesvar, kesvar::CALCULATE);
    EXPECT_TRUE(Folder().Holds(L"Kesvar.ini"));
    EXPECT_TRUE(Folder().Holds(L"KesvarDlg.ini"));

    Post(hDorvanta, WM_CLOSE);
    EXPECT_TRUE(WaitForConvertersToEnd(kesvar.Id()));
    EXPECT_TRUE(kesvar.CloseAndWait(hKesvar));
}

} // namespace
