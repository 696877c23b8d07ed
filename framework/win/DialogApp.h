// What the programs' main dialogs share: the About item in the system menu
// and the icon drawn while minimised.
#pragma once

#include "CDialog.h"

// The About box: a template with an OK button, nothing to exchange.
class CAboutDlg : public CDialog
{
public:
    explicit CAboutDlg(UINT nIDTemplate) : CDialog(nIDTemplate) {}
};

// Appends a separator and the item (text from string resource nIDString,
// command nIDCommand) to the window's system menu; nothing when either is
// unavailable.
void AfxAddAboutItem(CWnd& wnd, UINT nIDString, UINT nIDCommand);

// Draws the icon centred in the client area of a minimised window, at the
// icon size of the window's DPI.
void AfxPaintMinimizedIcon(CWnd& wnd, HICON hIcon);

HICON AfxLoadIcon(UINT nIDResource);
