// The main window at the screen's DPI (run at 96 and at 144 DPI): fonts of
// that DPI, nothing clipped, the result's columns aligned, the whole link
// clickable.
#include "Dpi.h"
#include "KesvarDlgFixture.h"
#include "LayoutCheck.h"

#include <algorithm>

namespace {

class KesvarLayoutTest : public KesvarDlgTest
{
protected:
    // A long result: every line kind (with a month, with the year only), the
    // widest stage names and an age on every line.
    void CalculateLongHistory()
    {
        Select(IDC_ERA, 1);
        SetText(IDC_BIRTH_YEAR, "55");
        SetCheck(IDC_SHOW_AGE, true);
        Select(IDC_FINAL_LEVEL, 7);
        const LRESULT nOutcome = SendMessageW(Item(IDC_OUTCOME), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(L"2年目に中退"));
        ASSERT_NE(nOutcome, CB_ERR);
        Select(IDC_OUTCOME, static_cast<int>(nOutcome));
        Select(IDC_HIGH_SCHOOL_COURSE, 3);
        Select(IDC_PATH, 7);
        Calculate();
        ASSERT_TRUE(m_boxes.m_calls.empty());
        ASSERT_FALSE(Text(IDC_HISTORY).IsEmpty());
    }

    // The font a paint of the link label uses, from its colour request.
    LOGFONTW LinkPaintFont()
    {
        const HDC hDC = CreateCompatibleDC(nullptr);
        SendMessageW(Dlg(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hDC),
                     reinterpret_cast<LPARAM>(Item(IDC_LINK)));
        LOGFONTW font = {};
        GetObjectW(GetCurrentObject(hDC, OBJ_FONT), sizeof font, &font);
        DeleteDC(hDC);
        return font;
    }
};

std::wstring WideText(HWND hWnd)
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hWnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hWnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

TEST_F(KesvarLayoutTest, WindowAndFontsFollowTheScreensDpi)
{
    EXPECT_EQ(AfxGetWindowDpi(Dlg()), PrefixDpi());
    LOGFONTW dialogFont = {};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Dlg(), WM_GETFONT, 0, 0)), sizeof dialogFont,
                           &dialogFont));
    // The template's 10 points.
    EXPECT_EQ(dialogFont.lfHeight, -MulDiv(10, static_cast<int>(PrefixDpi()), 72));

    const LOGFONTW linkFont = LinkPaintFont();
    EXPECT_EQ(linkFont.lfHeight, dialogFont.lfHeight);
    EXPECT_TRUE(linkFont.lfUnderline);
}

TEST_F(KesvarLayoutTest, NothingIsClippedAfterACalculate)
{
    CalculateLongHistory();
    const std::vector<std::string> problems = ClippedControls(Dlg());
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// The blanks of the lines without a month are as wide as the month of the
// others: every line's text starts in one column.
TEST_F(KesvarLayoutTest, ResultLinesStartTheirTextInOneColumn)
{
    CalculateLongHistory();
    const HWND hHistory = Item(IDC_HISTORY);
    const int nLines = static_cast<int>(SendMessageW(hHistory, EM_GETLINECOUNT, 0, 0));
    const std::wstring text = WideText(hHistory);
    std::vector<int> columns;
    int nYearOnly = 0;
    for (int nLine = 0; nLine < nLines; ++nLine) {
        const size_t nStart = static_cast<size_t>(SendMessageW(hHistory, EM_LINEINDEX, nLine, 0));
        const std::wstring line = text.substr(nStart, static_cast<size_t>(SendMessageW(hHistory, EM_LINELENGTH, nStart, 0)));
        const size_t nParen = line.find(L')');
        if (line.rfind(L"西暦", 0) != 0 || nParen == std::wstring::npos)
            continue; // the present-age sentence
        // After the era year: the month or blanks, then the text.
        const size_t nText = line.find_first_not_of(L"0123456789 月　", nParen + 1);
        ASSERT_NE(nText, std::wstring::npos);
        if (line.find(L'月', nParen) > nText)
            ++nYearOnly;
        const LRESULT nPos = SendMessageW(hHistory, EM_POSFROMCHAR, nStart + nText, 0);
        columns.push_back(static_cast<short>(LOWORD(nPos)));
    }
    ASSERT_GT(nYearOnly, 0) << ::testing::PrintToString(Text(IDC_HISTORY));
    ASSERT_GT(columns.size(), static_cast<size_t>(nYearOnly));
    EXPECT_EQ(*std::min_element(columns.begin(), columns.end()), *std::max_element(columns.begin(), columns.end()))
        << ::testing::PrintToString(columns);
}

// The label's window takes the clicks, so its text must lie within it: a
// click anywhere on the text, first letter to last, opens the link.
TEST_F(KesvarLayoutTest, LinkIsClickableOverItsWholeText)
{
    const HWND hLink = Item(IDC_LINK);
    LOGFONTW paintFont = LinkPaintFont();
    const HFONT hFont = CreateFontIndirectW(&paintFont);
    const SIZE text = TextSize(hFont, WideText(hLink));
    DeleteObject(hFont);
    RECT client = {};
    GetClientRect(hLink, &client);
    ASSERT_LE(text.cx, client.right);
    ASSERT_LE(text.cy, client.bottom);

    for (const LONG x : { 0L, text.cx / 2, text.cx - 1 }) {
        SCOPED_TRACE(x);
        POINT point = { x, text.cy / 2 };
        POINT screen = point;
        ClientToScreen(hLink, &screen);
        EXPECT_EQ(WindowFromPoint(screen), hLink);
        EXPECT_EQ(SendMessageW(hLink, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), HTCLIENT);

        m_shell.m_calls.clear();
        PostMessageW(hLink, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        PostMessageW(hLink, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        Pump();
        ASSERT_EQ(m_shell.m_calls.size(), 1u);
        EXPECT_EQ(m_shell.m_calls[0].strFile, L"https://www.example.com/kesvar");
    }
}
