/*
 * Starts kesvar-cli as a child process for the tests and hands back its exit status and the bytes
 * it wrote. CliScratch owns two sibling folders, one for a test's files and one for the streams of
 * its runs. A run calls NextRun first, so that StreamPath names a fresh set of files, then writes
 * the input, starts the program with its standard streams redirected, and reads the results back
 * once it has ended. Both platforms offer the same RunKesvarCli; the pipe and console runs exist
 * on Windows alone. Paths travel as UTF-8 strings and become file-system paths just before use.
 */
#include "CliProcess.h"

#include "TextCodec.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// On Windows a path built from a narrow string is read in the active code page, so the UTF-8 bytes
// are widened first. Elsewhere the bytes are the path.
std::filesystem::path FsPath(const std::string& strUtf8)
{
#ifdef _WIN32
    return std::filesystem::path(TextCodec::ToWide(TextEncoding::Utf8, strUtf8.data(), strUtf8.size()));
#else
    return std::filesystem::path(strUtf8);
#endif
}

// The inverse of FsPath: a path goes back to the UTF-8 form in which CliScratch stores its folders
// and the program receives its arguments.
std::string Utf8Path(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::wstring& strWide = path.native();
    return TextCodec::FromWide(TextEncoding::Utf8, strWide.data(), strWide.size());
#else
    return path.native();
#endif
}

void WriteFile(const std::string& strPath, const std::string& strBytes)
{
    // Binary mode keeps "\r\n", byte-order marks and Shift-JIS bytes exactly as the test gave
    // them.
    std::ofstream file(FsPath(strPath), std::ios::binary | std::ios::trunc);
    file << strBytes;
}

// Gives the raw bytes, line ends included, so that a test sees "\r\n" where the program wrote it.
// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& strPath)
{
    std::ifstream file(FsPath(strPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

CliScratch::CliScratch()
{
    // The process id keeps test programs running side by side apart; this count keeps apart the
    // scratch objects within one of them.
    static int s_nCount = 0;
    // A Japanese name, as a user's folder may have.
    const std::filesystem::path folder = std::filesystem::temp_directory_path()
        / FsPath(reinterpret_cast<const char*>(u8"履歴cli-") + std::to_string(
#ifdef _WIN32
                     GetCurrentProcessId()
#else
                     getpid()
#endif
                         ) + "-" + std::to_string(s_nCount++));
    // A sibling folder, not one inside the first, so that Names() lists the test's own files and
    // no stream files.
    std::filesystem::path streams = folder;
    streams += ".streams";
    // Process ids come round again, so whatever an earlier process left under the same name is
    // cleared before the folders are made.
    for (const std::filesystem::path& path : { folder, streams }) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    m_strFolder = Utf8Path(folder);
    m_strStreams = Utf8Path(streams);
}

CliScratch::~CliScratch()
{
    // With an error code remove_all reports a failure instead of throwing, and an exception
    // leaving a destructor would end the test program. A folder that is still in use may therefore
    // stay behind.
    std::error_code error;
    std::filesystem::remove_all(FsPath(m_strFolder), error);
    std::filesystem::remove_all(FsPath(m_strStreams), error);
}

std::string CliScratch::StreamPath(const char* pszStream) const
{
    // The run number goes in front of the suffix: after the first NextRun ".in" becomes "1.in",
    // after the second "2.in". All streams of one run must be named without another NextRun
    // between them.
    return Utf8Path(FsPath(m_strStreams) / FsPath(std::to_string(m_nRun) + pszStream));
}

std::string CliScratch::Path(const std::string& strName) const
{
    // An empty name gives the folder itself with a trailing separator.
    return Utf8Path(FsPath(m_strFolder) / FsPath(strName));
}

void CliScratch::Write(const std::string& strName, const std::string& strBytes) const
{
    WriteFile(Path(strName), strBytes);
}

std::string CliScratch::Read(const std::string& strName) const
{
    return ReadFile(Path(strName));
}

std::vector<std::string> CliScratch::Names() const
{
    std::vector<std::string> names;
    // The listing is not recursive and its order is unspecified, so callers should compare counts
    // or sort first.
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(m_strFolder)))
        names.push_back(Utf8Path(entry.path().filename()));
    return names;
}

std::string ToCp932(const std::string& strUtf8)
{
    return TextCodec::Convert(TextEncoding::Utf8, TextEncoding::Cp932, strUtf8);
}

std::string Utf16(const std::u16string& strText, bool bBigEndian)
{
    // The mark is written as bytes in the chosen order, and the units after it follow that same
    // order.
    std::string strBytes = bBigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : strText) {
        // 氏 is U+6C0F, so hi is 6C and lo is 0F: big-endian text gets 6C 0F, little-endian 0F 6C.
        // A surrogate pair is two units, each turned by itself, with the order of the pair kept.
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        strBytes += bBigEndian ? std::string{ hi, lo } : std::string{ lo, hi };
    }
    return strBytes;
}

