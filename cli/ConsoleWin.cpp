// kesvar-cli's system on Windows: arguments as UTF-16, Unicode on the
// console whatever its code page, the chosen encoding when redirected.
#include "Console.h"

#include "AtomicFile.h"
#include "Cli.h"

#include <windows.h>
#include <shellapi.h>

namespace {

// Paths travel through the program as UTF-8, which main makes from the UTF-16 command line, and
// are turned back here for the wide system calls.
std::wstring WidePath(const std::string& strPath)
{
    return TextCodec::ToWide(TextEncoding::Utf8, strPath.data(), strPath.size());
}

bool IsConsole(HANDLE hHandle)
{
    // Succeeds only for a real console. NUL is a character device too but has no console mode, so
    // it is treated like a file or pipe.
    DWORD dwMode = 0;
    return GetConsoleMode(hHandle, &dwMode) != 0;
}

bool WriteHandle(HANDLE hHandle, const char* pData, size_t nLength)
{
    // WriteFile takes a 32-bit length and may write less than asked, so the loop advances by what
    // was really written. 2.5 MiB goes as 1, 1 and 0.5 MiB. A successful call that wrote nothing
    // counts as failure, as the loop would otherwise never end.
    while (nLength > 0) {
        DWORD dwWritten = 0;
        const DWORD dwChunk = nLength > (1u << 20) ? (1u << 20) : static_cast<DWORD>(nLength);
        if (!WriteFile(hHandle, pData, dwChunk, &dwWritten, nullptr) || dwWritten == 0)
            return false;
        pData += dwWritten;
        nLength -= dwWritten;
    }
    return true;
}

// The console takes text in pieces of this many UTF-16 units at most.
constexpr size_t CONSOLE_CHUNK = 8192;

// Text for a console goes as UTF-16, so that any console code page shows it.
bool WriteConsoleText(HANDLE hHandle, TextEncoding encoding, const char* pData, size_t nLength)
{
    const std::wstring strWide = TextCodec::ToWide(encoding, pData, nLength);
    size_t nDone = 0;
    // 10000 units go as 8192 and 1808. If unit 8191 is the first half of a surrogate pair, the
    // first piece is 8191 units and the second 1809.
    while (nDone < strWide.size()) {
        DWORD dwWritten = 0;
        const DWORD dwChunk = static_cast<DWORD>(ConsolePieceLength(strWide, nDone, CONSOLE_CHUNK));
        if (!WriteConsoleW(hHandle, strWide.data() + nDone, dwChunk, &dwWritten, nullptr) || dwWritten == 0)
            return false;
        nDone += dwWritten;
    }
    return true;
}

// bOwned tells whether the destructor closes the handle: true for an opened file, false for
// standard input, which belongs to the process.
class CHandleSource : public CByteSource
{
public:
    CHandleSource(HANDLE hHandle, bool bOwned) : m_hHandle(hHandle), m_bOwned(bOwned) {}
    ~CHandleSource() override
    {
        if (m_bOwned)
            CloseHandle(m_hHandle);
    }
    long long Read(char* pBuffer, size_t nMax) override
    {
        DWORD dwRead = 0;
        // At most 1 MiB is read per call whatever nMax is, so a short count is not the end of the
        // input. Callers go on until 0.
        const DWORD dwMax = nMax > (1u << 20) ? (1u << 20) : static_cast<DWORD>(nMax);
        if (!ReadFile(m_hHandle, pBuffer, dwMax, &dwRead, nullptr))
            return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1; // a pipe's writer has finished
        return dwRead;
    }

private:
    HANDLE m_hHandle;
    bool m_bOwned;
};

// Reduces a system error to the few reasons a message can name. Whatever is not listed, such as
// access denied, becomes NotWritable.
FileProblem ProblemOf(DWORD dwError)
{
    switch (dwError) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return FileProblem::DiskFull;
    case ERROR_PATH_NOT_FOUND:
        return FileProblem::NoFolder;
    default:
        return FileProblem::NotWritable;
    }
}

