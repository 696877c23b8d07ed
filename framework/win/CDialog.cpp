/*
 * Runs dialogs made from resource templates and moves data between their controls and members. The
 * object's address travels as the creation parameter into the static DialogProc, which ties it to
 * the window at WM_INITDIALOG and then passes messages to HandleMessage, where handler results
 * become what a dialog procedure must return. UpdateData runs DoDataExchange with a CDataExchange
 * whose direction flag the DDX and DDV routines read. A failed check throws out of that chain, and
 * UpdateData reports it as FALSE.
 */
#include "CDialog.h"

#include "CWinApp.h"
#include "Cp932.h"
#include "Wide.h"

namespace {

// Dialog procedures return these messages' results directly instead of
// through DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT nMessage)
{
    switch (nMessage) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

// Carries no data: the user has been told before Fail throws it, and UpdateData only needs to know
// that the exchange stopped.
struct ExchangeFailed
{
};

// Number of characters, a double-byte character counting once, as the
// edit control counts them.
int CharCount(const CString& text)
{
    int nCount = 0;
    for (int pos = 0; pos < text.GetLength(); pos += Cp932::CharLength(text, pos, text.GetLength()))
        ++nCount;
    return nCount;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal()
{
    // Set before the call, because OnInitDialog already runs inside it and may call EndDialog,
    // which picks its way of closing by this flag.
    m_bModal = true;
    // Without a parent the main window owns the dialog, so it is disabled
    // while the dialog runs.
    CWnd* pMainWnd = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
    const CWnd* pOwner = m_pParentWnd ? m_pParentWnd : (pMainWnd != this ? pMainWnd : nullptr);
    const HWND hParent = pOwner ? pOwner->m_hWnd : nullptr;
    const INT_PTR nResult = DialogBoxParamW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), hParent,
                                            &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    m_bModal = false;
    return nResult;
}

// Returns while the window lives on, so the object must outlive it: the window keeps a plain
// pointer to it. Unlike DoModal, no parent means no owner.
BOOL CDialog::Create()
{
    const HWND hParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    return CreateDialogParamW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), hParent,
                              &CDialog::DialogProc, reinterpret_cast<LPARAM>(this))
        != nullptr;
}

void CDialog::EndDialog(int nResult)
{
    // Stored first, since after a modeless dialog is destroyed GetResult is the only way to learn
    // the result.
    m_nResult = nResult;
    if (m_bModal)
        ::EndDialog(m_hWnd, nResult);
    else
        DestroyWindow(m_hWnd);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // Controls notify about changes made by the exchange itself; those
    // notifications are dropped while it runs.
    const bool bWasExchanging = m_bExchanging;
    m_bExchanging = true;
    BOOL bOk = TRUE;
    try {
        DoDataExchange(&dx);
    } catch (const ExchangeFailed&) {
        // Members saved before the failing check keep their new values; nothing is rolled back.
        bOk = FALSE;
    } catch (...) {
        // Without this an exception from an override would leave control notifications dropped for
        // good.
        m_bExchanging = bWasExchanging;
        throw;
    }
    m_bExchanging = bWasExchanging;
    return bOk;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    // TRUE lets the system focus the first control; an override that sets the focus itself returns
    // FALSE.
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnSysCommand(UINT, LPARAM)
{
    Default();
}

void CDialog::OnPaint()
{
    Default();
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_INITDIALOG) {
        CDialog* pDlg = reinterpret_cast<CDialog*>(lParam);
        SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
        pDlg->Attach(hWnd);
        return pDlg->HandleMessage(nMessage, wParam, lParam);
    }
    // Null for messages that arrive before WM_INITDIALOG, such as WM_SETFONT, and after
    // WM_NCDESTROY; those get the default processing.
    CDialog* pDlg = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hWnd, DWLP_USER));
    if (!pDlg)
        return FALSE;
    if (nMessage == WM_NCDESTROY) {
        SetWindowLongPtrW(hWnd, DWLP_USER, 0);
        pDlg->Detach();
        return FALSE;
    }
    return pDlg->HandleMessage(nMessage, wParam, lParam);
}

