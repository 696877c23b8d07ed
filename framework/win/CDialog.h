// Dialogs from resource templates, with data exchange between controls and
// members.
#pragma once

#include "CWnd.h"

class CDialog;

class CDataExchange
{
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate);

    // The control of the exchange that follows; remembered for validation.
    HWND PrepareCtrl(int nIDC);
    // Ends the exchange as failed, with the focus on the last control.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
};

class CDialog : public CWnd
{
    DECLARE_MESSAGE_MAP()

public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Runs the dialog until EndDialog; returns its result, or -1 when the
    // dialog cannot be created.
    INT_PTR DoModal();
    // Creates the dialog without a modal loop (the caller pumps messages);
    // EndDialog then destroys it.
    BOOL Create();
    void EndDialog(int nResult);
    int GetResult() const { return m_nResult; }

    // Moves data from the controls (TRUE) or to them (FALSE). FALSE when a
    // validation failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT nMessage, WPARAM wParam, LPARAM lParam);
    bool ReflectColorRequest(UINT nMessage, WPARAM wParam, LPARAM lParam, INT_PTR& lResult);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    bool m_bModal = false;
    bool m_bExchanging = false;
    int m_nResult = -1;
};

// Data exchange routines: control nIDC and a member.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Loading writes the text only when it differs, so an unchanged edit keeps
// its caret and selection.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Check(CDataExchange* pDX, int nIDC, BOOL& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// Limits the edit of the last DDX_Text to nChars characters.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
