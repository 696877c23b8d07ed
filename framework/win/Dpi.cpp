/*
 * Answers DPI questions through newer user32 functions where they exist and through the
 * system-wide values elsewhere. AfxGetWindowMetric builds on AfxGetWindowDpi.
 */
#include "Dpi.h"

namespace {

// Looked up rather than imported, so the programs still start where user32
// lacks the function.
template <typename Function>
Function* User32Function(const char* pszName)
{
    const FARPROC pfn = GetProcAddress(GetModuleHandleW(L"user32.dll"), pszName);
    // The step through a plain function pointer type keeps compilers from warning about a cast
    // between unlike signatures.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(pfn));
}

} // namespace

UINT AfxGetWindowDpi(HWND hWnd)
{
    // Static, so the lookup runs once and a null result is remembered too.
    static const auto pfnGetDpiForWindow = User32Function<decltype(GetDpiForWindow)>("GetDpiForWindow");
    if (pfnGetDpiForWindow)
        return pfnGetDpiForWindow(hWnd);
    // A null window gives the screen's device context, which must be released again.
    const HDC hDC = GetDC(nullptr);
    const int nDpi = GetDeviceCaps(hDC, LOGPIXELSY);
    ReleaseDC(nullptr, hDC);
    return static_cast<UINT>(nDpi);
}

int AfxGetWindowMetric(HWND hWnd, int nIndex)
{
    static const auto pfnGetSystemMetricsForDpi =
        User32Function<decltype(GetSystemMetricsForDpi)>("GetSystemMetricsForDpi");
    if (pfnGetSystemMetricsForDpi)
        return pfnGetSystemMetricsForDpi(nIndex, AfxGetWindowDpi(hWnd));
    return GetSystemMetrics(nIndex);
}
