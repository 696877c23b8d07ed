// Kesvar's own main-window template shown by a program with no code of its
// own: the floor for Kesvar's start, its 91 controls included.
#include <windows.h>

#include "resource.h"

static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT nMessage, WPARAM, LPARAM)
{
    if (nMessage == WM_CLOSE) {
        EndDialog(hWnd, IDCANCEL);
        return TRUE;
    }
    return nMessage == WM_INITDIALOG;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    DialogBoxParamW(hInstance, MAKEINTRESOURCEW(IDD_KESVAR_DIALOG), nullptr, DialogProc, 0);
    return 0;
}
