/*
 * Runs the Save As dialog and settles the extension of the name it returns. DoModal fills a
 * FileDialogCall, has AfxShowSaveFileDialog show it, then completes the name from the chosen
 * pattern or the default extension. If that changed the name, ConfirmOverwrite asks about the new
 * one, and a No starts the next round of the loop.
 */
#include "FileDialog.h"

#include "CWnd.h"
#include "Platform.h"
#include "Wide.h"

#include <commdlg.h>
#include <shlobj.h>

#include <vector>

namespace {

// The extension of a pattern such as "*.csv"; empty for any other.
std::wstring PatternExtension(const CString& strPattern)
{
    const std::wstring strWide = AfxToWide(strPattern);
    // "*.csv" gives "csv"; "*.*" and "*.htm;*.html" give nothing, since they name no single
    // extension.
    if (strWide.size() < 3 || strWide.compare(0, 2, L"*.") != 0 || strWide.find_first_of(L"*?;", 2) != std::wstring::npos)
        return std::wstring();
    return strWide.substr(2);
}

std::wstring WithDefaultExtension(std::wstring path, const std::wstring& strDefExt)
{
    // Only the part after the last separator is searched for a dot, so "C:\a.b\data" with "csv"
    // becomes "C:\a.b\data.csv". Without a separator, npos + 1 wraps to 0 and the search covers
    // the whole string.
    const size_t nName = path.find_last_of(L"\\/") + 1;
    if (!strDefExt.empty() && path.find(L'.', nName) == std::wstring::npos)
        path += L"." + strDefExt;
    return path;
}

} // namespace

CFileDialog::CFileDialog(LPCSTR pszDefExt, LPCSTR pszFileName, DWORD dwFlags, CWnd* pParentWnd)
    : m_strDefExt(pszDefExt), m_strFileName(pszFileName), m_dwFlags(dwFlags), m_pParentWnd(pParentWnd)
{
}

void CFileDialog::AddFilter(LPCSTR pszText, LPCSTR pszPattern)
{
    m_filters.push_back({ pszText, pszPattern });
}

INT_PTR CFileDialog::DoModal()
{
    std::wstring strProposed = AfxToWide(m_strFileName);
    for (;;) {
        // Built anew for each round, as the call overwrites the name and the results in it.
        FileDialogCall call = { m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr,
                                m_strTitle,
                                m_filters,
                                m_strDefExt,
                                strProposed,
                                m_strInitialDir,
                                m_dwFlags,
                                0,
                                false };
        if (!AfxShowSaveFileDialog(call))
            return IDCANCEL;
        // An index outside the list falls back to 0, which keeps the access to m_filters below in
        // range.
        m_nFilterIndex = call.nFilterIndex >= 0 && call.nFilterIndex < static_cast<int>(m_filters.size())
            ? call.nFilterIndex : 0;
        // A quoted name is the user's exact choice, as the system's dialog
        // takes it; otherwise the chosen type decides a missing extension.
        std::wstring strExt = m_filters.empty() ? std::wstring() : PatternExtension(m_filters[m_nFilterIndex].strPattern);
        // A pattern such as "*.*" decides nothing, so the default extension steps in.
        if (strExt.empty())
            strExt = AfxToWide(m_strDefExt);
        m_strPathName = call.bQuoted ? call.strPathName : WithDefaultExtension(call.strPathName, strExt);
        // The dialog asked about the name it returned; a name made longer
        // here is asked about as it would have.
        if (m_strPathName == call.strPathName || ConfirmOverwrite())
            return IDOK;
        // The dialog reopens with the name as it came back, before the extension was added.
        strProposed = call.strPathName;
    }
}

bool CFileDialog::ConfirmOverwrite() const
{
    // There is nothing to ask when the caller wanted no prompt or no such file is found.
    if (!(m_dwFlags & OFN_OVERWRITEPROMPT) || GetFileAttributesW(m_strPathName.c_str()) == INVALID_FILE_ATTRIBUTES)
        return true;
    const std::wstring strName = m_strPathName.substr(m_strPathName.find_last_of(L"\\/") + 1);
    const CString strText = AfxFromWide(strName.c_str()) + " は既に存在します。\r\n上書きしますか?";
    // No is the default button, so a hasty Enter does not overwrite the file.
    return AfxShowMessageBox(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, strText, "名前を付けて保存の確認",
                             MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

std::wstring AfxGetDesktopFolder()
{
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE))
        return std::wstring();
    return path;
}
