#include "Numbers.h"

#include "Saturate.h"

#include <cstdlib>

int AfxParseInt(LPCSTR pszText)
{
    // strtoll already stops at the ends of its own, wider range.
    return pszText ? SaturateInt(std::strtoll(pszText, nullptr, 10)) : 0;
}
