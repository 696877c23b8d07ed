// Dorvanta's window at the screen's DPI (run at 96 and at 144 DPI): its font
// of that DPI, nothing clipped whatever year it shows.
#include "CWinApp.h"
#include "DialogTestSupport.h"
#include "Dpi.h"
#include "LayoutCheck.h"
#include "ToolDlg.h"
#include "Wide.h"
#include "resource.h"

#include <gtest/gtest.h>

TEST(ToolDlgLayoutTest, FontFollowsTheDpiAndNothingIsClipped)
{
    CToolDlg dlg;
    ASSERT_TRUE(dlg.Create());
    TestApp().m_pMainWnd = &dlg;
    const HWND hDlg = dlg.m_hWnd;
    PumpMessages(hDlg);

    EXPECT_EQ(AfxGetWindowDpi(hDlg), PrefixDpi());
    LOGFONTW font = {};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hDlg, WM_GETFONT, 0, 0)), sizeof font, &font));
    // The template's 12 points.
    EXPECT_EQ(font.lfHeight, -MulDiv(12, static_cast<int>(PrefixDpi()), 72));

    // The widest results: three-digit era years, and the widest year there is.
    for (const wchar_t* pszYear : { L"1926", L"2126", L"9999" }) {
        SCOPED_TRACE(AfxFromWide(pszYear).GetString());
        SendMessageW(GetDlgItem(hDlg, IDC_YEAR), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszYear));
        PumpMessages(hDlg);
        const std::vector<std::string> problems = ClippedControls(hDlg);
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    }

    // Destroyed unseen: Wine would wait for a window manager to withdraw it.
    SetWindowLongPtrW(hDlg, GWL_STYLE, GetWindowLongPtrW(hDlg, GWL_STYLE) & ~WS_VISIBLE);
    DestroyWindow(hDlg);
    TestApp().m_pMainWnd = nullptr;
    PumpMessages(nullptr);
}
