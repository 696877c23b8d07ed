// Any text typed as a year in any calendar: the conversion gives what the
// Western year it stands for gives in the Western calendar, for every list
// index, even the ones the list does not have.
#include "EraConversion.h"
#include "Numbers.h"
#include "Saturate.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

namespace {

// The years the calendars of the list begin counting from.
const long long kEraOffsets[] = { 0, 1925, 1988, 2018 };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzedDataProvider data(pData, nSize);
    const int nEra = data.ConsumeIntegral<int>();
    const std::string strYear = data.ConsumeRemainingBytesAsString();
    const CString strResult = ConvertEraYear(strYear.c_str(), nEra);

    const long long nOffset = nEra >= 1 && nEra <= 3 ? kEraOffsets[nEra] : 0;
    const int nWestern = SaturateInt(AfxParseInt(strYear.c_str()) + nOffset);
    if (strResult != ConvertEraYear(std::to_string(nWestern).c_str(), 0))
        std::abort();
    // Two lines, whatever was typed.
    const std::string text(strResult.GetString());
    if (text.find("\r\n") == std::string::npos || text.find("\r\n") != text.rfind("\r\n"))
        std::abort();
    return 0;
}
