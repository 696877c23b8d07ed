#include "HistoryLines.h"

#include "Saturate.h"

namespace {

struct EraYear
{
    LPCSTR pszName;
    int nYear;
};

// Only the Western year selects the era; the month does not.
EraYear EraOf(int nYear)
{
    if (nYear >= 2020)
        return { "令和", SaturateInt(nYear - 2018LL) };
    if (nYear >= 1989)
        return { "平成", nYear - 1988 };
    if (nYear >= 1926)
        return { "昭和", nYear - 1925 };
    if (nYear >= 1912)
        return { "大正", nYear - 1911 };
    return { "明治", SaturateInt(nYear - 1867LL) };
}

} // namespace

CString HistoryLines::Dated(int nYear, int nMonth, const CString& strText)
{
    const EraYear era = EraOf(nYear);
    CString strLine;
    strLine.Format("西暦 %4d年(%s %2d年)%2d月　%s", nYear, era.pszName, era.nYear, nMonth, strText.GetString());
    return strLine;
}

CString HistoryLines::YearOnly(int nYear, const CString& strText)
{
    const EraYear era = EraOf(nYear);
    CString strLine;
    strLine.Format("西暦 %4d年(%s %2d年)  　　%s", nYear, era.pszName, era.nYear, strText.GetString());
    return strLine;
}
