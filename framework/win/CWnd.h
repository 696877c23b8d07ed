// A window: its handle, a few wrapped calls with CP932 text, and the dispatch
// of messages through the class's message map.
#pragma once

#include "CString.h"
#include "MessageMap.h"

#include <unordered_map>

class CWnd
{
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }

    // The object attached to a window by this layer, or nullptr.
    static CWnd* FromHandlePermanent(HWND hWnd);

    LRESULT SendMessage(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SetWindowText(LPCSTR pszText);
    CString GetWindowText() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsIconic() const;
    void GetClientRect(RECT* pRect) const;
    HMENU GetSystemMenu(BOOL bRevert) const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);

    // The child control nID. Found once and then remembered: each search is
    // a round trip to the window server under Wine.
    HWND GetDlgItem(int nID) const;
    void SetDlgItemText(int nID, LPCSTR pszText);
    CString GetDlgItemText(int nID) const;
    int MessageBox(LPCSTR pszText, LPCSTR pszCaption, UINT nType = MB_OK);

    // Routes an existing window's messages through this object's message map.
    BOOL SubclassWindow(HWND hWnd);

    // Finds and runs the handler of a message; false when the map has none.
    bool Dispatch(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT& lResult);

    HWND m_hWnd = nullptr;

protected:
    // The window's default processing of the message being handled. For a
    // subclassed control it runs at once; for a dialog it runs after the
    // handler returns.
    LRESULT Default();
    void Attach(HWND hWnd);
    void Detach();

    bool m_bDefaultRequested = false;

private:
    static LRESULT CALLBACK SubclassProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);

    mutable std::unordered_map<int, HWND> m_controls;
    WNDPROC m_pfnSuper = nullptr;
    UINT m_nCurrentMessage = 0;
    WPARAM m_wCurrentParam = 0;
    LPARAM m_lCurrentParam = 0;
};

CString AfxGetWindowText(HWND hWnd);

// Reports an exception that left a handler; the window stays usable.
void AfxReportCurrentException();
