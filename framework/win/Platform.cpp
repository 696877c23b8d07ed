/*
 * Sends message boxes, shell calls and the Save As dialog either to a replacement function or to
 * Windows. The three setters store the replacements in globals, and the matching call looks there
 * first; when one is set, the system is not called at all. Text arrives as CP932 and is widened
 * just before the system call.
 */
#include "Platform.h"

#include "Wide.h"

#include <commdlg.h>
#include <shellapi.h>

#include <vector>

namespace {

// Plain globals without a lock, so they should be set while no other thread is making these calls.
std::function<int(const MessageBoxCall&)> g_messageBoxResponder;
std::function<void(const ShellExecuteCall&)> g_shellExecuteHook;
std::function<bool(FileDialogCall&)> g_fileDialogResponder;

LPCWSTR NullIfEmpty(const std::wstring& text)
{
    // The pointer belongs to text and is good only as long as that string lives unchanged.
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

void AfxSetMessageBoxResponder(std::function<int(const MessageBoxCall&)> responder)
{
    g_messageBoxResponder = std::move(responder);
}

void AfxSetShellExecuteHook(std::function<void(const ShellExecuteCall&)> hook)
{
    g_shellExecuteHook = std::move(hook);
}

void AfxSetFileDialogResponder(std::function<bool(FileDialogCall&)> responder)
{
    g_fileDialogResponder = std::move(responder);
}

int AfxShowMessageBox(HWND hOwner, LPCSTR pszText, LPCSTR pszCaption, UINT nType)
{
    if (g_messageBoxResponder)
        return g_messageBoxResponder(MessageBoxCall{ hOwner, pszText, pszCaption, nType });
    return MessageBoxW(hOwner, AfxToWide(pszText).c_str(), AfxToWide(pszCaption).c_str(), nType);
}

void AfxShellExecute(const ShellExecuteCall& call)
{
    if (g_shellExecuteHook) {
        g_shellExecuteHook(call);
        return;
    }
    ShellExecuteW(nullptr, NullIfEmpty(call.strOperation), call.strFile.c_str(), NullIfEmpty(call.strParameters),
                  NullIfEmpty(call.strDirectory), call.nShowCmd);
}

bool AfxShowSaveFileDialog(FileDialogCall& call)
{
    if (g_fileDialogResponder)
        return g_fileDialogResponder(call);
    // The filter is pairs of NUL-terminated strings, ended by an empty one.
    std::wstring strFilter;
    // The filter "CSV" with "*.csv" becomes CSV, NUL, *.csv, NUL. The terminator that c_str()
    // supplies is the empty string that ends the list.
    for (const FileFilter& filter : call.filters)
        strFilter += AfxToWide(filter.strText) + L'\0' + AfxToWide(filter.strPattern) + L'\0';
    // These strings are named variables because ofn keeps only pointers into them, which must hold
    // until the dialog closes.
    const std::wstring strTitle = AfxToWide(call.strTitle);
    const std::wstring strDefExt = AfxToWide(call.strDefExt);
    std::vector<wchar_t> path(32768, L'\0');
    // copy() writes no terminator; stopping one short leaves the last zero of the buffer in place.
    call.strPathName.copy(path.data(), path.size() - 1);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = call.hOwner;
    ofn.lpstrFilter = strFilter.c_str();
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = static_cast<DWORD>(path.size());
    ofn.lpstrInitialDir = NullIfEmpty(call.strInitialDir);
    ofn.lpstrTitle = strTitle.c_str();
    // Without OFN_NOCHANGEDIR the chosen folder stays the process's current
    // directory, which keeps it busy (a USB stick cannot be ejected).
    ofn.Flags = call.dwFlags | OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    ofn.lpstrDefExt = NullIfEmpty(strDefExt);
    ofn.nFilterIndex = 1;
    // Also false when the dialog fails to open. The call's fields are then as the caller set them.
    if (!GetSaveFileNameW(&ofn))
        return false;
    call.strPathName = path.data();
    // The system counts filters from 1, with 0 for none from the list: 3 becomes 2, and 0 stays 0.
    call.nFilterIndex = ofn.nFilterIndex > 0 ? static_cast<int>(ofn.nFilterIndex) - 1 : 0;
    // The dialog adds an extension to every name but a quoted one.
    const size_t nName = call.strPathName.find_last_of(L"\\/") + 1;
    // With "csv" as default, data comes back as data.csv, so a name without a dot must have been
    // quoted. Without a default extension nothing is added and the two cannot be told apart, so
    // the name counts as unquoted.
    call.bQuoted = ofn.lpstrDefExt && call.strPathName.find(L'.', nName) == std::wstring::npos;
    return true;
}
