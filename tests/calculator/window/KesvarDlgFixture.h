// The main dialog created from its real template, modeless, with message
// boxes and shell calls scripted and "today" fixed.
#pragma once

#include "CWinApp.h"
#include "DialogTestSupport.h"
#include "FixedToday.h"
#include "KesvarDlg.h"
#include "Wide.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class KesvarDlgTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }

    void TearDown() override
    {
        End();
        RemoveSettingsFiles();
    }

    // A fresh start of the program's window.
    void Start()
    {
        End();
        RemoveSettingsFiles();
        m_pDlg = std::make_unique<CKesvarDlg>();
        ASSERT_TRUE(m_pDlg->Create());
        // As the application's start-up does: the framework's own boxes are
        // owned by the main window.
        TestApp().m_pMainWnd = m_pDlg.get();
        Pump();
    }

    void End()
    {
        if (m_pDlg && m_pDlg->m_hWnd) {
            // Wine waits up to 2 s for a window manager to withdraw a shown
            // window, and Xvfb has none; a window no longer marked visible
            // is destroyed at once.
            const HWND hWnd = m_pDlg->m_hWnd;
            SetWindowLongPtrW(hWnd, GWL_STYLE, GetWindowLongPtrW(hWnd, GWL_STYLE) & ~WS_VISIBLE);
            DestroyWindow(hWnd);
        }
        TestApp().m_pMainWnd = nullptr;
        m_pDlg.reset();
        PumpMessages(nullptr);
    }

    HWND Dlg() const { return m_pDlg->m_hWnd; }
    HWND Item(int nID) const { return GetDlgItem(Dlg(), nID); }
    CString Text(int nID) const { return WindowText(Item(nID)); }
    int Selection(int nID) const { return static_cast<int>(SendMessageW(Item(nID), CB_GETCURSEL, 0, 0)); }
    bool IsChecked(int nID) const { return SendMessageW(Item(nID), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool IsEnabled(int nID) const { return IsWindowEnabled(Item(nID)) != FALSE; }
    void Pump() { PumpMessages(Dlg()); }

    void SetText(int nID, LPCSTR pszText)
    {
        SendMessageW(Item(nID), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(AfxToWide(pszText).c_str()));
        Pump();
    }

    // A choice as the user makes it: the list changes, then the dialog hears of it.
    void Select(int nID, int nIndex)
    {
        SendMessageW(Item(nID), CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
        SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(nID)));
        Pump();
    }

    void SetCheck(int nID, bool bChecked)
    {
        SendMessageW(Item(nID), BM_SETCHECK, bChecked ? BST_CHECKED : BST_UNCHECKED, 0);
    }

    // A click on 計算(&C).
    void Calculate()
    {
        SendMessageW(Item(IDOK), BM_CLICK, 0, 0);
        Pump();
    }

    // Everything a user can see of the controls: text, enabled state, check
    // mark and list selection, one line per control.
    std::vector<std::string> Snapshot() const
    {
        std::vector<std::string> lines;
        for (HWND hChild = GetWindow(Dlg(), GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
            std::string line = std::to_string(GetDlgCtrlID(hChild)) + " [" + WindowText(hChild).GetString() + "]";
            line += IsWindowEnabled(hChild) ? " enabled" : " disabled";
            line += " check=" + std::to_string(SendMessageW(hChild, BM_GETCHECK, 0, 0));
            line += " sel=" + std::to_string(SendMessageW(hChild, CB_GETCURSEL, 0, 0));
            lines.push_back(line);
        }
        lines.push_back(std::string("title [") + WindowText(Dlg()).GetString() + "]");
        return lines;
    }

    FixedToday m_today{ 2024, 5, 10 };
    MessageBoxScript m_boxes;
    ShellCallRecorder m_shell;
    std::unique_ptr<CKesvarDlg> m_pDlg;

private:
    // A first start: no settings files beside the program.
    static void RemoveSettingsFiles()
    {
        for (const wchar_t* pszName : { L"Kesvar.ini", L"KesvarDlg.ini" })
            DeleteFileW((CWinApp::GetModuleDirectory() + pszName).c_str());
    }
};
