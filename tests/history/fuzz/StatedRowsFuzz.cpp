// Any bytes as the 学歴 rows a person states, in UTF-8 or in Shift-JIS, and
// any birth date: the check ends within its bound of engine calls, and what
// it answers holds together.
#include "Calculation.h"
#include "Check.h"
#include "TextCodec.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    UseToday({ 2026, 12, 15 });
    FuzzedDataProvider data(pData, nSize);
    HistoryRequest birth;
    birth.nBirthYear = data.ConsumeIntegralInRange(1860, 2030);
    birth.nBirthMonth = data.ConsumeIntegralInRange(1, 12);
    birth.nBirthDay = data.ConsumeIntegralInRange(1, 31);
    const bool bUtf8 = data.ConsumeBool();
    const std::string bytes = data.ConsumeRemainingBytesAsString();
    const std::string strText = bUtf8 ? TextCodec::Convert(TextEncoding::Utf8, TextEncoding::Cp932, bytes) : bytes;
    std::vector<StatedRow> rows;
    std::vector<CString> unread;
    ReadStatedRows(CString(strText.c_str()), rows, unread);
    CHistoryData history;
    CheckResult result;
    const int nVerdict = CheckStatedRows(birth, rows, history, result);
    if (result.nEngineCalls > CHECK_MAX_ENGINE_CALLS)
        std::abort();
    if (nVerdict == CHECK_FITS && (result.explanations.empty() || !result.mismatches.empty()))
        std::abort();
    if (result.mismatches.size() + result.duplicates.size() > rows.size() || result.gaps.size() > rows.size())
        std::abort();
    std::string strOut;
    AppendCheckText(rows, result, "\n", strOut);
    // A line for each row at most, and the few of the verdict.
    if (strOut.size() > 512 * (rows.size() + result.explanations.size() + 4))
        std::abort();
    return 0;
}
