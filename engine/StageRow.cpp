// A stage's ten numbers as one line of text, the form the history data file
// keeps them in.
#include "HistoryData.h"

#include "Numbers.h"

void CHistoryData::ParseStageRow(const CString& strRow, StageData& stage)
{
    int* const fields[] = { &stage.nEntryYear,   &stage.nExitYear,     &stage.nMonths,    &stage.nRetakeYears,
                            &stage.nRepeatYears, &stage.nNextStage,    &stage.nTransferYear, &stage.nLeaveYear,
                            &stage.nEntryMonth,  &stage.nExitMonth };
    AfxReadNumbers(strRow, fields, 10);
}

void CHistoryData::FormatStageRow(const StageData& stage, CString& strRow)
{
    strRow.Format("%d %d %d %d %d %d %d %d %d %d", stage.nEntryYear, stage.nExitYear, stage.nMonths,
                  stage.nRetakeYears, stage.nRepeatYears, stage.nNextStage, stage.nTransferYear, stage.nLeaveYear,
                  stage.nEntryMonth, stage.nExitMonth);
}
