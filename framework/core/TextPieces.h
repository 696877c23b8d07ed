// Text made of many short pieces (words, numbers, separators), gathered on
// the stack and added to a string a room at a time: a string grown a few
// bytes at a time spends more on growing than on the bytes.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

class CTextPieces
{
public:
    explicit CTextPieces(std::string& strOut) : m_strOut(strOut) {}
    CTextPieces(const CTextPieces&) = delete;
    CTextPieces& operator=(const CTextPieces&) = delete;
    ~CTextPieces() { Flush(); }

    CTextPieces& operator<<(std::string_view text)
    {
        if (text.size() > sizeof m_szRoom - m_nLength) {
            Flush();
            if (text.size() > sizeof m_szRoom) {
                m_strOut.append(text);
                return *this;
            }
        }
        CopyShort(m_szRoom + m_nLength, text.data(), text.size());
        m_nLength += text.size();
        return *this;
    }

    CTextPieces& operator<<(char c)
    {
        if (m_nLength == sizeof m_szRoom)
            Flush();
        m_szRoom[m_nLength++] = c;
        return *this;
    }

    // printf's "%*d": right-aligned in nWidth characters (at most 16).
    CTextPieces& Number(int nValue, int nWidth = 0)
    {
        char szDigits[16];
        char* const pEnd = szDigits + sizeof szDigits;
        char* p = pEnd;
        unsigned nRest = nValue < 0 ? 0u - static_cast<unsigned>(nValue) : static_cast<unsigned>(nValue);
        do {
            *--p = static_cast<char>('0' + nRest % 10);
            nRest /= 10;
        } while (nRest > 0);
        if (nValue < 0)
            *--p = '-';
        while (pEnd - p < nWidth && p > szDigits)
            *--p = ' ';
        return *this << std::string_view(p, static_cast<size_t>(pEnd - p));
    }

    // Adds what is gathered to the string, as the pieces' end does.
    void Flush()
    {
        m_strOut.append(m_szRoom, m_nLength);
        m_nLength = 0;
    }

private:
    // The pieces are a few bytes each: copies of a fixed size, which the
    // compiler makes in place, cost less than a call to memcpy.
    static void CopyShort(char* pTo, const char* pFrom, size_t nLength)
    {
        if (nLength > 16) {
            std::memcpy(pTo, pFrom, nLength);
        } else if (nLength >= 8) {
            std::memcpy(pTo, pFrom, 8);
            std::memcpy(pTo + nLength - 8, pFrom + nLength - 8, 8);
        } else if (nLength >= 4) {
            std::memcpy(pTo, pFrom, 4);
            std::memcpy(pTo + nLength - 4, pFrom + nLength - 4, 4);
        } else if (nLength >= 2) {
            std::memcpy(pTo, pFrom, 2);
            std::memcpy(pTo + nLength - 2, pFrom + nLength - 2, 2);
        } else if (nLength == 1) {
            *pTo = *pFrom;
        }
    }

    std::string& m_strOut;
    char m_szRoom[112];
    size_t m_nLength = 0;
};