INT_PTR CDialog::HandleMessage(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_INITDIALOG) {
        // An exception must not unwind through the system's window code that called the dialog
        // procedure.
        try {
            return OnInitDialog();
        } catch (...) {
            AfxReportCurrentException();
            return TRUE;
        }
    }
    // Only control notifications carry a window handle in lParam; menu and accelerator commands
    // have 0 and still go through.
    if (nMessage == WM_COMMAND && lParam != 0 && m_bExchanging)
        return TRUE;
    INT_PTR nReflected = 0;
    if (ReflectColorRequest(nMessage, wParam, lParam, nReflected))
        return nReflected;

    // A handler may ask for the default processing; messages sent while it
    // runs have their own request.
    const bool bOuterRequest = m_bDefaultRequested;
    m_bDefaultRequested = false;
    LRESULT lResult = 0;
    const bool bHandled = Dispatch(nMessage, wParam, lParam, lResult);
    // Read before the outer request is restored, or this message's own request would be lost.
    const bool bDefault = m_bDefaultRequested;
    m_bDefaultRequested = bOuterRequest;
    if (!bHandled || bDefault)
        return FALSE;
    if (ReturnsResultDirectly(nMessage))
        return static_cast<INT_PTR>(lResult);
    // Stored last, right before returning TRUE, because messages sent in between could overwrite
    // it.
    SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, lResult);
    return TRUE;
}

// Offers the colour request to the child control itself first. Without a known child, a handler or
// a brush it returns false, and the dialog's own handlers get the message. Read-only and disabled
// edits send WM_CTLCOLORSTATIC too.
bool CDialog::ReflectColorRequest(UINT nMessage, WPARAM wParam, LPARAM lParam, INT_PTR& lResult)
{
    if (nMessage != WM_CTLCOLORSTATIC)
        return false;
    CWnd* pChild = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
    LRESULT lBrush = 0;
    if (!pChild || !pChild->Dispatch(WM_REFLECT_BASE + nMessage, wParam, lParam, lBrush) || !lBrush)
        return false;
    lResult = static_cast<INT_PTR>(lBrush);
    return true;
}

CDataExchange::CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    m_hWndLastControl = m_pDlgWnd->GetDlgItem(nIDC);
    return m_hWndLastControl;
}

void CDataExchange::Fail()
{
    if (m_hWndLastControl) {
        SetFocus(m_hWndLastControl);
        // Selects the whole text, so that typing replaces the rejected input.
        SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw ExchangeFailed();
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // DoDataExchange runs on every UpdateData; only the first pass may subclass the control.
    if (!rControl.m_hWnd)
        rControl.SubclassWindow(pDX->PrepareCtrl(nIDC));
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND hControl = pDX->PrepareCtrl(nIDC);
    const CString strControl = AfxGetWindowText(hControl);
    if (pDX->m_bSaveAndValidate)
        value = strControl;
    else if (strControl != value)
        SetWindowTextW(hControl, AfxToWide(value).c_str());
}

void DDX_Check(CDataExchange* pDX, int nIDC, BOOL& value)
{
    const HWND hControl = pDX->PrepareCtrl(nIDC);
    // The indeterminate state of a three-state box also saves as FALSE.
    if (pDX->m_bSaveAndValidate)
        value = SendMessageW(hControl, BM_GETCHECK, 0, 0) == BST_CHECKED ? TRUE : FALSE;
    else
        SendMessageW(hControl, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    const HWND hControl = pDX->PrepareCtrl(nIDC);
    // No selection reads as CB_ERR, which is -1, and loading -1 clears the selection again.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(SendMessageW(hControl, CB_GETCURSEL, 0, 0));
    else
        SendMessageW(hControl, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate) {
        // The limit stops typing only, not text set by the program, so saving checks the length
        // again.
        SendMessageW(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
        return;
    }
    if (CharCount(value) <= nChars)
        return;
    // With nChars 3, "ABCD" counts 4 and gets here. The message comes before Fail, which does not
    // return.
    CString strMessage;
    strMessage.Format("%d 文字以内で入力してください。", nChars);
    AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}
