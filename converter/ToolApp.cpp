// Dorvanta's application object: the converter dialog is the whole program.
#include "CWinApp.h"
#include "ToolDlg.h"

namespace {

class CToolApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        AfxEnableControlContainer();
        CToolDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr;
        return FALSE;
    }
};

CToolApp theApp;

} // namespace
