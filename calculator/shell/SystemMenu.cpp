// The system menu's About item and the icon of the minimised window.
#include "DialogApp.h"
#include "KesvarDlg.h"
#include "resource.h"

void CKesvarDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout(IDD_ABOUTBOX);
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CKesvarDlg::OnPaint()
{
    if (IsIconic())
        AfxPaintMinimizedIcon(*this, m_hIcon);
    else
        CDialog::OnPaint();
}

HCURSOR CKesvarDlg::OnQueryDragIcon()
{
    return m_hIcon;
}
