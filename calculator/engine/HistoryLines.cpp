#include "HistoryLines.h"

#include "Saturate.h"

namespace {

struct EraYear
{
    LPCSTR pszName;
    int nYear;
};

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
