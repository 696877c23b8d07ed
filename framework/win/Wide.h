// The UTF-16 boundary: program text is CP932, the Win32 calls are the wide ones.
#pragma once

#include "CString.h"

#include <string>

std::wstring AfxToWide(LPCSTR pszText);
CString AfxFromWide(const wchar_t* pszText);
