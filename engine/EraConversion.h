// The converter's one computation: a typed year in one calendar, shown in all
// four.
#pragma once

#include "CString.h"

// nEra is the index of the calendar list: 0 西暦, 1 昭和, 2 平成, 3 令和; any
// other value counts as 西暦. The text is read as atoi reads it.
CString ConvertEraYear(LPCSTR pszYear, int nEra);
