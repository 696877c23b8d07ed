#include "ToolDlg.h"

#include "CException.h"
#include "CTime.h"
#include "DialogApp.h"
#include "EraConversion.h"
#include "resource.h"

namespace {

// The current local year; 0 when the clock cannot be converted.
int CurrentYear()
{
    try {
        return CTime::GetCurrentTime().GetYear();
    } catch (const CException&) {
        return 0;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CToolDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_EN_CHANGE(IDC_YEAR, OnInputChange)
ON_CBN_SELCHANGE(IDC_ERA, OnInputChange)
END_MESSAGE_MAP()

CToolDlg::CToolDlg(CWnd* pParent) : CDialog(IDD_TOOL_DIALOG, pParent), m_hIcon(AfxLoadIcon(IDR_MAINFRAME)) {}

void CToolDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ERA, m_cmbEra);
    DDX_Text(pDX, IDC_RESULT, m_strResult);
    DDX_Text(pDX, IDC_YEAR, m_strYear);
}

BOOL CToolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    AfxAddAboutItem(*this, IDS_ABOUTBOX, IDM_ABOUTBOX);
    SetIcon(m_hIcon, TRUE);
    int nIndex = 0;
    for (LPCSTR pszEra : { "西暦", "昭和", "平成", "令和" })
        m_cmbEra.InsertString(nIndex++, pszEra);
    m_cmbEra.SetCurSel(0);
    m_strYear.Format("%d", CurrentYear());
    UpdateData(FALSE);
    OnOK();
    return TRUE;
}

// The exchange writes the year back only when it changed, so the caret stays
// where the user left it, and drops the change notices it causes itself.
void CToolDlg::OnOK()
{
    UpdateData(TRUE);
    m_strResult = ConvertEraYear(m_strYear, m_cmbEra.GetCurSel());
    UpdateData(FALSE);
}

void CToolDlg::OnInputChange()
{
    OnOK();
}

void CToolDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout(IDD_ABOUTBOX);
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CToolDlg::OnPaint()
{
    if (IsIconic())
        AfxPaintMinimizedIcon(*this, m_hIcon);
    else
        CDialog::OnPaint();
}

HCURSOR CToolDlg::OnQueryDragIcon()
{
    return m_hIcon;
}
