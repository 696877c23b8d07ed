// A static text that shows and opens its text as a link: a web address in the
// browser, anything else as a mail address.
#pragma once

#include "Controls.h"

class CStaticEx : public CStatic
{
    DECLARE_MESSAGE_MAP()

public:
    CStaticEx();
    ~CStaticEx() override;

    BOOL m_bLink;

private:
    HBRUSH CtlColor(HDC hDC, UINT nCtlColor);
    void OnLButtonDown(UINT nFlags, POINT point);
    BOOL OnSetCursor(HWND hWnd, UINT nHitTest, UINT nMessage);
    void OnDpiChangedAfterParent();
    static HCURSOR LoadLinkCursor();

    HBRUSH m_hBrush;
    CFont m_fontLink;
    HCURSOR m_hCursor;
};
