/*
 * Measures the texts of a dialog's controls in their own fonts and reports, as UTF-8 lines, those
 * larger than the room inside the control. ClippedControls walks the dialog's direct children,
 * compares each visible one's rectangle with the client area and then passes it to the check for
 * its window class. The checks work out text size and room in pixels and hand both to AddIfTooBig,
 * which words the problem. Every measurement borrows a device context and puts the old font back
 * before giving it up.
 */
#include "LayoutCheck.h"

#include "Dpi.h"

#include <cstdlib>

namespace {

std::string Utf8(const std::wstring& text)
{
    // One UTF-16 unit becomes at most 3 bytes, and a surrogate pair takes 4 for its two units, so
    // the buffer is large enough. Empty text makes the call return 0 and gives an empty string.
    std::string result(text.size() * 3, '\0');
    const int nLength = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                                            static_cast<int>(result.size()), nullptr, nullptr);
    result.resize(static_cast<size_t>(nLength > 0 ? nLength : 0));
    return result;
}

std::wstring ClassName(HWND hWnd)
{
    wchar_t name[64] = {};
    GetClassNameW(hWnd, name, 64);
    return name;
}

std::wstring Text(HWND hWnd)
{
    // The length leaves out the terminator that GetWindowTextW writes, hence the extra character;
    // the resize then cuts the text to the count really copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hWnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hWnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t nStart = 0;
    for (size_t nEnd; (nEnd = text.find(L"\r\n", nStart)) != std::wstring::npos; nStart = nEnd + 2)
        lines.push_back(text.substr(nStart, nEnd - nStart));
    // Text after the last break is a line of its own, but a break at the very end adds no empty
    // one: "a\r\n\r\nb" gives three lines, "a\r\n" one.
    if (nStart < text.size())
        lines.push_back(text.substr(nStart));
    return lines;
}

HFONT FontOf(HWND hControl)
{
    // Null means the control uses the system font; selecting null then changes nothing, and the
    // context keeps its default, which is that font.
    return reinterpret_cast<HFONT>(SendMessageW(hControl, WM_GETFONT, 0, 0));
}

// The size DrawText gives the text in the control's font.
SIZE DrawnSize(HWND hControl, const std::wstring& text, UINT nFormat)
{
    const HDC hDC = GetDC(hControl);
    const HGDIOBJ hOld = SelectObject(hDC, FontOf(hControl));
    RECT rect = {};
    DrawTextW(hDC, text.c_str(), static_cast<int>(text.size()), &rect, nFormat | DT_CALCRECT);
    SelectObject(hDC, hOld);
    ReleaseDC(hControl, hDC);
    return { rect.right - rect.left, rect.bottom - rect.top };
}

TEXTMETRICW Metrics(HWND hControl)
{
    const HDC hDC = GetDC(hControl);
    const HGDIOBJ hOld = SelectObject(hDC, FontOf(hControl));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(hDC, &metrics);
    SelectObject(hDC, hOld);
    ReleaseDC(hControl, hDC);
    return metrics;
}

SIZE ClientSize(HWND hWnd)
{
    RECT rect = {};
    GetClientRect(hWnd, &rect);
    return { rect.right, rect.bottom };
}

// A text and the room its control leaves for it.
struct TextFit
{
    std::wstring text;
    SIZE size;
    SIZE room;
};

void AddIfTooBig(std::vector<std::string>& problems, HWND hControl, const TextFit& fit)
{
    // A text exactly as large as its room fits: 80 wide in 80 passes, 81 is reported.
    if (fit.size.cx <= fit.room.cx && fit.size.cy <= fit.room.cy)
        return;
    problems.push_back("control " + std::to_string(GetDlgCtrlID(hControl)) + " (" + Utf8(ClassName(hControl))
                       + ") text \"" + Utf8(fit.text) + "\" is " + std::to_string(fit.size.cx) + "x"
                       + std::to_string(fit.size.cy) + " in " + std::to_string(fit.room.cx) + "x"
                       + std::to_string(fit.room.cy));
}

void CheckStatic(std::vector<std::string>& problems, HWND hControl, LONG nStyle)
{
    switch (nStyle & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        break;
    default:
        return; // icons, frames: no text
    }
    const std::wstring text = Text(hControl);
    // Without DT_WORDBREAK only the text's own line breaks start a new line, so each line is
    // measured at its full, unwrapped width. An ampersand counts as a mnemonic mark unless
    // SS_NOPREFIX is set.
    const UINT nFormat = DT_EXPANDTABS | ((nStyle & SS_NOPREFIX) ? DT_NOPREFIX : 0);
    AddIfTooBig(problems, hControl, { text, DrawnSize(hControl, text, nFormat), ClientSize(hControl) });
}

void CheckButton(std::vector<std::string>& problems, HWND hControl, LONG nStyle)
{
    const std::wstring text = Text(hControl);
    SIZE room = ClientSize(hControl);
    const int cxEdge = AfxGetWindowMetric(hControl, SM_CXEDGE);
    switch (nStyle & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        // The border takes an edge on both sides: with a client width of 75 and an edge of 2, 71
        // remain for the text.
        room.cx -= 2 * cxEdge;
        room.cy -= 2 * AfxGetWindowMetric(hControl, SM_CYEDGE);
        break;
    case BS_GROUPBOX:
        room.cx -= 2 * Metrics(hControl).tmAveCharWidth;
        break;
    default: // check boxes and radio buttons: the mark stands left of the text
        room.cx -= AfxGetWindowMetric(hControl, SM_CXMENUCHECK) + cxEdge;
        break;
    }
    AddIfTooBig(problems, hControl, { text, DrawnSize(hControl, text, DT_SINGLELINE), room });
}

