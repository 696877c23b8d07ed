// The system menu's About item and the modal About box over the main dialog.
#include "KesvarDlgFixture.h"

#include <algorithm>
#include <functional>

// Pins the About item's id, text and place at the end of the system menu, then sends its command
// to a calculated dialog, closes the modal box in three ways and expects the dialog enabled again
// with its contents as before.
TEST_F(KesvarDlgTest, SystemMenuEndsWithTheAboutItem)
{
    const SystemMenuItem item = LastSystemMenuItem(Dlg());
    EXPECT_EQ(item.nID, 0x0010u);
    EXPECT_EQ(item.strText, "Ostriloのﾊﾞｰｼﾞｮﾝ情報(&A)...");
    EXPECT_TRUE(item.bAfterSeparator);
}

TEST_F(KesvarDlgTest, AboutCommandShowsTheModalAboutBox)
{
    const struct
    {
        // Windows uses the low four bits of a WM_SYSCOMMAND value itself, so the handler has to
        // mask them off: 0x0013 and 0x001F both give 0x0010 under & 0xFFF0 and must open the same
        // box.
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

        const ModalSnapshot watch =
            WatchModal(Dlg(), [&] { SendMessageW(Dlg(), WM_SYSCOMMAND, c.nCommand, 0); }, c.close);
        Pump();

        ASSERT_NE(watch.hDialog, nullptr);
        EXPECT_FALSE(IsWindow(watch.hDialog));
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
