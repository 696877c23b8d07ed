// The check of one person's stated rows against one MakeHistory call: the
// same machine, the same run, interleaved rounds, each figure the best of its
// rounds. The mix is a résumé's rows from 高校 on of varied persons: all of
// them, a part, and one row a year off.
//
// usage: check_bench [ROUNDS]
#include "Calculation.h"
#include "Check.h"
#include "FixedToday.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <time.h>
#include <vector>

namespace {

double Seconds()
{
    // The clock's zero is arbitrary, so only the difference of two calls means anything; being
    // monotonic, it does not jump when the system time is set.
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// A small fixed generator, so that every run has the same persons.
unsigned Next(unsigned& nState)
{
    // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere. The low
    // eight bits are dropped because they repeat soonest in a generator of this kind; the result
    // is 0 to 16777215.
    nState = nState * 1103515245u + 12345u;
    return (nState >> 8) & 0xFFFFFF;
}

// Despite its name, birth holds the whole request, schooling included; rows are what the person
// states, derived from that request's own calculation.
struct Person
{
    HistoryRequest birth;
    std::vector<StatedRow> rows;
};

HistoryRequest RandomRequest(unsigned& nState)
{
    HistoryRequest request;
    request.nBirthYear = 1940 + static_cast<int>(Next(nState) % 70);
    request.nBirthMonth = 1 + static_cast<int>(Next(nState) % 12);
    // Stopping at 28 gives a day that exists in every month.
    request.nBirthDay = 1 + static_cast<int>(Next(nState) % 28);
    request.nFinalLevel = 2 + static_cast<int>(Next(nState) % 6);
    // The condition's draw comes first, and the second draw happens only when it holds. Adding or
    // reordering a draw therefore changes every person after it.
    request.nOutcome = Next(nState) % 5 == 0 ? static_cast<int>(Next(nState) % OUTCOME_COUNT) : 1;
    request.nHighSchoolCourse = Next(nState) % 6 == 0 ? static_cast<int>(Next(nState) % 4) : 0;
    request.nPath = Next(nState) % 4 == 0 ? static_cast<int>(Next(nState) % PATH_COUNT) : 0;
    for (int n = 3; n <= STAGE_COUNT; ++n) {
        request.nRetakeYears[n - 1] = Next(nState) % 6 == 0 ? 1 : 0;
        request.nRepeatYears[n - 1] = Next(nState) % 8 == 0 ? 1 : 0;
    }
    request.bOptions[OPTION_UNIVERSITY_AUTUMN] = Next(nState) % 10 == 0;
    return request;
}

std::vector<Person> MakeMix(int nPersons)
{
    unsigned nState = 20261215;
    std::vector<Person> persons;
    CHistoryData history;
    while (static_cast<int>(persons.size()) < nPersons) {
        // A refused request costs only its draws: the state has moved on, so the next pass tries
        // another person.
        const HistoryRequest request = RandomRequest(nState);
        CalculationResult result;
        if (!Calculate(request, history, result))
            continue;
        Person person;
        person.birth = request;
        // 0 keeps all the rows, 1 drops about half of them at random, 2 keeps all and later moves
        // one by a year.
        const unsigned nKind = Next(nState) % 3;
        for (const HistoryLine& line : result.lines) {
            if (line.nStage < STAGE_HIGH_SCHOOL || (nKind == 1 && Next(nState) % 2 == 0))
                continue;
            StatedRow row;
            row.nYear = line.nYear;
            row.nMonth = line.nMonth;
            row.nStage = line.nStage;
            row.nEvent = line.nEvent == EVENT_COMPLETION ? EVENT_GRADUATION : line.nEvent;
            person.rows.push_back(row);
        }
        // Kind 1 may have dropped every row. Skipping such a person also keeps the modulo below
        // from dividing by zero.
        if (person.rows.empty())
            continue;
        if (nKind == 2)
            person.rows[Next(nState) % person.rows.size()].nYear += 1;
        persons.push_back(person);
    }
    return persons;
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to one round, so the bests are always
    // measured.
    const int nRounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    // The date is fixed before the mix is made, so the persons and both timed loops are worked out
    // under the same day.
    FixedToday today(2026, 12, 15);
    const std::vector<Person> persons = MakeMix(500);
    const int nMakeHistory = 20000;
    double dBestCheck = 1e9;
    double dBestHistory = 1e9;
    long long nCalls = 0;
    CHistoryData history;
    for (int nRound = 0; nRound < nRounds; ++nRound) {
        double dStart = Seconds();
        for (int i = 0; i < nMakeHistory; ++i) {
            history.Reset();
            history.m_bShowAge = 1;
            history.Stage(STAGE_UNIVERSITY).nNextStage = STAGE_END;
            if (history.MakeHistory().IsEmpty())
                return 1;
        }
        dBestHistory = std::min(dBestHistory, (Seconds() - dStart) / nMakeHistory);
        // Started afresh each round, so the printed average is one round's calls over one round's
        // persons, however many rounds run.
        nCalls = 0;
        dStart = Seconds();
        for (const Person& person : persons) {
            CheckResult result;
            CheckStatedRows(person.birth, person.rows, history, result);
            nCalls += result.nEngineCalls;
        }
        dBestCheck = std::min(dBestCheck, (Seconds() - dStart) / static_cast<double>(persons.size()));
    }
    std::printf("MakeHistory: %.2f us\n", dBestHistory * 1e6);
    std::printf("check of one person: %.2f us, %.1f engine calls on average (at most %d)\n", dBestCheck * 1e6,
                static_cast<double>(nCalls) / static_cast<double>(persons.size()),
                static_cast<int>(CHECK_MAX_ENGINE_CALLS));
    // The two bests may come from different rounds.
    std::printf("check / MakeHistory: %.1fx (target 50x)\n", dBestCheck / dBestHistory);
    return 0;
}