void CheckEdit(std::vector<std::string>& problems, HWND hControl, LONG nStyle)
{
    RECT format = {};
    SendMessageW(hControl, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const SIZE room = { format.right - format.left, format.bottom - format.top };
    const std::vector<std::wstring> lines = Lines(Text(hControl));
    const LONG nLineHeight = Metrics(hControl).tmHeight;
    for (const std::wstring& line : lines) {
        SIZE size = DrawnSize(hControl, line, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        // The font's line height replaces the measured one, so that an empty line counts as much
        // as a full one.
        size.cy = nLineHeight;
        AddIfTooBig(problems, hControl, { line, size, room });
    }
    if (nStyle & ES_MULTILINE) {
        // With width 0 this entry is about height alone: three lines of 16 need 48 and are
        // reported in a room of 40.
        const SIZE size = { 0, nLineHeight * static_cast<LONG>(lines.size()) };
        AddIfTooBig(problems, hControl, { L"(all " + std::to_wstring(lines.size()) + L" lines)", size, room });
    }
}

// The selection shows left of the drop-down button; the items show in a list
// as wide as the drop-down's width.
void CheckComboBox(std::vector<std::string>& problems, HWND hControl)
{
    const int cxEdge = AfxGetWindowMetric(hControl, SM_CXEDGE);
    SIZE room = ClientSize(hControl);
    room.cx -= AfxGetWindowMetric(hControl, SM_CXVSCROLL) + 2 * cxEdge;
    const std::wstring selection = Text(hControl);
    AddIfTooBig(problems, hControl, { selection, DrawnSize(hControl, selection, DT_SINGLELINE | DT_NOPREFIX), room });

    const SIZE listRoom = { static_cast<LONG>(SendMessageW(hControl, CB_GETDROPPEDWIDTH, 0, 0)) - 2 * cxEdge,
                            static_cast<LONG>(SendMessageW(hControl, CB_GETITEMHEIGHT, 0, 0)) };
    const int nCount = static_cast<int>(SendMessageW(hControl, CB_GETCOUNT, 0, 0));
    for (int n = 0; n < nCount; ++n) {
        std::wstring item(static_cast<size_t>(SendMessageW(hControl, CB_GETLBTEXTLEN, n, 0)) + 1, L'\0');
        item.resize(static_cast<size_t>(
            SendMessageW(hControl, CB_GETLBTEXT, n, reinterpret_cast<LPARAM>(item.data()))));
        AddIfTooBig(problems, hControl, { item, DrawnSize(hControl, item, DT_SINGLELINE | DT_NOPREFIX), listRoom });
    }
}

} // namespace

UINT PrefixDpi()
{
    const char* pszDpi = std::getenv("KESVAR_WINE_DPI");
    // Unset or empty gives 96; a value that does not start with a number gives 0, as atoi does.
    return pszDpi && *pszDpi ? static_cast<UINT>(std::atoi(pszDpi)) : 96;
}

std::vector<std::string> ClippedControls(HWND hDlg)
{
    std::vector<std::string> problems;
    const SIZE client = ClientSize(hDlg);
    for (HWND hChild = GetWindow(hDlg, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        // IsWindowVisible also looks at the parents, so the dialog itself must be shown; with a
        // hidden one each child is skipped and the result is empty.
        if (!IsWindowVisible(hChild))
            continue;
        RECT rect = {};
        GetWindowRect(hChild, &rect);
        // A null source window means screen coordinates; the rectangle's two corners are converted
        // as 2 points.
        MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rect), 2);
        if (rect.left < 0 || rect.top < 0 || rect.right > client.cx || rect.bottom > client.cy)
            problems.push_back("control " + std::to_string(GetDlgCtrlID(hChild)) + " reaches outside the "
                               + std::to_string(client.cx) + "x" + std::to_string(client.cy) + " client area");

        const std::wstring strClass = ClassName(hChild);
        const LONG nStyle = static_cast<LONG>(GetWindowLongPtrW(hChild, GWL_STYLE));
        // Window class names ignore case. Controls of other classes get only the position check
        // above.
        if (lstrcmpiW(strClass.c_str(), L"Static") == 0)
            CheckStatic(problems, hChild, nStyle);
        else if (lstrcmpiW(strClass.c_str(), L"Button") == 0)
            CheckButton(problems, hChild, nStyle);
        else if (lstrcmpiW(strClass.c_str(), L"Edit") == 0)
            CheckEdit(problems, hChild, nStyle);
        else if (lstrcmpiW(strClass.c_str(), L"ComboBox") == 0)
            CheckComboBox(problems, hChild);
    }
    return problems;
}

SIZE TextSize(HFONT hFont, const std::wstring& text)
{
    const HDC hDC = CreateCompatibleDC(nullptr);
    const HGDIOBJ hOld = SelectObject(hDC, hFont);
    SIZE size = {};
    // Ampersands and line breaks are measured as plain characters here, unlike in DrawText.
    GetTextExtentPoint32W(hDC, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(hDC, hOld);
    DeleteDC(hDC);
    return size;
}
