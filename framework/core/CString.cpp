/*
 * Assigns, joins, formats, replaces and compares text held in one std::string. A null text pointer
 * counts as empty here, but a format must not be null. Replace and CompareNoCase step by whole
 * characters through NarrowText::CharLength, because a CP932 trail byte can equal an ASCII
 * character.
 */
#include "CString.h"

#include "NarrowText.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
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
    // Most texts fit the stack buffer, which saves a second formatting pass.
    char buffer[256];
    va_list args;
    va_start(args, pszFormat);
    // The first pass uses up its argument list, so it runs on a copy and leaves args fresh for a
    // second pass.
    va_list copy;
    va_copy(copy, args);
    const int nLength = std::vsnprintf(buffer, sizeof buffer, pszFormat, copy);
    va_end(copy);
    if (nLength <= 0) {
        m_str.clear();
    } else if (static_cast<size_t>(nLength) < sizeof buffer) {
        // The length excludes the terminator: 255 bytes still fit, 256 take the second pass. m_str
        // changes only after formatting, so an argument may point into this string.
        m_str.assign(buffer, static_cast<size_t>(nLength));
    } else {
        std::vector<char> large(static_cast<size_t>(nLength) + 1);
        std::vsnprintf(large.data(), large.size(), pszFormat, args);
        m_str.assign(large.data(), static_cast<size_t>(nLength));
    }
    va_end(args);
}

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew)
{
    const size_t nOld = pszOld ? std::strlen(pszOld) : 0;
    // This byte search may also hit inside a character; the loop below decides.
    if (nOld == 0 || m_str.find(pszOld) == std::string::npos)
        return 0;
    const std::string strNew(pszNew ? pszNew : "");
    const char* text = m_str.c_str();
    const int nLength = GetLength();
    std::string result;
    result.reserve(m_str.size());
    size_t nCopied = 0;
    int nCount = 0;
    for (int pos = 0; pos < nLength;) {
        if (m_str.compare(static_cast<size_t>(pos), nOld, pszOld) == 0) {
            // Copies the unmatched run before the match: for X in "abXcd" that is "ab", and
            // nCopied becomes 3, leaving "cd" for the final append.
            result.append(m_str, nCopied, static_cast<size_t>(pos) - nCopied);
            result += strNew;
            pos += static_cast<int>(nOld);
            nCopied = static_cast<size_t>(pos);
            ++nCount;
        } else {
            pos += NarrowText::CharLength(text, pos, nLength);
        }
    }
    result.append(m_str, nCopied, std::string::npos);
    m_str.swap(result);
    return nCount;
}

static unsigned char FoldAscii(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

int CString::CompareNoCase(LPCSTR psz) const
{
    const std::string other(psz ? psz : "");
    const size_t nLength = std::min(m_str.size(), other.size());
    // Bytes still to come of the current multibyte character; they are
    // compared as they are, since a CP932 trail byte may look like a letter.
    int nTrailBytes = 0;
    for (size_t i = 0; i < nLength; ++i) {
        unsigned char a = static_cast<unsigned char>(m_str[i]);
        unsigned char b = static_cast<unsigned char>(other[i]);
        if (nTrailBytes == 0) {
            a = FoldAscii(a);
            b = FoldAscii(b);
        }
        // Unsigned bytes put multibyte text after ASCII; folding to upper case puts '_' after the
        // letters.
        if (a != b)
            return a < b ? -1 : 1;
        nTrailBytes = nTrailBytes > 0
            ? nTrailBytes - 1
            : NarrowText::CharLength(m_str.c_str(), static_cast<int>(i), GetLength()) - 1;
    }
    // With the common part equal, the shorter text sorts first: "AB" before "abc".
    if (m_str.size() == other.size())
        return 0;
    return m_str.size() < other.size() ? -1 : 1;
}
