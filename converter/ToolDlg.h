// Dorvanta's window: a year typed in one calendar, shown in all four.
#pragma once

#include "CDialog.h"
#include "Controls.h"

class CToolDlg : public CDialog
{
    DECLARE_MESSAGE_MAP()

public:
    explicit CToolDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The conversion; it never closes the dialog.
    void OnOK() override;

    CComboBox m_cmbEra;
    CString m_strResult;
    CString m_strYear;
    HICON m_hIcon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnInputChange();
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
};