std::vector<Refusal> WorkbookRefusals()
{
    const auto u8 = [](const char8_t* psz) { return std::string(reinterpret_cast<const char*>(psz)); };
    // The byte strings hold NULs, so each is given its length: without the 8, the first would end
    // after five bytes. The messages carry no line end; the caller adds CLI_NEWLINE.
    return {
        { std::string("PK\x03\x04\x14\x00\x06\x00", 8),
          u8(u8"kesvar-cli: Excel のブック(.xlsx)は読めません。表計算ソフトで「CSV UTF-8」として保存してください") },
        { std::string("PK\x03\x04\x14\x00\x00\x00\x00\x00mimetypeapplication/vnd.oasis.opendocument.spreadsheet", 64),
          u8(u8"kesvar-cli: OpenDocument のスプレッドシート(.ods)は読めません。表計算ソフトで「CSV UTF-8」として保存してください") },
        { std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10),
          u8(u8"kesvar-cli: Excel 97-2003 のブック(.xls)は読めません。表計算ソフトで「CSV UTF-8」として保存してください") },
    };
}

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& strUtf8)
{
    return TextCodec::ToWide(TextEncoding::Utf8, strUtf8.data(), strUtf8.size());
}

// Under Wine the Unix path /a/b is Z:\a\b.
std::wstring ProgramPath()
{
    std::wstring strPath = Wide(KESVAR_CLI_EXE);
    for (wchar_t& c : strPath)
        if (c == L'/')
            c = L'\\';
    // A path that starts at the root gets the drive: /b/cli.exe has become \b\cli.exe and ends as
    // Z:\b\cli.exe. One with a drive letter keeps its own.
    if (!strPath.empty() && strPath[0] == L'\\')
        strPath = L"Z:" + strPath;
    return strPath;
}

