// Writing the history to a text file of the user's choice, then opening it.
#include "KesvarDlg.h"

#include "AtomicFile.h"
#include "FileDialog.h"
#include "Platform.h"

void CKesvarDlg::OnBnClickedFileOutput()
{
    UpdateData(TRUE);
    if (m_strHistory.IsEmpty()) {
        MessageBox("履歴がありません。", "エラー", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!WriteHistoryFile())
        MessageBox("ファイル出力に失敗しました。", "エラー", MB_OK | MB_ICONEXCLAMATION);
    UpdateData(FALSE);
}

BOOL CKesvarDlg::WriteHistoryFile()
{
    CFileDialog dlgFile("txt", "MyHistory.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, this);
    dlgFile.m_strTitle = "出力する場所を選択してください";
    dlgFile.m_strFilterText = "*.txt";
    dlgFile.m_strFilterPattern = "*.txt";
    dlgFile.m_strInitialDir = AfxGetDesktopFolder();
    if (dlgFile.DoModal() != IDOK)
        return TRUE;
    // The exact bytes of the result box. The file is written beside the
    // target and renamed over it, so an existing file is never left cut short.
    const CString strText = m_strHistory;
    if (!ReplaceWholeFile(dlgFile.GetPathName(), std::string(strText.GetString(), strText.GetLength())))
        return FALSE;
    AfxShellExecute({ L"open", dlgFile.GetPathName(), L"", L"", SW_SHOW });
    return TRUE;
}