// Standard output or a device (NUL, CON): Unicode on a console, the bytes
// themselves elsewhere.
class CHandleTarget : public COutputTarget
{
public:
    // Whether the handle is a console is settled once here. The encoding is that of the bytes
    // Write will get, and it is used only to decode them for a console.
    CHandleTarget(HANDLE hHandle, bool bOwned, TextEncoding encoding)
        : m_hHandle(hHandle), m_bOwned(bOwned), m_bConsole(IsConsole(hHandle)), m_encoding(encoding)
    {
    }
    ~CHandleTarget() override
    {
        if (m_bOwned)
            CloseHandle(m_hHandle);
    }
    bool Write(const char* pData, size_t nLength) override
    {
        if (m_bConsole ? WriteConsoleText(m_hHandle, m_encoding, pData, nLength)
                       : WriteHandle(m_hHandle, pData, nLength))
            return true;
        // Taken before any other call can change it. For the two pipe errors below the process
        // ends here with CLI_USAGE, so no caller ever sees them as a failed write.
        const DWORD dwError = GetLastError();
        // The reader has gone (| more, | findstr closed early): the run ends
        // quietly, as a closed pipe ends it on other systems.
        if (dwError == ERROR_NO_DATA || dwError == ERROR_BROKEN_PIPE)
            ExitProcess(CLI_USAGE);
        m_problem = ProblemOf(dwError);
        return false;
    }
    bool Finish() override { return true; }
    FileProblem Problem() const override { return m_problem; }

private:
    HANDLE m_hHandle;
    bool m_bOwned;
    bool m_bConsole;
    TextEncoding m_encoding;
    FileProblem m_problem = FileProblem::None;
};

// Leaves the target file alone until Finish commits the writer. Open must succeed before the first
// Write.
class CFileTarget : public COutputTarget
{
public:
    bool Open(const std::string& strPath) { return m_writer.Open(WidePath(strPath)); }
    bool Write(const char* pData, size_t nLength) override { return m_writer.Write(pData, nLength); }
    bool Finish() override { return m_writer.Commit(); }
    FileProblem Problem() const override { return m_writer.Problem(); }

private:
    CAtomicFileWriter m_writer;
};

