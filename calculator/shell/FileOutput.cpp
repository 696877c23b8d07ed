// Writing the history to a text or CSV file of the user's choice, then
// opening it.
#include "KesvarDlg.h"

#include "AtomicFile.h"
#include "FileDialog.h"
#include "Platform.h"
#include "ResultFormat.h"

namespace {

// The file types offered, in order; the text file is the default.
enum { FILE_TYPE_TEXT = 0, FILE_TYPE_CSV = 1 };

} // namespace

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
    dlgFile.AddFilter("*.txt", "*.txt");
    dlgFile.AddFilter("CSV (*.csv)", "*.csv");
    dlgFile.m_strInitialDir = AfxGetDesktopFolder();
    if (dlgFile.DoModal() != IDOK)
        return TRUE;
    // The exact bytes of the result box, or the same CSV as kesvar-cli makes.
    // The file is written beside the target and renamed over it, so an
    // existing file is never left cut short.
    const CString strText = m_strHistory;
    const std::string strContent = dlgFile.GetFilterIndex() == FILE_TYPE_CSV
        ? HistoryCsvFile(m_history.m_lines, m_history.m_presentAge)
        : std::string(strText.GetString(), strText.GetLength());
    if (!ReplaceWholeFile(dlgFile.GetPathName(), strContent))
        return FALSE;
    AfxShellExecute({ L"open", dlgFile.GetPathName(), L"", L"", SW_SHOW });
    return TRUE;
}
