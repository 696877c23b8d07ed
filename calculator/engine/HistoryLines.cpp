#include "HistoryLines.h"

#include "Saturate.h"

using HistoryLines::EraYear;

namespace {

// The era of a month. In 1912 and 1926 an era began within the year, so the
// month decides there: a month counts to the era in force at its end (Taishō
// from 30 July 1912, Shōwa from 25 December 1926). Elsewhere the year alone
// decides; the first year of Reiwa is relabelled by the caller.
EraYear EraOf(int nYear, int nMonth)
{
    if (nYear >= 2020)
        return { "令和", SaturateInt(nYear - 2018LL) };
    if (nYear >= 1989)
        return { "平成", nYear - 1988 };
    if (nYear > 1926 || (nYear == 1926 && nMonth >= 12))
        return { "昭和", nYear - 1925 };
    if (nYear > 1912 || (nYear == 1912 && nMonth >= 7))
        return { "大正", nYear - 1911 };
    return { "明治", SaturateInt(nYear - 1867LL) };
}

} // namespace

CString HistoryLines::Dated(int nYear, int nMonth, const CString& strText)
{
    const EraYear era = EraOf(nYear, nMonth);
    CString strLine;
    strLine.Format("西暦 %4d年(%s %2d年)%2d月　%s", nYear, era.pszName, era.nYear, nMonth, strText.GetString());
    return strLine;
}

CString HistoryLines::YearOnly(int nYear, int nMonth, const CString& strText)
{
    const EraYear era = EraOf(nYear, nMonth);
    CString strLine;
    strLine.Format("西暦 %4d年(%s %2d年)  　　%s", nYear, era.pszName, era.nYear, strText.GetString());
    return strLine;
}

int HistoryLines::ErasOfYear(int nYear, EraYear (&eras)[2])
{
    // Each era with the Western year of its first day.
    static const EraYear kEraStarts[] = { { "明治", 1868 }, { "大正", 1912 }, { "昭和", 1926 },
                                          { "平成", 1989 }, { "令和", 2019 } };
    const int nEras = static_cast<int>(sizeof(kEraStarts) / sizeof(kEraStarts[0]));
    int nFound = 0;
    for (int i = 0; i < nEras && nFound < 2; ++i) {
        const bool bBegun = kEraStarts[i].nYear <= nYear;
        const bool bEndsLater = i + 1 == nEras || kEraStarts[i + 1].nYear >= nYear;
        if (bBegun && bEndsLater)
            eras[nFound++] = { kEraStarts[i].pszName, nYear - kEraStarts[i].nYear + 1 };
    }
    return nFound;
}
