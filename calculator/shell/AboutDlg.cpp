/*
 * Opens the About box from the system menu and supplies the icon for the minimised dialog.
 */
#include "AboutDlg.h"

#include "DialogApp.h"
#include "KesvarDlg.h"
#include "resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

void CKesvarDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits itself, so they are masked off.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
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