// A device (NUL, CON, COM1) opened for writing; null for anything on a disk.
HANDLE OpenDevice(const std::wstring& strPath)
{
    // OPEN_EXISTING makes this a mere probe: it creates nothing and does not truncate a file that
    // is there. When the open fails, OpenOutput tries the path as an ordinary file, and the reason
    // reported is the one from there.
    const HANDLE hFile = CreateFileW(strPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return nullptr;
    // An ordinary file has to be closed again, since it is to be replaced by a rename and not
    // written in place.
    if (GetFileType(hFile) == FILE_TYPE_DISK) {
        CloseHandle(hFile);
        return nullptr;
    }
    return hFile;
}

// The volume and the file's index on it: one file, whatever names,
// links or folders lead to it.
bool Identify(const std::string& strPath, BY_HANDLE_FILE_INFORMATION& info)
{
    // Standard input has an identity only when redirected from a file on a disk. A pipe or console
    // gives false and so matches no output.
    if (strPath == "-") {
        const HANDLE hInput = GetStdHandle(STD_INPUT_HANDLE);
        return GetFileType(hInput) == FILE_TYPE_DISK && GetFileInformationByHandle(hInput, &info) != 0;
    }
    // Asking for no access rights is enough to query the identity and, with full sharing, works
    // while other programs have the file open. FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be
    // opened at all.
    const HANDLE hFile = CreateFileW(WidePath(strPath).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    const bool bOk = GetFileInformationByHandle(hFile, &info) != 0 && GetFileType(hFile) == FILE_TYPE_DISK;
    CloseHandle(hFile);
    return bOk;
}

// Ctrl-C, Ctrl-Break, a closed console window, the end of the session: the
// temporary file goes with the program, leaving the old output as it was.
BOOL WINAPI OnConsoleEnding(DWORD)
{
    // Windows calls this on a thread of its own while the run may still be writing. Returning
    // FALSE passes the event on to the default handler, which ends the process.
    CAtomicFileWriter::AbandonAll();
    return FALSE;
}

class CWindowsConsole : public CConsole
{
public:
    std::unique_ptr<CByteSource> OpenInput(const std::string& strPath, long long& nSize) override
    {
        // Set first, so that standard input, a failed open and a file whose size cannot be read
        // all report -1.
        nSize = -1;
        if (strPath == "-")
            return std::make_unique<CHandleSource>(GetStdHandle(STD_INPUT_HANDLE), false);
        // Sharing for writing lets a sheet be read while another program still has it open for
        // writing.
        const HANDLE hFile = CreateFileW(WidePath(strPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (hFile == INVALID_HANDLE_VALUE)
            return nullptr;
        LARGE_INTEGER size;
        if (GetFileSizeEx(hFile, &size))
            nSize = size.QuadPart;
        return std::make_unique<CHandleSource>(hFile, true);
    }

    std::unique_ptr<COutputTarget> OpenOutput(const std::string& strPath, FileProblem& problem) override
    {
        problem = FileProblem::None;
        if (strPath.empty())
            return std::make_unique<CHandleTarget>(GetStdHandle(STD_OUTPUT_HANDLE), false, m_encoding);
        // Devices are tried before the file writer, which would otherwise try to rename a file
        // over a name like NUL.
        if (const HANDLE hDevice = OpenDevice(WidePath(strPath)))
            return std::make_unique<CHandleTarget>(hDevice, true, m_encoding);
        auto target = std::make_unique<CFileTarget>();
        if (target->Open(strPath))
            return target;
        problem = target->Problem();
        return nullptr;
    }

    bool IsSameFile(const std::string& strInput, const std::string& strOutput) override
    {
        // The file index is 64 bits in two halves and is unique only within its volume, so all
        // three numbers must agree. An output that does not exist yet cannot be identified and
        // gives false.
        BY_HANDLE_FILE_INFORMATION input, output;
        return Identify(strInput, input) && Identify(strOutput, output)
            && input.dwVolumeSerialNumber == output.dwVolumeSerialNumber
            && input.nFileIndexHigh == output.nFileIndexHigh && input.nFileIndexLow == output.nFileIndexLow;
    }

    void WriteErrorText(const std::string& strText, TextEncoding encoding) override
    {
        const HANDLE hHandle = GetStdHandle(STD_ERROR_HANDLE);
        // A console gets Unicode whatever encoding was chosen. Redirected messages are converted
        // to the encoding set by SetEncoding, so they match redirected output. The CR LF line ends
        // are kept in both cases.
        if (IsConsole(hHandle)) {
            WriteConsoleText(hHandle, encoding, strText.data(), strText.size());
            return;
        }
        const std::string strOut = TextCodec::Convert(encoding, m_encoding, strText);
        WriteHandle(hHandle, strOut.data(), strOut.size());
    }

    // Looks at standard error, not standard output, so the answer stays true when only the results
    // are redirected.
    bool IsTerminal() override { return IsConsole(GetStdHandle(STD_ERROR_HANDLE)); }
    int ProcessorCount() override
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
    }
    // Milliseconds since the system started, as seconds: 1500 gives 1.5. The 64-bit counter does
    // not wrap in practice, and only differences between two calls matter.
    double Seconds() override { return static_cast<double>(GetTickCount64()) / 1000; }
    const char* Newline() const override { return "\r\n"; }
};

} // namespace

int main()
{
    int nArgs = 0;
    // The command line is fetched as UTF-16 because the arguments of a plain main come in the ANSI
    // code page, which cannot hold every file name.
    LPWSTR* ppArgs = CommandLineToArgvW(GetCommandLineW(), &nArgs);
    std::vector<std::string> args;
    // Starts at 1 to leave out the program name. If the split failed, ppArgs is null and the run
    // goes on without arguments.
    for (int i = 1; ppArgs && i < nArgs; ++i)
        args.push_back(TextCodec::FromWide(TextEncoding::Utf8, ppArgs[i], wcslen(ppArgs[i])));
    // The array and its strings are one block, to be freed once and only after the strings have
    // been copied. LocalFree accepts null.
    LocalFree(ppArgs);
    // Registered before RunCli opens any output, so that no temporary file exists without the
    // handler in place.
    SetConsoleCtrlHandler(OnConsoleEnding, TRUE);
    CWindowsConsole console;
    return RunCli(args, console);
}
