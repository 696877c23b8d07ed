// Kesvar's application object: runs the main dialog and keeps the path of
// the settings file that the profile operations use.
#pragma once

#include "CWinApp.h"

class CKesvarApp : public CWinApp
{
public:
    BOOL InitInstance() override;
    // Selects "KesvarDlg.ini" (TRUE) or "Kesvar.ini" (FALSE) beside the
    // executable as the profile file; in %LOCALAPPDATA%\Kesvar when the
    // executable's folder cannot be written. The folder is decided at the
    // first call and kept for the run.
    void SetProfilePath(BOOL bDialogState);

private:
    std::wstring m_strSettingsFolder;
};

CKesvarApp& GetKesvarApp();
