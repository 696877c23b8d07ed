// The Save As dialog.
#pragma once

#include "CString.h"
#include "Platform.h"

#include <string>
#include <vector>

class CWnd;

class CFileDialog
{
public:
    CFileDialog(LPCSTR pszDefExt, LPCSTR pszFileName, DWORD dwFlags, CWnd* pParentWnd = nullptr);

    // IDOK when the user chose a file, IDCANCEL otherwise.
    INT_PTR DoModal();
    // The chosen file; a name typed without an extension has the one of the
    // chosen type, or the default one, unless the user quoted it. With
    // OFN_OVERWRITEPROMPT, an existing file of the name so made is confirmed;
    // No shows the dialog again.
    const std::wstring& GetPathName() const { return m_strPathName; }
    // The file type chosen, by the order the types were added.
    int GetFilterIndex() const { return m_nFilterIndex; }

    // Offers a file type: the text shown and its pattern ("*.txt").
    void AddFilter(LPCSTR pszText, LPCSTR pszPattern);

    CString m_strTitle;
    std::wstring m_strInitialDir;

private:
    // Whether the user lets an existing file of the final name be replaced.
    bool ConfirmOverwrite() const;

    CString m_strDefExt;
    CString m_strFileName;
    DWORD m_dwFlags;
    CWnd* m_pParentWnd;
    std::vector<FileFilter> m_filters;
    std::wstring m_strPathName;
    int m_nFilterIndex = 0;
};

// The current user's desktop folder, or empty.
std::wstring AfxGetDesktopFolder();
