#include "CString.h"

#include "Cp932.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

CString& CString::operator=(LPCSTR psz)
{
    m_str = psz ? psz : "";
    return *this;
}

CString& CString::operator+=(const CString& str)
{
    m_str += str.m_str;
    return *this;
}

CString& CString::operator+=(LPCSTR psz)
{
    if (psz)
        m_str += psz;
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

void CString::Format(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    va_list copy;
    va_copy(copy, args);
    const int nLength = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (nLength <= 0) {
        m_str.clear();
    } else {
        std::vector<char> buffer(static_cast<size_t>(nLength) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), pszFormat, args);
        m_str.assign(buffer.data(), static_cast<size_t>(nLength));
    }
    va_end(args);
}

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew)
{
    const int nOld = pszOld ? static_cast<int>(std::strlen(pszOld)) : 0;
    if (nOld == 0)
        return 0;
    const char* text = m_str.c_str();
    const int nLength = GetLength();
    std::string result;
    int nCount = 0;
    for (int pos = 0; pos < nLength;) {
        if (pos + nOld <= nLength && std::memcmp(text + pos, pszOld, static_cast<size_t>(nOld)) == 0) {
            result += pszNew ? pszNew : "";
            pos += nOld;
            ++nCount;
        } else {
            const int nChar = Cp932::CharLength(text, pos, nLength);
            result.append(text + pos, static_cast<size_t>(nChar));
            pos += nChar;
        }
    }
    if (nCount > 0)
        m_str.swap(result);
    return nCount;
}
