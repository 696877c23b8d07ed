// A dialog program with nothing in it: what starting any dialog costs.
#include <windows.h>

static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM)
{
    if (nMessage == WM_CLOSE || (nMessage == WM_COMMAND && LOWORD(wParam) == IDOK)) {
        EndDialog(hWnd, IDOK);
        return TRUE;
    }
    return nMessage == WM_INITDIALOG;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    DialogBoxParamW(hInstance, MAKEINTRESOURCEW(1), nullptr, DialogProc, 0);
    return 0;
}
