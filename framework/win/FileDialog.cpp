#include "FileDialog.h"

#include "CWnd.h"
#include "Platform.h"
#include "Wide.h"

#include <commdlg.h>
#include <shlobj.h>

#include <vector>

namespace {

std::wstring WithDefaultExtension(std::wstring path, const std::wstring& strDefExt)
{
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

INT_PTR CFileDialog::DoModal()
{
    FileDialogCall call = { m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr,
                            m_strTitle,
                            m_strFilterText,
                            m_strFilterPattern,
                            m_strDefExt,
                            AfxToWide(m_strFileName),
                            m_strInitialDir,
                            m_dwFlags };
    if (!AfxShowSaveFileDialog(call))
        return IDCANCEL;
    m_strPathName = WithDefaultExtension(call.strPathName, AfxToWide(m_strDefExt));
    return IDOK;
}

std::wstring AfxGetDesktopFolder()
{
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE))
        return std::wstring();
    return path;
}
