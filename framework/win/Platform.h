// The platform calls that tests replace: message boxes and the shell. Every
// message box and shell call of the programs goes through here.
#pragma once

#include "CString.h"

#include <functional>
#include <string>
#include <vector>

struct MessageBoxCall
{
    HWND hOwner;
    CString strText;
    CString strCaption;
    UINT nType;
};

struct ShellExecuteCall
{
    std::wstring strOperation; // empty for the default verb
    std::wstring strFile;
    std::wstring strParameters;
    std::wstring strDirectory;
    int nShowCmd;
};

// A file type the dialog offers: the text shown and its pattern.
struct FileFilter
{
    CString strText;
    CString strPattern;
};

struct FileDialogCall
{
    HWND hOwner;
    CString strTitle;
    std::vector<FileFilter> filters; // in the order offered; the first is selected
    CString strDefExt;
    std::wstring strPathName; // the proposed name; the chosen path on return
    std::wstring strInitialDir;
    DWORD dwFlags;
    int nFilterIndex; // on return, the type chosen, from 0
    bool bQuoted;     // on return, the user quoted the name: it is taken as it is
};

// An empty function restores the real call.
void AfxSetMessageBoxResponder(std::function<int(const MessageBoxCall&)> responder);
void AfxSetShellExecuteHook(std::function<void(const ShellExecuteCall&)> hook);
// The responder returns whether the user confirmed, and sets the chosen path.
void AfxSetFileDialogResponder(std::function<bool(FileDialogCall&)> responder);

int AfxShowMessageBox(HWND hOwner, LPCSTR pszText, LPCSTR pszCaption, UINT nType);
// The result of a shell call is never examined, so none is returned.
void AfxShellExecute(const ShellExecuteCall& call);
// The system's Save As dialog; false when it was cancelled.
bool AfxShowSaveFileDialog(FileDialogCall& call);
