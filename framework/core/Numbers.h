// Reading numbers from text the way the run-time library's atoi and sscanf
// read them, without their undefined behaviour on overflow.
#pragma once

#include "AfxTypes.h"

#include <string>
#include <string_view>

// Skips leading white space, honours one sign and takes the decimal digits
// up to the first other character; no digits give 0. Values beyond the
// 32-bit range stick at its ends. Full-width digits count as digits.
int AfxParseInt(LPCSTR pszText);

// The text with every full-width digit (０ to ９, as a Japanese input method
// types them by default) replaced by its ASCII digit.
std::string AfxAsciiDigits(std::string_view text);

// Reads up to nCount numbers separated by white space into *ppValues[0],
// *ppValues[1], ... as sscanf("%d %d ...") would: reading stops at the first
// text that is not a number, and the values not reached keep what they had.
// Returns how many were read.
int AfxReadNumbers(LPCSTR pszText, int* const* ppValues, int nCount);
