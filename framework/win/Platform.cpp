#include "Platform.h"

#include "Wide.h"

#include <shellapi.h>

namespace {

std::function<int(const MessageBoxCall&)> g_messageBoxResponder;
std::function<void(const ShellExecuteCall&)> g_shellExecuteHook;

LPCWSTR NullIfEmpty(const std::wstring& text)
{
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
