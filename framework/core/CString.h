// Multibyte text in the narrow encoding (NarrowText.h), the program's one
// string type.
#pragma once

#include "AfxTypes.h"

#include <string>

class CString
{
public:
    CString() = default;
    CString(LPCSTR psz) : m_str(psz ? psz : "") {}
    CString(const char* pch, int nLength) : m_str(pch, static_cast<size_t>(nLength)) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    operator LPCSTR() const { return m_str.c_str(); }
    LPCSTR GetString() const { return m_str.c_str(); }

    CString& operator=(LPCSTR psz);
    CString& operator+=(const CString& str);
    CString& operator+=(LPCSTR psz);
    friend CString operator+(const CString& a, const CString& b);
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_str != b.m_str; }
    friend bool operator==(const CString& a, LPCSTR b) { return a.m_str == (b ? b : ""); }
    friend bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }

    // printf-style formatting; replaces the whole content.
    void Format(LPCSTR pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // Compares, folding ASCII letters only; the bytes of a multibyte
    // character are compared as they are.
    int CompareNoCase(LPCSTR psz) const;

    // Replaces every occurrence of pszOld that starts on a character
    // boundary, so a match never begins inside a multibyte character.
    // Returns the number of replacements.
    int Replace(LPCSTR pszOld, LPCSTR pszNew);

private:
    std::string m_str;
};
