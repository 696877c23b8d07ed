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
    // A literal, so that it is in the build's narrow encoding. In Shift-JIS
    // and in UTF-8 alike the ten digits differ only in their last byte, in
    // the digits' order.
    static const std::string_view kZero = "０";
    const std::string_view lead = kZero.substr(0, kZero.size() - 1);
    if (text.find(lead) == std::string_view::npos)
        return std::string(text); // no full-width digit, as in most texts
    const int nLength = static_cast<int>(text.size());
    std::string ascii;
    ascii.reserve(text.size());
    for (int pos = 0; pos < nLength;) {
        const int nChar = NarrowText::CharLength(text.data(), pos, nLength);
        const std::string_view character = text.substr(static_cast<size_t>(pos), static_cast<size_t>(nChar));
        const int nDigit = static_cast<unsigned char>(character.back()) - static_cast<unsigned char>(kZero.back());
        if (character.size() == kZero.size() && character.substr(0, lead.size()) == lead && nDigit >= 0
            && nDigit <= 9)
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
