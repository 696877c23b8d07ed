// One calculation from a request, with the result box's text taken apart
// into the fields of a sheet row.
#pragma once

#include "RequestText.h"

#include <string>
#include <vector>

// One line of the history as the result box shows it, and what it says.
struct HistoryRow
{
    std::string strText;
    int nYear = 0;           // Western year
    std::string strEraYear;  // 平成4年, 令和元年
    int nMonth = 0;          // 0 when the line names no month
    std::string strEvent;    // 小学校入学, 大学院修士修了, 高専中退
    bool bAge = false;       // whether the line ends with the age
    int nAge = 0;
};

struct CalculationResult
{
    bool bDone = false;
    // When not done: the refusal's message, or the date check's, lines
    // separated by CR LF as the window's message box shows them.
    std::string strMessage;
    CString strText;         // the result box's text
    std::vector<HistoryRow> rows;
    std::string strPresentAge;
};

// The day of the present-age line from now on, for every thread; all zero
// restores the system clock.
void UseToday(const CalendarDay& today);

// Applies the request to the model, which is reused between calls, and
// calculates. False for a refusal or a date the date check rejects.
bool Calculate(const HistoryRequest& request, CHistoryData& history, CalculationResult& result);

// Takes the result box's text apart into rows and the present-age sentence.
void ReadHistoryText(const CString& strText, CalculationResult& result);
