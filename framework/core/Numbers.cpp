#include "Numbers.h"

#include "Cp932.h"
#include "Saturate.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

int AfxParseInt(LPCSTR pszText)
{
    // strtoll already stops at the ends of its own, wider range.
    return pszText ? SaturateInt(std::strtoll(AfxAsciiDigits(pszText).c_str(), nullptr, 10)) : 0;
}

std::string AfxAsciiDigits(LPCSTR pszText)
{
    // Code page 932 writes ０ to ９ as 0x82 0x4F to 0x82 0x58.
    const int nLength = static_cast<int>(std::strlen(pszText));
    std::string text;
    text.reserve(nLength);
    for (int pos = 0; pos < nLength;) {
        const int nChar = Cp932::CharLength(pszText, pos, nLength);
        const unsigned char cTrail = static_cast<unsigned char>(pszText[pos + nChar - 1]);
        if (nChar == 2 && static_cast<unsigned char>(pszText[pos]) == 0x82 && cTrail >= 0x4F && cTrail <= 0x58)
            text += static_cast<char>('0' + (cTrail - 0x4F));
        else
            text.append(pszText + pos, nChar);
        pos += nChar;
    }
    return text;
}

int AfxReadNumbers(LPCSTR pszText, int* const* ppValues, int nCount)
{
    if (!pszText)
        return 0;
    const char* p = pszText;
    int nRead = 0;
    for (; nRead < nCount; ++nRead) {
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        const char* pDigits = (*p == '+' || *p == '-') ? p + 1 : p;
        if (!std::isdigit(static_cast<unsigned char>(*pDigits)))
            break;
        char* pEnd = nullptr;
        *ppValues[nRead] = SaturateInt(std::strtoll(p, &pEnd, 10));
        p = pEnd;
    }
    return nRead;
}
