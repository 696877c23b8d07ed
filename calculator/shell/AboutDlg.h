// Kesvar's About box, opened from the system menu.
#pragma once

#include "CDialog.h"

class CAboutDlg : public CDialog
{
public:
    CAboutDlg();
};
