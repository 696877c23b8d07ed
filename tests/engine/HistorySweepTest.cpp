// Random inputs of the kinds the main window produces, checked against
// properties every result must have.
#include "CException.h"
#include "FixedToday.h"
#include "HistoryData.h"
#include "HistoryInvariants.h"
#include "HistoryTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

// Draws random people and school paths from one seeded generator. Each Pick advances m_random, so
// adding or reordering a draw changes the inputs that follow.
class Inputs
{
public:
    explicit Inputs(unsigned seed) : m_random(seed) {}

    int Pick(int nFrom, int nTo) { return std::uniform_int_distribution<int>(nFrom, nTo)(m_random); }
    bool Flip() { return Pick(0, 1) == 1; }

    // A person and a path as the window's Calculate sets them up.
    void Fill(CHistoryData& h)
    {
        // The sweep reuses one object for its runs, and LinkPath sets only the links of the path
        // it picks, so the previous run's values must go first.
        h.Reset();
        // A birth date that exists, up to today's date of the sweep.
        h.m_nBirthYear = Pick(1868, 2018);
        h.m_nBirthMonth = Pick(1, 12);
        const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
        const bool bLeap = h.m_nBirthYear % 4 == 0 && (h.m_nBirthYear % 100 != 0 || h.m_nBirthYear % 400 == 0);
        // Needs the year and month drawn above: February 2000 gives 1 to 29, February 1900 only 1
        // to 28. With 2018 as the last year, no date falls after 2019-04-07.
        h.m_nBirthDay = Pick(1, days[h.m_nBirthMonth - 1] + (h.m_nBirthMonth == 2 && bLeap ? 1 : 0));
        h.m_bShowAge = Flip();
        for (int n = 1; n <= STAGE_COUNT; ++n) {
            h.Stage(n).nRetakeYears = Pick(0, 2);
            h.Stage(n).nRepeatYears = Pick(0, 2);
        }
        const int hsMonths[] = { 36, 48, 60, 84 };
        const int vocMonths[] = { 12, 24, 36, 48 };
        const int uniMonths[] = { 48, 60, 72, 6, 12 };
        h.Stage(3).nMonths = hsMonths[Pick(0, 3)];
        h.m_bTechnicalCollege = h.Stage(3).nMonths >= 60;
        h.Stage(5).nMonths = vocMonths[Pick(0, 3)];
        h.Stage(6).nMonths = uniMonths[Pick(0, 4)] + (Flip() ? 6 : 0);

        const int nFinal = Pick(1, 8);
        // Comes after the months are drawn, because LinkPath reads the length of stage 3 and may
        // replace it with 84.
        LinkPath(h, nFinal);
        StageData& last = h.Stage(nFinal);
        last.nNextStage = STAGE_END;
        last.nOutcome = Pick(0, 2);
        last.nLeaveYear = last.nOutcome == OUTCOME_COMPLETED ? 0 : Pick(0, 8);

        if (Flip())
            h.Stage(6).nEntryMonth = 10;
        if (Flip())
            h.Stage(7).nEntryMonth = h.Stage(8).nEntryMonth = 10;
        const int shortened[] = { 1, 2, 3, 6, 7, 8 };
        // Runs last, so it also cuts a length set by LinkPath: stage 8 at 48 becomes 36. A stage 3
        // of 60 drops to 48 while m_bTechnicalCollege stays set.
        for (int n : shortened)
            if (Pick(0, 3) == 0)
                h.Stage(n).nMonths -= 12;
    }

private:
    // Links the stages that lead to nFinal. For 1 to 3 it changes nothing, and the links left by
    // Reset stand.
    void LinkPath(CHistoryData& h, int nFinal)
    {
        if (nFinal == 4 || nFinal == 5) {
            h.Stage(3).nNextStage = nFinal;
            return;
        }
        if (nFinal < 6)
            return;
        if (nFinal >= 7 && Pick(0, 3) == 0) { // technical college with advanced course
            h.Stage(3).nMonths = 84;
            h.m_bTechnicalCollege = TRUE;
            h.Stage(3).nNextStage = 7;
            return;
        }
        switch (Pick(0, 2)) {
        case 0:
            if (h.Stage(3).nMonths >= 60)
                h.Stage(3).nTransferYear = Pick(0, 3) == 1 ? 0 : Pick(2, 3);
            break;
        case 1:
            h.Stage(3).nNextStage = 4;
            h.Stage(4).nNextStage = 6;
            h.Stage(4).nTransferYear = Pick(0, 1) ? 0 : Pick(2, 3);
            break;
        default:
            h.Stage(3).nNextStage = 5;
            h.Stage(5).nNextStage = 6;
            break;
        }
        // Half of the paths to stage 8 that get this far go there straight from stage 6.
        if (nFinal == 8 && Flip()) {
            h.Stage(6).nNextStage = 8;
            h.Stage(8).nMonths = 48;
        }
    }

    std::mt19937 m_random;
};

} // namespace

TEST(HistorySweepTest, EveryResultIsWellFormedAndInOrder)
{
    FixedToday today(2019, 4, 7);
    Inputs inputs(20190407);
    CHistoryData h;
    // The fixed seed repeats the sequence, but each run depends on the draws before it, so
    // replaying a failure means starting from run 0.
    for (int nRun = 0; nRun < 20000; ++nRun) {
        inputs.Fill(h);
        h.MakeHistory();
        ASSERT_EQ(history_invariants::HistoryFault(h), "") << "run " << nRun;
    }
}

TEST(HistorySweepTest, ExtremeValuesStayDefined)
{
    FixedToday today(2019, 4, 7);
    const int extremes[] = { INT_MIN, INT_MIN + 1, -12, -1, 0, 1, 2, 12, 2019, INT_MAX - 1, INT_MAX };
    CHistoryData h;
    for (int nValue : extremes) {
        for (int nField = 0; nField < 7; ++nField) {
            for (int nStage = 1; nStage <= STAGE_COUNT; ++nStage) {
                // Starting afresh for each combination keeps an extreme value from carrying over
                // into the next one.
                h.Reset();
                h.m_bShowAge = 1;
                StageData& stage = h.Stage(nStage);
                int* fields[] = { &h.m_nBirthYear, &stage.nRetakeYears, &stage.nRepeatYears, &stage.nMonths,
                                  &stage.nTransferYear, &stage.nLeaveYear, &stage.nEntryMonth };
                *fields[nField] = nValue;
                if (nField == 5)
                    stage.nOutcome = OUTCOME_DROPPED_OUT;
                // Birth years outside 1868 to today are refused.
                if (nField == 0 && (nValue < 1868 || nValue > 2019)) {
                    EXPECT_THROW(h.MakeHistory(), COleException) << nValue;
                    continue;
                }
                // The last element is what follows the final CR LF, so this fails if a line end
                // comes after the age sentence. rfind at position 0 tests for a prefix.
                const std::vector<std::string> lines = SplitLines(h.MakeHistory());
                EXPECT_EQ(lines.back().rfind("現在の年齢は", 0), 0u);
            }
        }
    }
}
