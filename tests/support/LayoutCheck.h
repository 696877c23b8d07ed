// What a user sees whole at any display scaling: every visible control inside
// its dialog's client area, every text inside its control. Windows builds only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The screen DPI of the Wine prefix the test runs in (KESVAR_WINE_DPI,
// default 96).
UINT PrefixDpi();

// One line for each visible control of the dialog that reaches outside the
// client area or whose text does not fit inside it; empty when all is whole.
std::vector<std::string> ClippedControls(HWND hDlg);

// The size of a single line of text in the given font.
SIZE TextSize(HFONT hFont, const std::wstring& text);
