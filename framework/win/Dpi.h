// The DPI a window is shown at, and system metrics for it. Windows before 10
// (version 1607) know only the system DPI; there these give that one.
#pragma once

#include "AfxTypes.h"

UINT AfxGetWindowDpi(HWND hWnd);

// GetSystemMetrics for the window's DPI.
int AfxGetWindowMetric(HWND hWnd, int nIndex);
