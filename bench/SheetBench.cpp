// kesvar-cli on a sheet of a million persons: persons per second with one job
// and with two, the cost per person against one MakeHistory call measured in
// the same run, and the peak memory of the program. A shared machine's single
// measurements swing widely and others' work only ever adds, so the figures
// are measured in interleaved rounds and each is the best of its rounds;
// the ratios are those of the bests. Another build's kesvar-cli, when given,
// runs in the same rounds for a before and after.
//
// usage: sheet_bench [PERSONS [ROUNDS [OTHER_KESVAR_CLI]]]
#include "Calculation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double Seconds(clockid_t clock = CLOCK_MONOTONIC)
{
    struct timespec now;
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

double CpuSeconds(const struct timeval& time)
{
    return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
}

// A small fixed generator, so that every run has the same persons.
unsigned Next(unsigned& nState)
{
    nState = nState * 1103515245u + 12345u;
    return (nState >> 8) & 0xFFFFFF;
}

// One row of varied inputs: every level, outcome, course and path, counts,
// check boxes, the birth date in each form.
std::string Row(unsigned& nState, int nPerson)
{
    static const char* const kLevels[] = { "小学", "中学", "高校", "短大", "専門", "大学", "修士", "博士", "大学" };
    const int nYear = 1940 + static_cast<int>(Next(nState) % 70);
    const int nMonth = 1 + static_cast<int>(Next(nState) % 12);
    const int nDay = 1 + static_cast<int>(Next(nState) % 28);
    char szBirth[40];
    switch (Next(nState) % 3) {
    case 0:
        std::snprintf(szBirth, sizeof szBirth, "%d-%02d-%02d", nYear, nMonth, nDay);
        break;
    case 1:
        std::snprintf(szBirth, sizeof szBirth, "%d/%d/%d", nYear, nMonth, nDay);
        break;
    default:
        if (nYear >= 1989)
            std::snprintf(szBirth, sizeof szBirth, "H%d.%d.%d", nYear - 1988, nMonth, nDay);
        else
            std::snprintf(szBirth, sizeof szBirth, "S%d.%d.%d", nYear - 1925, nMonth, nDay);
    }
    std::string strRow = "社員" + std::to_string(nPerson) + "," + szBirth + ",";
    strRow += kLevels[Next(nState) % 9];
    strRow += ",";
    strRow += OUTCOME_NAMES[Next(nState) % 4 == 0 ? Next(nState) % OUTCOME_COUNT : 1]; // 1: 卒業
    for (int i = 0; i < 4; ++i)
        strRow += "," + std::to_string(Next(nState) % 5 == 0 ? Next(nState) % 3 : 0);
    strRow += ",";
    strRow += HIGH_SCHOOL_COURSE_NAMES[Next(nState) % 8 == 0 ? Next(nState) % HIGH_SCHOOL_COURSE_COUNT : 0];
    strRow += ",";
    strRow += UNIVERSITY_COURSE_NAMES[Next(nState) % 8 == 0 ? Next(nState) % 3 : 0];
    strRow += "," + std::to_string(Next(nState) % 6 == 0 ? Next(nState) % 7 : 0);
    strRow += Next(nState) % 2 ? ",1" : ",0";
    strRow += Next(nState) % 10 == 0 ? ",1\r\n" : ",\r\n";
    return strRow;
}

const char kHeader[] = "社員番号,生年月日,最終学歴,状態,高校浪人,大学浪人,高校留年,大学留年,高校・高専は,大学は,"
                       "進学・編入,年齢を表示する,大学は秋季入学\r\n";

// Runs the program on the sheet with its output thrown away: elapsed and
// processor seconds, peak resident memory in KB.
bool RunCli(const char* pszProgram, const std::string& strSheet, int nJobs, double& dSeconds, double& dCpu,
            long& nPeakKb)
{
    const std::string strJobs = std::to_string(nJobs);
    const double dStart = Seconds();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fdNull = open("/dev/null", O_WRONLY);
        dup2(fdNull, 1);
        dup2(fdNull, 2);
        execl(pszProgram, pszProgram, "--csv", strSheet.c_str(), "--today", "2026-12-15", "--jobs", strJobs.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int nStatus = 0;
    struct rusage usage = {};
    if (pid < 0 || wait4(pid, &nStatus, 0, &usage) != pid || !WIFEXITED(nStatus) || WEXITSTATUS(nStatus) > 1)
        return false;
    dSeconds = Seconds() - dStart;
    dCpu = CpuSeconds(usage.ru_utime) + CpuSeconds(usage.ru_stime);
    nPeakKb = usage.ru_maxrss;
    return true;
}

// The best of a program's runs with a number of jobs: elapsed and processor
// seconds, and the peak memory.
struct JobFigures
{
    double dSeconds = 1e9;
    double dCpu = 1e9;
    long nPeakKb = 0;

    bool Run(const char* pszProgram, const std::string& strSheet, int nJobs)
    {
        double dRunSeconds = 0, dRunCpu = 0;
        long nRunPeakKb = 0;
        if (!RunCli(pszProgram, strSheet, nJobs, dRunSeconds, dRunCpu, nRunPeakKb))
            return false;
        dSeconds = std::min(dSeconds, dRunSeconds);
        dCpu = std::min(dCpu, dRunCpu);
        nPeakKb = std::max(nPeakKb, nRunPeakKb);
        return true;
    }
};

struct CliFigures
{
    const char* pszName;
    const char* pszProgram;
    JobFigures jobs[2]; // one job, two jobs
};

} // namespace

int main(int argc, char** argv)
{
    const int nPersons = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int nRounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string strSheet = "/tmp/kesvar-sheet-bench-" + std::to_string(getpid()) + ".csv";

    // The sheet, and the same persons as requests for the engine alone.
    std::vector<HistoryRequest> requests;
    {
        FILE* pFile = std::fopen(strSheet.c_str(), "wb");
        if (!pFile)
            return 1;
        std::fputs(kHeader, pFile);
        unsigned nState = 1;
        for (int i = 0; i < nPersons; ++i) {
            const std::string strRow = Row(nState, i);
            std::fwrite(strRow.data(), 1, strRow.size(), pFile);
            if (i < 10000) {
                // The same row as the batch reads it, through the same checks.
                RequestTexts texts;
                std::vector<std::string> fields;
                size_t nStart = 0;
                for (size_t nComma; (nComma = strRow.find_first_of(",\r", nStart)) != std::string::npos;
                     nStart = nComma + 1)
                    fields.push_back(strRow.substr(nStart, nComma - nStart));
                texts.birth = { "b", fields[1].c_str() };
                texts.finalLevel = { "f", fields[2].c_str() };
                texts.outcome = { "o", fields[3].c_str() };
                HistoryRequest request;
                CalendarDay today;
                CString strError;
                if (BuildRequest(texts, request, today, strError))
                    requests.push_back(request);
            }
        }
        std::fclose(pFile);
    }

    // One MakeHistory call, on the persons' own models, in processor time:
    // this machine may be shared, and elapsed time counts the others too.
    UseToday({ 2026, 12, 15 });
    std::vector<CHistoryData> models(requests.size());
    size_t nModels = 0;
    for (const HistoryRequest& request : requests)
        if (ApplyRequest(request, models[nModels]) == REFUSAL_NONE)
            ++nModels;
    const auto makeHistory = [&] {
        const double dStart = Seconds(CLOCK_THREAD_CPUTIME_ID);
        for (int nPass = 0; nPass < 5; ++nPass)
            for (size_t i = 0; i < nModels; ++i)
                models[i].MakeHistory();
        return (Seconds(CLOCK_THREAD_CPUTIME_ID) - dStart) / static_cast<double>(5 * nModels);
    };

    std::vector<CliFigures> programs = { { "kesvar-cli", KESVAR_CLI_PROGRAM, {} } };
    if (argc > 3)
        programs.push_back({ "other kesvar-cli", argv[3], {} });
    double dPerCall = 1e9;
    for (int nRound = 0; nRound < nRounds; ++nRound) {
        dPerCall = std::min(dPerCall, makeHistory());
        for (CliFigures& program : programs)
            for (int i = 0; i < 2; ++i)
                if (!program.jobs[i].Run(program.pszProgram, strSheet, i + 1)) {
                    std::printf("%s failed\n", program.pszProgram);
                    return 1;
                }
    }

    std::printf("persons: %d, rounds: %d, MakeHistory: %.2f us processor time per call\n", nPersons, nRounds,
                dPerCall * 1e6);
    for (const CliFigures& program : programs) {
        std::printf("%s (%s):\n", program.pszName, program.pszProgram);
        for (int i = 0; i < 2; ++i) {
            const JobFigures& job = program.jobs[i];
            const double dCpuPerPerson = job.dCpu / nPersons;
            std::printf("  jobs %d: %.0f persons/s (elapsed %.2f s), processor time %.2f us per person = %.2f x "
                        "MakeHistory, peak memory %.1f MB\n",
                        i + 1, nPersons / job.dSeconds, job.dSeconds, dCpuPerPerson * 1e6, dCpuPerPerson / dPerCall,
                        job.nPeakKb / 1024.0);
        }
        std::printf("  two jobs against one: %.2f x\n", program.jobs[0].dSeconds / program.jobs[1].dSeconds);
    }
    if (programs.size() > 1)
        std::printf("kesvar-cli against the other, one job: %.2f x, two jobs: %.2f x\n",
                    programs[1].jobs[0].dSeconds / programs[0].jobs[0].dSeconds,
                    programs[1].jobs[1].dSeconds / programs[0].jobs[1].dSeconds);
    std::remove(strSheet.c_str());
    return 0;
}
