// Wording of the résumé lines: Western year with its era label.
#pragma once

#include "CString.h"

namespace HistoryLines {

// "西暦 %4d年(<era> %2d年)%2d月　<text>"
CString Dated(int nYear, int nMonth, const CString& strText);
// A line dated by year only, its text aligned with the dated lines; the
// month it stands for picks the era where an era began within the year.
CString YearOnly(int nYear, int nMonth, const CString& strText);

// An era and a year of it.
struct EraYear
{
    LPCSTR pszName;
    int nYear;
};

// The eras in force on some day of a Western year, the earlier first, each
// with its number for that year: none before 1868, two in a year an era
// began after 1 January. Returns how many it put into eras.
int ErasOfYear(int nYear, EraYear (&eras)[2]);

} // namespace HistoryLines
