// The platform calls that tests replace: message boxes and the shell. Every
// message box and shell call of the programs goes through here.
#pragma once

#include "CString.h"

#include <functional>
#include <string>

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

// An empty function restores the real call.
void AfxSetMessageBoxResponder(std::function<int(const MessageBoxCall&)> responder);
void AfxSetShellExecuteHook(std::function<void(const ShellExecuteCall&)> hook);

int AfxShowMessageBox(HWND hOwner, LPCSTR pszText, LPCSTR pszCaption, UINT nType);
// The result of a shell call is never examined, so none is returned.
void AfxShellExecute(const ShellExecuteCall& call);
