/*
 * Extends a dialog's system menu with one command and draws the dialog's icon while it is
 * minimised. Both functions work on the window passed in and keep no state.
 */
#include "DialogApp.h"

#include "CWinApp.h"
#include "Controls.h"
#include "Dpi.h"

void AfxAddAboutItem(CWnd& wnd, UINT nIDString, UINT nIDCommand)
{
    const HMENU hMenu = wnd.GetSystemMenu(FALSE);
    if (!hMenu)
        return;
    wchar_t text[256] = {};
    // The text is loaded before anything is appended, so a missing string leaves no lone
    // separator.
    if (LoadStringW(AfxGetInstanceHandle(), nIDString, text, 256) <= 0)
        return;
    AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(hMenu, MF_STRING, nIDCommand, text);
}

void AfxPaintMinimizedIcon(CWnd& wnd, HICON hIcon)
{
    CPaintDC dc(&wnd);
    wnd.SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
    // The icon size of the window's DPI, which may differ from the system's.
    const int cxIcon = AfxGetWindowMetric(wnd.m_hWnd, SM_CXICON);
    const int cyIcon = AfxGetWindowMetric(wnd.m_hWnd, SM_CYICON);
    RECT rect;
    wnd.GetClientRect(&rect);
    // The added 1 rounds an odd remainder up: a client width of 37 and an icon of 32 give (37 - 32
    // + 1) / 2 = 3.
    const int x = (rect.right - rect.left - cxIcon + 1) / 2;
    const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    DrawIconEx(dc.m_hDC, x, y, hIcon, cxIcon, cyIcon, 0, nullptr, DI_NORMAL);
}

HICON AfxLoadIcon(UINT nIDResource)
{
    return LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(nIDResource));
}
