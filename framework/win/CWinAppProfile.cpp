// The application's profile operations, in a file of their own so that a
// program without settings does not carry the profile store.
#include "CWinApp.h"

#include "ProfileStore.h"

CProfileSnapshot CWinApp::ReadProfile()
{
    return CProfileStore(m_strProfileName).Read();
}

int CWinApp::GetProfileInt(LPCSTR pszSection, LPCSTR pszEntry, int nDefault)
{
    return CProfileStore(m_strProfileName).GetProfileInt(pszSection, pszEntry, nDefault);
}

CString CWinApp::GetProfileString(LPCSTR pszSection, LPCSTR pszEntry, LPCSTR pszDefault)
{
    return CProfileStore(m_strProfileName).GetProfileString(pszSection, pszEntry, pszDefault);
}

BOOL CWinApp::WriteProfileInt(LPCSTR pszSection, LPCSTR pszEntry, int nValue)
{
    return CProfileStore(m_strProfileName).WriteProfileInt(pszSection, pszEntry, nValue);
}

BOOL CWinApp::WriteProfileString(LPCSTR pszSection, LPCSTR pszEntry, LPCSTR pszValue)
{
    return CProfileStore(m_strProfileName).WriteProfileString(pszSection, pszEntry, pszValue);
}

BOOL CWinApp::WriteProfileSection(LPCSTR pszSection, const std::vector<ProfileEntry>& entries)
{
    return CProfileStore(m_strProfileName).WriteProfileSection(pszSection, entries);
}
