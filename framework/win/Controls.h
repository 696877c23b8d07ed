// Control objects attached to dialog controls, and GDI helpers.
#pragma once

#include "CWnd.h"

class CComboBox : public CWnd
{
public:
    int InsertString(int nIndex, LPCSTR pszString);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    // The text of item nIndex; empty when there is no such item.
    CString GetLBText(int nIndex) const;
};

class CButton : public CWnd
{
};

class CStatic : public CWnd
{
};

// A multi-line edit in a dialog. The system's multi-line edit keeps Esc for
// itself and answers it by closing the dialog (WM_CLOSE); this one leaves Esc
// to the dialog, as every other control does.
class CDialogEdit : public CWnd
{
    DECLARE_MESSAGE_MAP()

private:
    UINT OnGetDlgCode(MSG* pMsg);
};

class CFont
{
public:
    CFont() = default;
    ~CFont() { DeleteObject(); }
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    BOOL CreateFontIndirect(const LOGFONTW* pLogFont);
    void DeleteObject();
    HFONT m_hObject = nullptr;
};

// Painting of a window between BeginPaint and EndPaint.
class CPaintDC
{
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC m_hDC;

private:
    HWND m_hWnd;
    PAINTSTRUCT m_ps;
};