HANDLE OpenInherited(const std::string& strPath, bool bWrite)
{
    // TRUE makes the handle inheritable; without it the child could not use the handle as a
    // standard stream.
    SECURITY_ATTRIBUTES attributes = { sizeof attributes, nullptr, TRUE };
    // Reading needs an existing file, so the .in file must be written beforehand; writing starts
    // from an empty one.
    return CreateFileW(Wide(strPath).c_str(), bWrite ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, &attributes,
                       bWrite ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs the program with the given standard handles to its end (two minutes
// at most) and gives its exit status; -1 when it cannot start.
int RunToEnd(const std::vector<std::string>& args, HANDLE hIn, HANDLE hOut, HANDLE hErr, DWORD dwFlags)
{
    const std::wstring strProgram = ProgramPath();
    // The quoted program comes first because the child takes the first token as its own name. The
    // quotes keep a path or an argument with spaces in one piece.
    std::wstring strCommandLine = L"\"" + strProgram + L"\"";
    for (const std::string& strArg : args)
        strCommandLine += L" \"" + Wide(strArg) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = hIn;
    startup.hStdOutput = hOut;
    startup.hStdError = hErr;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, hence the mutable buffer. TRUE lets the
    // child inherit the stream handles.
    if (!CreateProcessW(strProgram.c_str(), strCommandLine.data(), nullptr, nullptr, TRUE, dwFlags, nullptr, nullptr,
                        &startup, &process))
        return -1;
    // The limit is in milliseconds. A program that hangs is ended with code 99, apart from the 0,
    // 1 and 2 that the tests expect.
    if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 99);
    DWORD dwStatus = 0;
    GetExitCodeProcess(process.hProcess, &dwStatus);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(dwStatus);
}

} // namespace

CliRun RunKesvarCli(CliScratch& scratch, const std::vector<std::string>& args, const std::string& strInput)
{
    scratch.NextRun();
    WriteFile(scratch.StreamPath(".in"), strInput);
    const HANDLE hIn = OpenInherited(scratch.StreamPath(".in"), false);
    const HANDLE hOut = OpenInherited(scratch.StreamPath(".out"), true);
    const HANDLE hErr = OpenInherited(scratch.StreamPath(".err"), true);
    CliRun run;
    run.nStatus = RunToEnd(args, hIn, hOut, hErr, CREATE_NO_WINDOW);
    CloseHandle(hIn);
    CloseHandle(hOut);
    CloseHandle(hErr);
    run.strOut = ReadFile(scratch.StreamPath(".out"));
    run.strErr = ReadFile(scratch.StreamPath(".err"));
    return run;
}

CliRun RunKesvarCliIntoClosedPipe(CliScratch& scratch, const std::vector<std::string>& args)
{
    scratch.NextRun();
    WriteFile(scratch.StreamPath(".in"), std::string());
    SECURITY_ATTRIBUTES attributes = { sizeof attributes, nullptr, TRUE };
    HANDLE hRead = nullptr;
    HANDLE hWrite = nullptr;
    // If the pipe cannot be made, this goes back as it is, with status -1. strOut stays empty in
    // this kind of run, since nobody reads the pipe.
    CliRun run;
    if (!CreatePipe(&hRead, &hWrite, &attributes, 0))
        return run;
    CloseHandle(hRead); // the reader has gone before the first byte
    const HANDLE hIn = OpenInherited(scratch.StreamPath(".in"), false);
    const HANDLE hErr = OpenInherited(scratch.StreamPath(".err"), true);
    run.nStatus = RunToEnd(args, hIn, hWrite, hErr, CREATE_NO_WINDOW);
    CloseHandle(hIn);
    CloseHandle(hWrite);
    CloseHandle(hErr);
    run.strErr = ReadFile(scratch.StreamPath(".err"));
    return run;
}

std::wstring RunKesvarCliOnConsole(CliScratch& scratch, const std::vector<std::string>& args)
{
    // A screen buffer of a new console of this process for the program's
    // output; the test's own report goes on where it goes.
    const HANDLE hStdOut = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE hStdErr = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole(); // Wine's bridge to the terminal has no screen buffers
    if (!AllocConsole())
        return L"(no console)";
    // AllocConsole may replace the standard handles of this process, so the saved ones are put
    // back.
    SetStdHandle(STD_OUTPUT_HANDLE, hStdOut);
    SetStdHandle(STD_ERROR_HANDLE, hStdErr);
    SECURITY_ATTRIBUTES attributes = { sizeof attributes, nullptr, TRUE };
    const HANDLE hConsole = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                      &attributes, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (hConsole == INVALID_HANDLE_VALUE)
        return L"(no console)";
    scratch.NextRun();
    WriteFile(scratch.StreamPath(".in"), std::string());
    const HANDLE hIn = OpenInherited(scratch.StreamPath(".in"), false);
    const HANDLE hErr = OpenInherited(scratch.StreamPath(".err"), true);
    std::wstring strShown;
    // Flag 0 instead of CREATE_NO_WINDOW: the program has to share this process's console, to
    // which the screen buffer belongs.
    if (RunToEnd(args, hIn, hConsole, hErr, 0) >= 0) {
        CONSOLE_SCREEN_BUFFER_INFO info = {};
        GetConsoleScreenBufferInfo(hConsole, &info);
        // The cursor tells how much was written. After nine ended lines it stands at column 0 of
        // row 9, which gives rows 0 to 8; text without a line end leaves it further right and adds
        // its row.
        const SHORT nRows = info.dwCursorPosition.Y + (info.dwCursorPosition.X > 0 ? 1 : 0);
        for (SHORT nRow = 0; nRow < nRows; ++nRow) {
            std::wstring strRow(static_cast<size_t>(info.dwSize.X), L' ');
            DWORD dwRead = 0;
            ReadConsoleOutputCharacterW(hConsole, strRow.data(), static_cast<DWORD>(strRow.size()), { 0, nRow },
                                        &dwRead);
            strRow.resize(dwRead);
            // On a blank row find_last_not_of gives npos, npos + 1 wraps to 0, and the whole row
            // is erased.
            strRow.erase(strRow.find_last_not_of(L' ') + 1);
            strShown += strRow + L"\n";
        }
    }
    CloseHandle(hIn);
    CloseHandle(hErr);
    CloseHandle(hConsole);
    return strShown;
}

#else

CliRun RunKesvarCli(CliScratch& scratch, const std::vector<std::string>& args, const std::string& strInput)
{
    scratch.NextRun();
    WriteFile(scratch.StreamPath(".in"), strInput);
    std::vector<char*> argv;
    std::string strProgram = KESVAR_CLI_EXE;
    argv.push_back(strProgram.data());
    // execv wants writable char pointers, so they point into these copies. The vector must not
    // change once its pointers have been taken.
    std::vector<std::string> copies = args;
    for (std::string& strArg : copies)
        argv.push_back(strArg.data());
    argv.push_back(nullptr);
    CliRun run;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fdIn = open(scratch.StreamPath(".in").c_str(), O_RDONLY);
        const int fdOut = open(scratch.StreamPath(".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int fdErr = open(scratch.StreamPath(".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Descriptors 0, 1 and 2 survive execv, so the program finds the run's files as its
        // standard streams.
        dup2(fdIn, 0);
        dup2(fdOut, 1);
        dup2(fdErr, 2);
        execv(argv[0], argv.data());
        // Reached if execv fails. _exit skips the exit handlers and the buffered output that the
        // child took over from the test program.
        _exit(127);
    }
    int nWait = 0;
    // A program ended by a signal has no exit status, so nStatus keeps its -1.
    if (pid > 0 && waitpid(pid, &nWait, 0) == pid && WIFEXITED(nWait))
        run.nStatus = WEXITSTATUS(nWait);
    run.strOut = ReadFile(scratch.StreamPath(".out"));
    run.strErr = ReadFile(scratch.StreamPath(".err"));
    return run;
}

#endif
