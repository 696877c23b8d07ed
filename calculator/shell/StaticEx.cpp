#include "StaticEx.h"

#include "Platform.h"
#include "Wide.h"

#include <shlwapi.h>

BEGIN_MESSAGE_MAP(CStaticEx, CStatic)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_LBUTTONDOWN()
ON_WM_SETCURSOR()
ON_WM_DPICHANGED_AFTERPARENT()
END_MESSAGE_MAP()

CStaticEx::CStaticEx()
    : m_bLink(FALSE), m_hBrush(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))), m_hCursor(LoadLinkCursor())
{
}

CStaticEx::~CStaticEx()
{
    DeleteObject(m_hBrush);
}

// Every Windows this program runs on has the system hand cursor.
HCURSOR CStaticEx::LoadLinkCursor()
{
    return LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)); // IDC_HAND
}

HBRUSH CStaticEx::CtlColor(HDC hDC, UINT)
{
    if (!m_bLink)
        return nullptr; // the dialog's own colours
    if (!m_fontLink.m_hObject) {
        const HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
        LOGFONTW logFont = {};
        if (hFont && GetObjectW(hFont, sizeof logFont, &logFont)) {
            logFont.lfUnderline = TRUE;
            m_fontLink.CreateFontIndirect(&logFont);
        }
    }
    if (m_fontLink.m_hObject)
        SelectObject(hDC, m_fontLink.m_hObject);
    SetTextColor(hDC, RGB(0, 0, 255));
    SetBkMode(hDC, TRANSPARENT);
    return m_hBrush;
}

void CStaticEx::OnLButtonDown(UINT, POINT)
{
    if (m_bLink) {
        const std::wstring strText = AfxToWide(GetWindowText());
        if (PathIsURLW(strText.c_str()))
            AfxShellExecute({ L"", strText, L"", L"", SW_SHOWNORMAL });
        else
            AfxShellExecute({ L"open", L"mailto:" + strText, L"", L"", SW_SHOWNORMAL });
    }
    Default();
}

BOOL CStaticEx::OnSetCursor(HWND, UINT, UINT)
{
    SetCursor(m_hCursor);
    return TRUE;
}

// The dialog has moved to a screen of another DPI and handed the label its
// font for it; the next paint makes the underlined copy of that one.
void CStaticEx::OnDpiChangedAfterParent()
{
    m_fontLink.DeleteObject();
    InvalidateRect(m_hWnd, nullptr, TRUE);
    Default();
}
