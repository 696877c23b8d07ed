// Any text as a stage row of the history data file: what it reads as is
// written, and the written row reads back as all ten values and is written
// again unchanged.
#include "HistoryData.h"

#include <array>
#include <cstdlib>
#include <string>

namespace {

using Row = std::array<int, 10>;

std::array<int*, 10> Fields(StageData& s)
{
    return { &s.nEntryYear, &s.nExitYear,     &s.nMonths,    &s.nRetakeYears, &s.nRepeatYears,
             &s.nNextStage, &s.nTransferYear, &s.nLeaveYear, &s.nEntryMonth,  &s.nExitMonth };
}

Row Values(StageData& s)
{
    Row row;
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = *Fields(s)[i];
    return row;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // A value read from the file ends at its first NUL.
    const std::string text(reinterpret_cast<const char*>(pData), nSize);
    StageData first;
    CHistoryData::ResetStage(first);
    CHistoryData::ParseStageRow(CString(text.c_str()), first);
    CString strRow;
    CHistoryData::FormatStageRow(first, strRow);

    // Every field differs from the first's beforehand, so one the row misses shows.
    StageData second;
    CHistoryData::ResetStage(second);
    for (int* pField : Fields(second))
        *pField = 0;
    const Row expected = Values(first);
    for (size_t i = 0; i < expected.size(); ++i)
        *Fields(second)[i] = expected[i] == 0 ? 1 : 0;
    CHistoryData::ParseStageRow(strRow, second);
    if (Values(second) != expected)
        std::abort();
    CString strAgain;
    CHistoryData::FormatStageRow(second, strAgain);
    if (strAgain != strRow)
        std::abort();
    return 0;
}
