// Starting the converter, which ships beside Kesvar's own executable.
#include "KesvarDlg.h"

#include "CWinApp.h"
#include "Platform.h"
#include "Wide.h"

void CKesvarDlg::OnBnClickedConverter()
{
    // The path stays UTF-16: a folder name of any script works, and no byte
    // of a double-byte character is taken for a separator.
    const std::wstring strTarget = CWinApp::GetModuleDirectory() + L"Dorvanta.exe";
    if (GetFileAttributesW(strTarget.c_str()) == INVALID_FILE_ATTRIBUTES) {
        CString strMessage;
        strMessage.Format("%s\r\nが見つかりませんでした", AfxFromWide(strTarget.c_str()).GetString());
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    AfxShellExecute({ L"open", strTarget, L"", L"", SW_SHOWNORMAL });
}
