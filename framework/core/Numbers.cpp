#include "Numbers.h"

#include "NarrowText.h"
#include "Saturate.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

int AfxParseInt(LPCSTR pszText)
{
    // strtoll already stops at the ends of its own, wider range.
    return pszText ? SaturateInt(std::strtoll(AfxAsciiDigits(pszText).c_str(), nullptr, 10)) : 0;
}

std::string AfxAsciiDigits(std::string_view text)
{
    // Literals, so that they are in the build's narrow encoding.
    static const LPCSTR kWideDigits[] = { "０", "１", "２", "３", "４", "５", "６", "７", "８", "９" };
    const int nLength = static_cast<int>(text.size());
    std::string ascii;
    ascii.reserve(text.size());
    for (int pos = 0; pos < nLength;) {
        const int nChar = NarrowText::CharLength(text.data(), pos, nLength);
        const std::string_view character = text.substr(static_cast<size_t>(pos), static_cast<size_t>(nChar));
        int nDigit = 0;
        while (nDigit < 10 && character != kWideDigits[nDigit])
            ++nDigit;
        if (nDigit < 10)
            ascii += static_cast<char>('0' + nDigit);
        else
            ascii.append(character);
        pos += nChar;
    }
    return ascii;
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
