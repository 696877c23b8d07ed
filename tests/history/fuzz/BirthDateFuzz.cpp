// Any bytes as a birth date for kesvar-cli, in UTF-8 or in Shift-JIS, as a
// sheet or a command line gives it: refused, or a calendar of the era list
// and a day that exists.
#include "RequestText.h"
#include "TextCodec.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

namespace {

bool IsLeapYear(long long nYear)
{
    return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
}

int DaysInMonth(long long nYear, int nMonth)
{
    const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return nMonth == 2 && IsLeapYear(nYear) ? 29 : days[nMonth - 1];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzedDataProvider data(pData, nSize);
    const bool bUtf8 = data.ConsumeBool();
    const std::string bytes = data.ConsumeRemainingBytesAsString();
    // The engine's text is Shift-JIS; UTF-8 input is converted first, as the
    // program does. A value ends at its first NUL.
    const std::string strText = bUtf8 ? TextCodec::Convert(TextEncoding::Utf8, TextEncoding::Cp932, bytes) : bytes;
    HistoryRequest request;
    if (!ParseBirthDate(CString(strText.c_str()), request))
        return 0;
    if (request.nEra < 0 || request.nEra >= ERA_COUNT || request.nBirthMonth < 1 || request.nBirthMonth > 12)
        std::abort();
    const long long nWestern = static_cast<long long>(request.nBirthYear) + ERA_OFFSETS[request.nEra];
    if (request.nBirthDay < 1 || request.nBirthDay > DaysInMonth(nWestern, request.nBirthMonth))
        std::abort();
    return 0;
}
