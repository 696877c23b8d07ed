/*
 * Ties a CWnd object to a window handle and routes the window's messages to handler functions.
 * Attach stores the object's address as a window property; SubclassProc reads it back and gives
 * the message to Dispatch, which searches the message maps from the object's own class towards its
 * bases. A message without a handler goes on to the procedure saved in m_pfnSuper. While a handler
 * runs, m_nCurrentMessage and its two parameters describe its message, so that Default can pass it
 * on. Detach undoes both links, from the destructor or at WM_NCDESTROY, whichever comes first.
 */
#include "CWnd.h"

#include "CException.h"
#include "CWinApp.h"
#include "Platform.h"
#include "Wide.h"

#include <new>
#include <vector>

namespace {

const wchar_t kObjectProperty[] = L"Kesvar.CWnd";

bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT nMessage, WPARAM wParam)
{
    if (entry.nMessage != nMessage)
        return false;
    // Only WM_COMMAND is told apart by code and id; for other messages the number alone decides.
    return nMessage != WM_COMMAND || (HIWORD(wParam) == entry.nCode && LOWORD(wParam) == entry.nID);
}

} // namespace

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    // The null handler ends the table at once and the null base function ends the search, so a
    // walk that gets as far as CWnd finds nothing.
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, nullptr } };
    static const AFX_MSGMAP map = { nullptr, entries };
    return &map;
}

CWnd::~CWnd()
{
    Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd ? static_cast<CWnd*>(GetPropW(hWnd, kObjectProperty)) : nullptr;
}

void CWnd::Attach(HWND hWnd)
{
    m_hWnd = hWnd;
    SetPropW(hWnd, kObjectProperty, this);
}

void CWnd::Detach()
{
    // A second call does nothing, as when the destructor runs after WM_NCDESTROY.
    if (!m_hWnd)
        return;
    // Another object may have attached itself to the window since; its property is left alone.
    if (FromHandlePermanent(m_hWnd) == this)
        RemovePropW(m_hWnd, kObjectProperty);
    if (m_pfnSuper && IsWindow(m_hWnd))
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    m_controls.clear();
    m_hWnd = nullptr;
}

LRESULT CWnd::SendMessage(UINT nMessage, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageW(m_hWnd, nMessage, wParam, lParam);
}

void CWnd::SetWindowText(LPCSTR pszText)
{
    ::SetWindowTextW(m_hWnd, AfxToWide(pszText).c_str());
}

CString CWnd::GetWindowText() const
{
    return AfxGetWindowText(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

void CWnd::GetClientRect(RECT* pRect) const
{
    ::GetClientRect(m_hWnd, pRect);
}

HMENU CWnd::GetSystemMenu(BOOL bRevert) const
{
    return ::GetSystemMenu(m_hWnd, bRevert);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HWND CWnd::GetDlgItem(int nID) const
{
    const auto found = m_controls.find(nID);
    // Windows reuses handles, so a remembered one counts only while it is still a child of this
    // window with the same id.
    if (found != m_controls.end() && IsWindow(found->second) && GetParent(found->second) == m_hWnd
        && GetDlgCtrlID(found->second) == nID)
        return found->second;
    const HWND hItem = ::GetDlgItem(m_hWnd, nID);
    // A failed search is not remembered, so a control created later is still found.
    if (hItem)
        m_controls[nID] = hItem;
    return hItem;
}

void CWnd::SetDlgItemText(int nID, LPCSTR pszText)
{
    ::SetDlgItemTextW(m_hWnd, nID, AfxToWide(pszText).c_str());
}

CString CWnd::GetDlgItemText(int nID) const
{
    return AfxGetWindowText(GetDlgItem(nID));
}

int CWnd::MessageBox(LPCSTR pszText, LPCSTR pszCaption, UINT nType)
{
    return AfxShowMessageBox(m_hWnd, pszText, pszCaption, nType);
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!hWnd || m_hWnd)
        return FALSE;
    // The property is set before the procedure is swapped, because SubclassProc finds the object
    // through it.
    Attach(hWnd);
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::SubclassProc)));
    return TRUE;
}

bool CWnd::Dispatch(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        // The table ends at the entry without a function, not at message number 0.
        for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->pfn; ++pEntry) {
            if (!Matches(*pEntry, nMessage, wParam))
                continue;
            // A handler can cause further messages to this same object, which run Dispatch again
            // inside it. Putting the outer message back lets a later Default in the outer handler
            // still pass on the right one.
            const UINT nSavedMessage = m_nCurrentMessage;
            const WPARAM wSaved = m_wCurrentParam;
            const LPARAM lSaved = m_lCurrentParam;
            m_nCurrentMessage = nMessage;
            m_wCurrentParam = wParam;
            m_lCurrentParam = lParam;
            try {
                lResult = pEntry->pfn(this, wParam, lParam);
            } catch (...) {
                // An exception must not unwind through the system code that called the window
                // procedure. The message counts as handled, with result 0.
                AfxReportCurrentException();
                lResult = 0;
            }
            m_nCurrentMessage = nSavedMessage;
            m_wCurrentParam = wSaved;
            m_lCurrentParam = lSaved;
            return true;
        }
    }
    return false;
}

LRESULT CWnd::Default()
{
    if (m_pfnSuper)
        return CallWindowProcW(m_pfnSuper, m_hWnd, m_nCurrentMessage, m_wCurrentParam, m_lCurrentParam);
    // Without a saved procedure this only leaves a request; the 0 returned is not the result of
    // the default processing.
    m_bDefaultRequested = true;
    return 0;
}

LRESULT CALLBACK CWnd::SubclassProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (!pWnd || !pWnd->m_pfnSuper)
        return DefWindowProcW(hWnd, nMessage, wParam, lParam);
    // Copied first because Detach clears the field. WM_NCDESTROY is the window's last message: it
    // skips the message map, and the original procedure still gets it for its own cleanup.
    const WNDPROC pfnSuper = pWnd->m_pfnSuper;
    if (nMessage == WM_NCDESTROY) {
        pWnd->Detach();
        return CallWindowProcW(pfnSuper, hWnd, nMessage, wParam, lParam);
    }
    LRESULT lResult = 0;
    if (pWnd->Dispatch(nMessage, wParam, lParam, lResult))
        return lResult;
    return CallWindowProcW(pfnSuper, hWnd, nMessage, wParam, lParam);
}

CString AfxGetWindowText(HWND hWnd)
{
    // One call for the usual short texts; each call is a round trip under Wine.
    wchar_t buffer[256];
    const int nLength = ::GetWindowTextW(hWnd, buffer, 256);
    // The call copies at most 255 characters, so 254 are certainly the whole text, while 255 may
    // be a cut one and are read again at full length.
    if (nLength < 255)
        return AfxFromWide(nLength > 0 ? buffer : L"");
    std::vector<wchar_t> text(static_cast<size_t>(::GetWindowTextLengthW(hWnd)) + 1);
    ::GetWindowTextW(hWnd, text.data(), static_cast<int>(text.size()));
    return AfxFromWide(text.data());
}

void AfxReportCurrentException()
{
    try {
        // Rethrows the exception being handled to sort it by type, so this may be called only from
        // within a catch block; elsewhere it ends the program.
        throw;
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
    } catch (const std::bad_alloc&) {
        AfxMessageBox("メモリ不足エラーです。", MB_OK | MB_ICONEXCLAMATION);
    } catch (...) {
        AfxMessageBox("予期しないエラーが発生しました。", MB_OK | MB_ICONEXCLAMATION);
    }
}
