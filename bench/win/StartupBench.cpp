// Times, under the real system: the start of a program until its main window
// is visible, for Kesvar and Dorvanta and for two floors (a dialog program
// with one button, and a program of no code of its own showing Kesvar's
// template 102), and one Calculate in Kesvar. Prints medians and Kesvar's
// start as a multiple of each floor; the programs are run from a temporary
// folder so that their settings files go there.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kRuns = 15;

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Search
{
    DWORD nProcessId;
    HWND hWnd;
};

BOOL CALLBACK FindVisibleWindow(HWND hWnd, LPARAM lParam)
{
    Search* pSearch = reinterpret_cast<Search*>(lParam);
    DWORD nProcessId = 0;
    GetWindowThreadProcessId(hWnd, &nProcessId);
    if (nProcessId != pSearch->nProcessId || !IsWindowVisible(hWnd))
        return TRUE;
    pSearch->hWnd = hWnd;
    return FALSE;
}

// Starts the program and waits up to 30 s for its visible window.
HWND Start(const std::wstring& exe, PROCESS_INFORMATION& process)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return nullptr;
    Search search = { process.dwProcessId, nullptr };
    for (const double deadline = Now() + 30; !search.hWnd && Now() < deadline; Sleep(1))
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.hWnd;
}

void Stop(HWND hWnd, PROCESS_INFORMATION& process)
{
    if (hWnd)
        PostMessageW(hWnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// The programs take turns, so that a slower spell of the machine falls on
// all of them alike.
std::vector<double> StartupSeconds(const std::vector<std::wstring>& exes)
{
    std::vector<std::vector<double>> times(exes.size());
    for (int i = 0; i < kRuns; ++i) {
        for (size_t n = 0; n < exes.size(); ++n) {
            PROCESS_INFORMATION process = {};
            const double start = Now();
            const HWND hWnd = Start(exes[n], process);
            times[n].push_back(hWnd ? Now() - start : -1);
            Stop(hWnd, process);
        }
    }
    std::vector<double> medians;
    for (const std::vector<double>& programTimes : times)
        medians.push_back(Median(programTimes));
    return medians;
}

double CalculateSeconds(const std::wstring& exe)
{
    PROCESS_INFORMATION process = {};
    const HWND hWnd = Start(exe, process);
    std::vector<double> times;
    for (int i = 0; hWnd && i < 101; ++i) {
        const double start = Now();
        SendMessageW(hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hWnd, IDOK)));
        times.push_back(Now() - start);
    }
    Stop(hWnd, process);
    return times.empty() ? -1 : Median(times);
}

std::wstring CopyToFolder(const std::wstring& from, const std::wstring& folder)
{
    const std::wstring to = folder + from.substr(from.find_last_of(L"\\/") + 1);
    CopyFileW(from.c_str(), to.c_str(), FALSE);
    return to;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: StartupBench Kesvar.exe Dorvanta.exe MinimalDialog.exe TemplateDialog.exe\n");
        return 2;
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"KesvarBench" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring kesvar = CopyToFolder(argv[1], folder);
    const std::wstring dorvanta = CopyToFolder(argv[2], folder);
    const std::wstring minimal = CopyToFolder(argv[3], folder);
    const std::wstring templateOnly = CopyToFolder(argv[4], folder);

    const std::vector<double> starts = StartupSeconds({ minimal, templateOnly, kesvar, dorvanta });
    const double oneButton = starts[0];
    const double template102 = starts[1];
    std::printf("start until the window is visible, median of %d:\n", kRuns);
    std::printf("  one-button dialog program       %8.1f ms\n", oneButton * 1e3);
    std::printf("  Kesvar's template 102, no code  %8.1f ms\n", template102 * 1e3);
    std::printf("  Kesvar                          %8.1f ms  %.2fx the template, %.2fx one button\n",
                starts[2] * 1e3, starts[2] / template102, starts[2] / oneButton);
    std::printf("  Dorvanta                        %8.1f ms  %.2fx one button\n", starts[3] * 1e3,
                starts[3] / oneButton);
    std::printf("one Calculate with both saves (a command sent to the window), median of 101:\n");
    std::printf("  Kesvar                          %8.3f ms\n", CalculateSeconds(kesvar) * 1e3);
    std::fflush(stdout);
    return 0;
}
