// Time of one calculation of the worked example with ages on.
#include "FixedToday.h"
#include "HistoryData.h"

#include <benchmark/benchmark.h>

static void BM_MakeHistory(benchmark::State& state)
{
    FixedToday today(2019, 4, 7);
    CHistoryData h;
    for (auto _ : state) {
        h.Reset();
        h.m_bShowAge = 1;
        h.Stage(STAGE_UNIVERSITY).nNextStage = STAGE_END;
        benchmark::DoNotOptimize(h.MakeHistory().GetLength());
    }
}
BENCHMARK(BM_MakeHistory)->Repetitions(9)->ReportAggregatesOnly(true);


static void BM_CurrentAge(benchmark::State& state)
{
    FixedToday today(2019, 4, 7);
    CHistoryData h;
    CString s;
    for (auto _ : state) {
        h.GetCurrentAge(s);
        benchmark::DoNotOptimize(s.GetLength());
    }
}
BENCHMARK(BM_CurrentAge);
BENCHMARK_MAIN();
