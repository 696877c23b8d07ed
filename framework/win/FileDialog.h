// The Save As dialog.
#pragma once

#include "CString.h"

#include <string>

class CWnd;

class CFileDialog
{
public:
    CFileDialog(LPCSTR pszDefExt, LPCSTR pszFileName, DWORD dwFlags, CWnd* pParentWnd = nullptr);

    // IDOK when the user chose a file, IDCANCEL otherwise.
    INT_PTR DoModal();
    // The chosen file; a name typed without an extension has the default one.
    const std::wstring& GetPathName() const { return m_strPathName; }

    CString m_strTitle;
    // Pairs of displayed text and pattern.
    CString m_strFilterText;
    CString m_strFilterPattern;
    std::wstring m_strInitialDir;

private:
    CString m_strDefExt;
    CString m_strFileName;
    DWORD m_dwFlags;
    CWnd* m_pParentWnd;
    std::wstring m_strPathName;
};

// The current user's desktop folder, or empty.
std::wstring AfxGetDesktopFolder();
