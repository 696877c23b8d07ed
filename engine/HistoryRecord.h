// The history as data: each line of the résumé history as a record, and the
// present age. Every text, CSV, JSON and résumé form is formatted from these,
// never read back from text.
#pragma once

#include "CString.h"

// What a line records of its stage.
enum {
    EVENT_ENTRY,           // 小学校入学, 大学院入学, and 博士課程 named alone
    EVENT_TRANSFER_ENTRY,  // 大学3年編入
    EVENT_GRADUATION,      // 卒業
    EVENT_COMPLETION,      // 修了 (graduate school)
    EVENT_UPPER_SECONDARY, // 高等教育課程修了, three years at a technical college
    EVENT_DROPOUT,         // 中退
    EVENT_STRUCK_OFF       // 除籍
};

struct HistoryLine
{
    int nYear;          // Western year
    LPCSTR pszEra;      // 明治, 大正, 昭和, 平成 or 令和 (static text)
    int nEraYear;       // 1 is written 元年
    int nMonth;         // 0: the line names no month (a leaving year)
    int nStage;         // STAGE_ELEMENTARY … STAGE_DOCTOR
    int nEvent;         // EVENT_*
    CString strEvent;   // the line's text after the date: 小学校入学, 大学院修士修了, 高専中退
    bool bAge;          // whether the line shows the age
    int nAge;
};

struct PresentAge
{
    int nYears;
    int nDays;
};
