// Reading numbers from text the way the run-time library's atoi reads them,
// without its undefined behaviour on overflow.
#pragma once

#include "AfxTypes.h"

// Skips leading white space, honours one sign and takes the decimal digits
// up to the first other character; no digits give 0. Values beyond the
// 32-bit range stick at its ends.
int AfxParseInt(LPCSTR pszText);
