// One calculation from a request: the history's records, or why there are
// none.
#pragma once

#include "RequestText.h"

#include <string>
#include <vector>

struct CalculationResult
{
    bool bDone = false;
    int nRefusal = REFUSAL_NONE;       // of the request
    int nBirthRefusal = BIRTH_ACCEPTED; // of the birth date
    // When not done: the refusal's message, or the birth date's as kesvar-cli
    // words it, lines separated by CR LF.
    std::string strMessage;
    std::vector<HistoryLine> lines;
    PresentAge presentAge = {};
    // The stages as calculated, by stage - 1, and the kind of 高校: what the
    // résumé form writes that the lines leave out (the doctoral entry, the
    // end of a course's length, the 専攻科 of a technical college).
    StageData stages[STAGE_COUNT] = {};
    bool bTechnicalCollege = false;
    bool bAdvancedCourse = false; // the technical college with its 専攻科
};

// kesvar-cli's words for a refused birth date.
LPCSTR BirthRefusalMessage(int nBirthRefusal);

// The day of the present-age line from now on, for every thread; all zero
// restores the system clock.
void UseToday(const CalendarDay& today);

// Applies the request to the model, which is reused between calls, and
// calculates; the records move from the model into the result. False for a
// refusal or a date the date check rejects.
bool Calculate(const HistoryRequest& request, CHistoryData& history, CalculationResult& result);
