/*
 * Runs one request through a reusable history model. The request is applied first, and records are
 * made only once it is accepted. The result then holds either the history or a refusal message.
 * The day set here feeds the shared clock source, not a single request.
 */
#include "Calculation.h"

#include "Clock.h"

#include <algorithm>
#include <iterator>

namespace {

LocalDay g_today = {};

LocalDay FixedToday()
{
    return g_today;
}

} // namespace

void UseToday(const CalendarDay& today)
{
    if (today.nYear == 0) {
        Clock::SetSource(nullptr);
        return;
    }
    // Stored before the source is installed, so the first reading through it finds this day.
    g_today = today;
    Clock::SetSource(FixedToday);
}

LPCSTR BirthRefusalMessage(int nBirthRefusal)
{
    switch (nBirthRefusal) {
    case BIRTH_IMPOSSIBLE:
        return "生年月日がありえない日付です。";
    case BIRTH_BEFORE_1868:
        return "1868年より前の生年月日は計算できません。";
    case BIRTH_AFTER_TODAY:
        return "生年月日が今日より後です。";
    default:
        return "";
    }
}

bool Calculate(const HistoryRequest& request, CHistoryData& history, CalculationResult& result)
{
    result.strMessage.clear();
    result.nRefusal = ApplyRequest(request, history);
    // A refused request skips MakeRecords and leaves BIRTH_ACCEPTED, so at most one of the two
    // codes holds a refusal.
    result.nBirthRefusal = result.nRefusal == REFUSAL_NONE ? history.MakeRecords() : BIRTH_ACCEPTED;
    result.bDone = result.nRefusal == REFUSAL_NONE && result.nBirthRefusal == BIRTH_ACCEPTED;
    if (result.bDone) {
        // Moved, not copied: the model takes the result's former lines and
        // reuses their room for the next person.
        result.lines.swap(history.m_lines);
        result.presentAge = history.m_presentAge;
        std::copy(std::begin(history.m_stage), std::end(history.m_stage), std::begin(result.stages));
        result.bTechnicalCollege = history.m_bTechnicalCollege;
        result.bAdvancedCourse = history.m_bTechnicalCollege
            && IsOffered(request.nFinalLevel, INPUT_HIGH_SCHOOL_COURSE)
            && request.nHighSchoolCourse == FindChoice(HIGH_SCHOOL_COURSE_NAMES, HIGH_SCHOOL_COURSE_COUNT,
                                                       "7年制(高専+専攻科)");
        return true;
    }
    result.strMessage =
        result.nRefusal != REFUSAL_NONE ? RefusalMessage(result.nRefusal) : BirthRefusalMessage(result.nBirthRefusal);
    // Clears what a reused result held for the previous person; stages and the college flags are
    // written only on success, so read them only when bDone is set.
    result.lines.clear();
    result.presentAge = {};
    return false;
}
