/*
 * Adds the chosen calendar's offset to the typed year, then subtracts each era's offset from that
 * Western year.
 */
#include "EraConversion.h"

#include "Numbers.h"
#include "Saturate.h"

namespace {

// Added to a year of each calendar to give the Western year.
const int kEraOffsets[] = { 0, 1925, 1988, 2018 };

} // namespace

CString ConvertEraYear(LPCSTR pszYear, int nEra)
{
    const long long nOffset = nEra >= 1 && nEra <= 3 ? kEraOffsets[nEra] : 0;
    const long long nWestern = SaturateInt(AfxParseInt(pszYear) + nOffset);
    CString strResult;
    strResult.Format("西暦 %d年\r\n昭和 %d年 平成 %d年 令和 %d年", static_cast<int>(nWestern),
                     SaturateInt(nWestern - kEraOffsets[1]), SaturateInt(nWestern - kEraOffsets[2]),
                     SaturateInt(nWestern - kEraOffsets[3]));
    // The leading space protects years such as 11年, while 1989 becomes 平成元年.
    strResult.Replace(" 1年", "元年");
    return strResult;
}
