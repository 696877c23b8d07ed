#include "Numbers.h"

#include "Saturate.h"

#include <cctype>
#include <cstdlib>

int AfxParseInt(LPCSTR pszText)
{
    // strtoll already stops at the ends of its own, wider range.
    return pszText ? SaturateInt(std::strtoll(pszText, nullptr, 10)) : 0;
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
