// Any request, extreme numbers and indices outside the lists included, as a
// front end hands it to the engine: it is refused, or the birth date fails
// the date check, or the history is computed. Never a crash. For what a
// person could enter (a birth year in 1900 to 2030, counts below ten) the
// history is well formed and in time order; beyond that the numbers run
// off the calendar as they always did, and only the age sentence comes last.
#include "CException.h"
#include "FixedToday.h"
#include "HistoryInvariants.h"
#include "HistoryRequest.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// Any value, often the ends of the range.
int Extreme(FuzzedDataProvider& data)
{
    if (data.ConsumeBool())
        return data.PickValueInArray({ INT_MIN, INT_MIN + 1, -1, 0, 1, 12, 13, INT_MAX - 1, INT_MAX });
    return data.ConsumeIntegral<int>();
}

int Index(FuzzedDataProvider& data, bool bPlausible)
{
    return bPlausible ? data.ConsumeIntegralInRange<int>(-1, 18) : Extreme(data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const FixedToday s_today(2026, 12, 15);
    FuzzedDataProvider data(pData, nSize);
    const bool bPlausible = data.ConsumeBool();
    HistoryRequest request;
    request.nEra = Index(data, bPlausible);
    const int nEraOffset = request.nEra >= 0 && request.nEra < ERA_COUNT ? ERA_OFFSETS[request.nEra] : 0;
    request.nBirthYear = bPlausible ? data.ConsumeIntegralInRange<int>(1900, 2030) - nEraOffset : Extreme(data);
    request.nBirthMonth = bPlausible ? data.ConsumeIntegralInRange<int>(0, 13) : Extreme(data);
    request.nBirthDay = bPlausible ? data.ConsumeIntegralInRange<int>(0, 32) : Extreme(data);
    request.nFinalLevel = Index(data, bPlausible);
    request.nOutcome = Index(data, bPlausible);
    request.nHighSchoolCourse = Index(data, bPlausible);
    request.nVocationalCourse = Index(data, bPlausible);
    request.nUniversityCourse = Index(data, bPlausible);
    request.nPath = Index(data, bPlausible);
    for (int n = 0; n < STAGE_COUNT; ++n) {
        request.nRetakeYears[n] = bPlausible ? data.ConsumeIntegralInRange<int>(0, 9) : Extreme(data);
        request.nRepeatYears[n] = bPlausible ? data.ConsumeIntegralInRange<int>(0, 9) : Extreme(data);
        request.nLeaveMonths[n] = bPlausible ? data.ConsumeIntegralInRange<int>(0, LEAVE_MONTHS_MAX) : Extreme(data);
    }
    for (BOOL& bOption : request.bOptions)
        bOption = data.ConsumeBool();
    request.bShowAge = data.ConsumeBool();

    CHistoryData history;
    if (ApplyRequest(request, history) != REFUSAL_NONE)
        return 0;
    try {
        history.MakeHistory();
    } catch (const COleException&) {
        return 0; // the birth date failed the date check, as the window reports
    }
    const std::string strFault = bPlausible ? history_invariants::HistoryFault(history)
                                            : history_invariants::AgeSentenceFault(history);
    if (!strFault.empty()) {
        std::fprintf(stderr, "ill-formed history: %s\n%s\n", strFault.c_str(), history.m_strHistoryText.GetString());
        std::abort();
    }
    return 0;
}
