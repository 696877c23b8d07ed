/*
 * Wraps combo box messages, adjusts an edit control's keyboard answer, and pairs GDI calls with
 * object lifetimes. The combo box methods send their message to the attached window and convert
 * text between CP932 and UTF-16 on the way.
 */
#include "Controls.h"

#include "Wide.h"

#include <vector>

int CComboBox::InsertString(int nIndex, LPCSTR pszString)
{
    // The temporary wide string lives until the whole expression ends, so the pointer holds during
    // the send.
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex),
                                        reinterpret_cast<LPARAM>(AfxToWide(pszString).c_str())));
}

int CComboBox::GetCount() const
{
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}

int CComboBox::GetCurSel() const
{
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}

int CComboBox::SetCurSel(int nSelect)
{
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}

CString CComboBox::GetLBText(int nIndex) const
{
    const LRESULT nLength = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex));
    // Checked before the buffer is sized: CB_ERR is -1 and would give it no elements.
    if (nIndex < 0 || nLength == CB_ERR)
        return CString();
    std::vector<wchar_t> text(static_cast<size_t>(nLength) + 1);
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(text.data()));
    return AfxFromWide(text.data());
}

BEGIN_MESSAGE_MAP(CDialogEdit, CWnd)
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

UINT CDialogEdit::OnGetDlgCode(MSG* pMsg)
{
    // The control's own answer comes first, through the subclassed procedure; only the two flags
    // that claim Esc are then taken out. With no message given, the answer stays whole.
    UINT nCode = static_cast<UINT>(Default());
    if (pMsg && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && pMsg->wParam == VK_ESCAPE)
        nCode &= ~(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
    return nCode;
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* pLogFont)
{
    // The object owns one font, so the earlier one is released before its handle is overwritten.
    DeleteObject();
    m_hObject = CreateFontIndirectW(pLogFont);
    return m_hObject != nullptr;
}

void CFont::DeleteObject()
{
    if (m_hObject)
        ::DeleteObject(m_hObject);
    m_hObject = nullptr;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd), m_ps()
{
    m_hDC = BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC()
{
    EndPaint(m_hWnd, &m_ps);
}
