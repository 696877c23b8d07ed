// Narrowing of wide intermediates: results beyond the 32-bit range stick at
// its nearest end instead of overflowing.
#pragma once

#include <climits>

inline int SaturateInt(long long nValue)
{
    if (nValue > INT_MAX)
        return INT_MAX;
    if (nValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(nValue);
}
