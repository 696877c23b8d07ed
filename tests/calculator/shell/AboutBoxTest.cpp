// The system menu's About item and the modal About box over the main dialog.
#include "KesvarDlgFixture.h"

#include <algorithm>
#include <functional>

namespace {

// What the timer saw of the About box while its modal loop ran.
struct AboutWatch
{
    HWND hMain = nullptr;
    std::function<void(HWND)> close;
    HWND hAbout = nullptr;
    bool bMainEnabled = true;
    HWND hOwner = nullptr;
    CString strCaption;
    std::vector<CString> texts;
    int nTicksSinceClose = 0;
};

AboutWatch* g_pWatch = nullptr;

// DoModal blocks the test; the About box's own loop runs this timer.
void CALLBACK WatchAbout(HWND, UINT, UINT_PTR, DWORD)
{
    AboutWatch& watch = *g_pWatch;
    for (HWND hWnd : ThreadWindows()) {
        wchar_t szClass[16] = {};
        GetClassNameW(hWnd, szClass, 16);
        if (hWnd == watch.hMain || !IsWindowVisible(hWnd) || wcscmp(szClass, L"#32770") != 0)
            continue;
        if (!watch.hAbout) {
            watch.hAbout = hWnd;
            watch.bMainEnabled = IsWindowEnabled(watch.hMain) != FALSE;
            watch.hOwner = GetWindow(hWnd, GW_OWNER);
            watch.strCaption = WindowText(hWnd);
            for (HWND hChild = GetWindow(hWnd, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT))
                watch.texts.push_back(WindowText(hChild));
            watch.close(hWnd);
        } else if (++watch.nTicksSinceClose > 100) {
            EndDialog(hWnd, 0); // the close did not work; do not hang the test
        }
    }
}

} // namespace

TEST_F(KesvarDlgTest, SystemMenuEndsWithTheAboutItem)
{
    const HMENU hMenu = GetSystemMenu(Dlg(), FALSE);
    ASSERT_NE(hMenu, nullptr);
    const int nCount = GetMenuItemCount(hMenu);
    ASSERT_GE(nCount, 2);

    EXPECT_EQ(GetMenuItemID(hMenu, nCount - 1), 0x0010u);
    wchar_t szItem[64] = {};
    GetMenuStringW(hMenu, static_cast<UINT>(nCount - 1), szItem, 64, MF_BYPOSITION);
    EXPECT_EQ(AfxFromWide(szItem), "Ostriloのﾊﾞｰｼﾞｮﾝ情報(&A)...");
    EXPECT_TRUE(GetMenuState(hMenu, static_cast<UINT>(nCount - 2), MF_BYPOSITION) & MF_SEPARATOR);
}

TEST_F(KesvarDlgTest, AboutCommandShowsTheModalAboutBox)
{
    const struct
    {
        WPARAM nCommand;
        const char* pszClose;
        std::function<void(HWND)> close;
    } cases[] = {
        { 0x0010, "OK button", [](HWND h) { SendMessageW(GetDlgItem(h, IDOK), BM_CLICK, 0, 0); } },
        { 0x0013, "Esc",
[](HWND h) { PostMessageW(GetDlgItem(h, IDOK), WM_KEYDOWN, VK_ESCAPE, 1); } },
        { 0x001F, "close box", [](HWND h) { PostMessageW(h, WM_CLOSE, 0, 0); } },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszClose);
        Calculate();
        const std::vector<std::string> before = Snapshot();

        AboutWatch watch;
        watch.hMain = Dlg();
        watch.close = c.close;
        g_pWatch = &watch;
        const UINT_PTR nTimer = SetTimer(nullptr, 0, 10, WatchAbout);
        SendMessageW(Dlg(), WM_SYSCOMMAND, c.nCommand, 0);
        KillTimer(nullptr, nTimer);
        g_pWatch = nullptr;
        Pump();

        ASSERT_NE(watch.hAbout, nullptr);
        EXPECT_FALSE(IsWindow(watch.hAbout));
        EXPECT_FALSE(watch.bMainEnabled);
        EXPECT_EQ(watch.hOwner, Dlg());
        EXPECT_EQ(watch.strCaption, "Ostriloのﾊﾞｰｼﾞｮﾝ情報");
        EXPECT_NE(std::find(watch.texts.begin(), watch.texts.end(), CString("Ostrilo Version 4.00")),
                  watch.texts.end());
        EXPECT_TRUE(IsWindowEnabled(Dlg()));
        EXPECT_EQ(Snapshot(), before);
    }
    EXPECT_TRUE(m_boxes.m_calls.empty());
}
