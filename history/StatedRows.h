// The 学歴 rows a person states, read into what the history's records hold:
// the year, the month, the stage and the kind of event. Rows are compared
// with a history by these, never by their words, so the résumé's wording may
// change without changing what a row means.
#pragma once

#include "HistoryData.h"

#include <vector>

// Which school of stage 3 a row names.
enum {
    STATED_SCHOOL_ANY,
    STATED_SCHOOL_HIGH_SCHOOL,      // 高校, 高等学校
    STATED_SCHOOL_TECHNICAL_COLLEGE // 高専, 高等専門学校, 専攻科
};

struct StatedRow
{
    CString strText;      // the row as given, for messages
    int nYear = 0;        // Western
    int nMonth = 0;       // 0: none given
    int nStage = 0;       // STAGE_*
    int nEvent = 0;       // EVENT_*; EVENT_GRADUATION stands for 修了 as well
    int nTransferYear = 0; // N of N年次編入学; 0 when not given
    int nSchool = STATED_SCHOOL_ANY;
};

// One row: "2006-3 大学卒業", "2006年3月 大学卒業", "平成18年3月　○○大学　卒業",
// the résumé form's tab-separated 年, 月 and 学歴 ("平成18\t3\t…", "令和元\t\t…")
// or a line of the history itself. The event is read from the words the
// résumé writes, short (高校入学, 大学院修士修了, 大学中退) or formal (高等学校,
// 短期大学, 修士課程, 中途退学, 3年次編入学, 進学 …); a named school by its kind
// words. False when the line is not such a row.
bool ReadStatedRow(const CString& strLine, StatedRow& row);

// The rows of a text, one a line (CR LF or LF). Blank lines and the heading
// 学歴 are skipped; lines that are not rows go to unread.
void ReadStatedRows(const CString& strText, std::vector<StatedRow>& rows, std::vector<CString>& unread);

// What is said of a line that is no row and was passed over:
// "学歴の行として読めないので飛ばしました: 職歴".
CString SkippedLineText(const CString& strLine);

// A row's date and event as the check's messages write them:
// "2006年3月 大学卒業", "2001年 大学中退".
CString StatedRowLabel(const StatedRow& row);
