// The home-page link label 1041 of the main dialog.
#include "KesvarDlgFixture.h"

namespace {

// A memory device context, as a paint would hand to the colour request.
class MemoryDC
{
public:
    MemoryDC() : m_hDC(CreateCompatibleDC(nullptr)) {}
    ~MemoryDC() { DeleteDC(m_hDC); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC m_hDC;
};

} // namespace

TEST_F(KesvarDlgTest, LinkClickOpensItsTextWithTheShell)
{
    const struct
    {
        LPCSTR pszText; // nullptr: the template's text
        const wchar_t* pszOperation;
        const wchar_t* pszFile;
    } cases[] = {
        { nullptr, L"", L"https://www.example.com/kesvar" },
        { "mailto:someone@example.com", L"", L"mailto:someone@example.com" },
        { "someone@example.com", L"open", L"mailto:someone@example.com" },
        { "www.example.com", L"open", L"mailto:www.example.com" },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszFile);
        if (c.pszText)
            SetText(IDC_LINK, c.pszText);
        const CString strText = Text(IDC_LINK);
        m_shell.m_calls.clear();

        PostMessageW(Item(IDC_LINK), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 3));
        PostMessageW(Item(IDC_LINK), WM_LBUTTONUP, 0, MAKELPARAM(4, 3));
        Pump();

        ASSERT_EQ(m_shell.m_calls.size(), 1u);
        const ShellExecuteCall& call = m_shell.m_calls[0];
        EXPECT_EQ(call.strOperation, c.pszOperation);
        EXPECT_EQ(call.strFile, c.pszFile);
        EXPECT_EQ(call.strParameters, L"");
        EXPECT_EQ(call.strDirectory, L"");
        EXPECT_EQ(call.nShowCmd, SW_SHOWNORMAL);
        EXPECT_EQ(Text(IDC_LINK), strText);
    }
    EXPECT_TRUE(m_boxes.m_calls.empty());
}

TEST_F(KesvarDlgTest, LinkShowsTheHandCursorAnywhereOverIt)
{
    const HCURSOR hHand = LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)); // IDC_HAND
    const HCURSOR hArrow = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    ASSERT_NE(hHand, nullptr);
    for (WORD nHitTest : { WORD(HTCLIENT), WORD(HTNOWHERE) }) {
        SetCursor(hArrow);
        const LRESULT lResult = SendMessageW(Item(IDC_LINK), WM_SETCURSOR, reinterpret_cast<WPARAM>(Item(IDC_LINK)),
                                             MAKELPARAM(nHitTest, WM_MOUSEMOVE));
        EXPECT_TRUE(lResult) << nHitTest;
        EXPECT_EQ(GetCursor(), hHand) << nHitTest;
    }
}

// The label paints blue and underlined in its own font on the button face;
// the underlined font is made once and reused by every later paint.
TEST_F(KesvarDlgTest, LinkPaintsUnderlinedBlueWithOneFont)
{
    const HWND hLink = Item(IDC_LINK);
    LOGFONTW labelFont = {};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hLink, WM_GETFONT, 0, 0)), sizeof labelFont,
                           &labelFont));

    HGDIOBJ hFirstFont = nullptr;
    for (int nPaint = 0; nPaint < 3; ++nPaint) {
        SCOPED_TRACE(nPaint);
        // Real paints in between, each with its own colour request.
        RedrawWindow(hLink, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump();

        MemoryDC dc;
        const HBRUSH hBrush = reinterpret_cast<HBRUSH>(
            SendMessageW(Dlg(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(hLink)));
        ASSERT_NE(hBrush, nullptr);
        LOGBRUSH brush = {};
        ASSERT_TRUE(GetObjectW(hBrush, sizeof brush, &brush));
        EXPECT_EQ(brush.lbColor, GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(GetTextColor(dc.m_hDC), RGB(0, 0, 255));
        EXPECT_EQ(GetBkMode(dc.m_hDC), TRANSPARENT);

        const HGDIOBJ hFont = GetCurrentObject(dc.m_hDC, OBJ_FONT);
        LOGFONTW font = {};
        ASSERT_TRUE(GetObjectW(hFont, sizeof font, &font));
        EXPECT_TRUE(font.lfUnderline);
        EXPECT_STREQ(font.lfFaceName, labelFont.lfFaceName);
        EXPECT_EQ(font.lfHeight, labelFont.lfHeight);
        EXPECT_EQ(font.lfWeight, labelFont.lfWeight);
        if (!hFirstFont)
            hFirstFont = hFont;
        EXPECT_EQ(hFont, hFirstFont);
    }
}

// On a screen of another DPI the dialog hands the label a font of that DPI;
// the underlined copy is then made again from it.
TEST_F(KesvarDlgTest, LinkRemakesItsFontAfterADpiChange)
{
    const HWND hLink = Item(IDC_LINK);
    const auto paintFont = [&] {
        MemoryDC dc;
        SendMessageW(Dlg(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(hLink));
        LOGFONTW font = {};
        GetObjectW(GetCurrentObject(dc.m_hDC, OBJ_FONT), sizeof font, &font);
        return font;
    };
    LOGFONTW larger = paintFont();
    larger.lfUnderline = FALSE;
    larger.lfHeight = larger.lfHeight * 2;
    const HFONT hLarger = CreateFontIndirectW(&larger);
    SendMessageW(hLink, WM_SETFONT, reinterpret_cast<WPARAM>(hLarger), FALSE);

    SendMessageW(hLink, WM_DPICHANGED_AFTERPARENT, 0, 0);
    const LOGFONTW font = paintFont();
    EXPECT_EQ(font.lfHeight, larger.lfHeight);
    EXPECT_TRUE(font.lfUnderline);
    EXPECT_STREQ(font.lfFaceName, larger.lfFaceName);

    End(); // the label lets go of the font before it is deleted
    DeleteObject(hLarger);
}
