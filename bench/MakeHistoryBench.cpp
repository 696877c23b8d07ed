// Time of one calculation of the worked example with ages on: the records
// alone, and with the result box's text. The benchmarks' repetitions run
// interleaved, and each reports its best round too: on a shared machine
// others' work only ever adds.
#include "FixedToday.h"
#include "HistoryData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

void WorkedExample(CHistoryData& h)
{
    h.Reset();
    h.m_bShowAge = 1;
    h.Stage(STAGE_UNIVERSITY).nNextStage = STAGE_END;
}

double Best(const std::vector<double>& rounds)
{
    return *std::min_element(rounds.begin(), rounds.end());
}

void BM_MakeHistory(benchmark::State& state)
{
    FixedToday today(2019, 4, 7);
    CHistoryData h;
    for (auto _ : state) {
        WorkedExample(h);
        benchmark::DoNotOptimize(h.MakeHistory().GetLength());
    }
}
BENCHMARK(BM_MakeHistory)->Repetitions(9)->ComputeStatistics("best", Best)->ReportAggregatesOnly(true);

void BM_MakeRecords(benchmark::State& state)
{
    FixedToday today(2019, 4, 7);
    CHistoryData h;
    for (auto _ : state) {
        WorkedExample(h);
        benchmark::DoNotOptimize(h.MakeRecords());
    }
}
BENCHMARK(BM_MakeRecords)->Repetitions(9)->ComputeStatistics("best", Best)->ReportAggregatesOnly(true);

void BM_CurrentAge(benchmark::State& state)
{
    FixedToday today(2019, 4, 7);
    CHistoryData h;
    CString s;
    for (auto _ : state) {
        h.GetCurrentAge(s);
        benchmark::DoNotOptimize(s.GetLength());
    }
}
BENCHMARK(BM_CurrentAge)->Repetitions(9)->ComputeStatistics("best", Best)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Interleaved unless asked otherwise on the command line.
    std::vector<char*> args(argv, argv + argc);
    std::string strInterleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, strInterleave.data());
    int nArgs = static_cast<int>(args.size());
    benchmark::Initialize(&nArgs, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
