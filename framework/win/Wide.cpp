/*
 * Converts text both ways at the Win32 boundary, calling the system converter twice, once to
 * measure and once to fill; null or empty input, or a failed measurement, gives an empty string.
 */
#include "Wide.h"

#include <vector>

namespace {

const UINT kCodePage = 932;

} // namespace

std::wstring AfxToWide(LPCSTR pszText)
{
    if (!pszText || !*pszText)
        return std::wstring();
    const int nLength = MultiByteToWideChar(kCodePage, 0, pszText, -1, nullptr, 0);
    if (nLength <= 0)
        return std::wstring();
    std::wstring text(static_cast<size_t>(nLength), L'\0');
    MultiByteToWideChar(kCodePage, 0, pszText, -1, text.data(), nLength);
    // Given -1, the converter counts the terminator too: "AB" measures 3, and the string keeps 2.
    text.resize(static_cast<size_t>(nLength) - 1);
    return text;
}

CString AfxFromWide(const wchar_t* pszText)
{
    if (!pszText || !*pszText)
        return CString();
    const int nLength = WideCharToMultiByte(kCodePage, 0, pszText, -1, nullptr, 0, nullptr, nullptr);
    if (nLength <= 0)
        return CString();
    std::vector<char> text(static_cast<size_t>(nLength));
    WideCharToMultiByte(kCodePage, 0, pszText, -1, text.data(), nLength, nullptr, nullptr);
    return CString(text.data());
}
