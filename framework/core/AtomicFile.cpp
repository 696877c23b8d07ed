#include "AtomicFile.h"

#include <algorithm>
#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The temporary file's name starts with the target's, so a leftover one
// shows which file it belonged to; process id and counter keep two writers
// apart.
std::filesystem::path TemporaryPath(const std::filesystem::path& path, unsigned long nProcess)
{
    static std::atomic<unsigned> s_nCounter{0};
    std::string strSuffix(".");
    strSuffix.append(std::to_string(nProcess)).append("-").append(std::to_string(s_nCounter++)).append(".tmp");
    std::filesystem::path temporary(path);
    temporary += strSuffix;
    return temporary;
}

// A few names taken by others are skipped; more means something else is wrong.
constexpr int TEMPORARY_ATTEMPTS = 16;

// The process that made a temporary file of path, read from the file's
// name; 0 when the name is not one that TemporaryPath gives.
unsigned long TemporaryOwner(const std::filesystem::path& path, const std::filesystem::path& candidate)
{
    const std::filesystem::path::string_type strName = candidate.filename().native();
    const std::filesystem::path::string_type strHead = (path.filename() += ".").native();
    const std::filesystem::path::string_type strTail = std::filesystem::path(".tmp").native();
    if (strName.size() <= strHead.size() + strTail.size() || strName.compare(0, strHead.size(), strHead) != 0
        || strName.compare(strName.size() - strTail.size(), strTail.size(), strTail) != 0)
        return 0;
    unsigned long long nProcess = 0;
    bool bCounter = false;
    for (size_t i = strHead.size(); i < strName.size() - strTail.size(); ++i) {
        const auto c = strName[i];
        if (c >= '0' && c <= '9') {
            if (!bCounter)
                nProcess = std::min<unsigned long long>(nProcess * 10 + static_cast<unsigned>(c - '0'), ~0u);
        } else if (c == '-' && !bCounter) {
            bCounter = true;
        } else {
            return 0;
        }
    }
    return bCounter ? static_cast<unsigned long>(nProcess) : 0;
}

bool IsProcessRunning(unsigned long nProcess)
{
#ifdef _WIN32
    const HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, nProcess);
    if (!hProcess)
        return GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    const bool bRunning = WaitForSingleObject(hProcess, 0) == WAIT_TIMEOUT;
    CloseHandle(hProcess);
    return bRunning;
#else
    return kill(static_cast<pid_t>(nProcess), 0) == 0 || errno == EPERM;
#endif
}

// A save cut short (the program killed, the power gone) leaves its
// temporary file behind; the next save of the same file removes it. The
// files of other programs still running are theirs to finish. One named
// after this process was left by an earlier one that had the same id: a
// program saves one file at a time.
void RemoveLeftovers(const std::filesystem::path& path, unsigned long nThisProcess)
{
    std::error_code error;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const unsigned long nOwner = TemporaryOwner(path, it->path());
        std::error_code ignored;
        if (nOwner != 0 && (nOwner == nThisProcess || !IsProcessRunning(nOwner)))
            std::filesystem::remove(it->path(), ignored);
    }
}

} // namespace

#ifdef _WIN32

FileRead ReadWholeFile(const std::filesystem::path& path, std::string& strContent)
{
    strContent.clear();
    // Another copy of the program may be replacing the file at this moment.
    const HANDLE hFile = CreateFileW(path.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        const DWORD dwError = GetLastError();
        return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND ? FileRead::Missing
                                                                                 : FileRead::Failed;
    }
    char buffer[4096];
    DWORD dwRead = 0;
    BOOL bOk;
    while ((bOk = ReadFile(hFile, buffer, sizeof buffer, &dwRead, nullptr)) && dwRead > 0)
        strContent.append(buffer, dwRead);
    CloseHandle(hFile);
    if (!bOk) {
        strContent.clear();
        return FileRead::Failed;
    }
    return FileRead::Read;
}

static bool WriteAll(HANDLE hFile, const std::string& strContent)
{
    size_t nDone = 0;
    while (nDone < strContent.size()) {
        const DWORD dwChunk = static_cast<DWORD>(std::min<size_t>(strContent.size() - nDone, 1u << 20));
        DWORD dwWritten = 0;
        if (!WriteFile(hFile, strContent.data() + nDone, dwChunk, &dwWritten, nullptr) || dwWritten == 0)
            return false;
        nDone += dwWritten;
    }
    return true;
}

// A file that another program holds open at this moment (a second copy
// reading it) cannot be replaced; such a read is over in a moment.
constexpr int REPLACE_ATTEMPTS = 100;
constexpr DWORD REPLACE_PAUSE_MS = 10;

static bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    for (int nAttempt = 1;; ++nAttempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD dwError = GetLastError();
        if ((dwError != ERROR_ACCESS_DENIED && dwError != ERROR_SHARING_VIOLATION) || nAttempt == REPLACE_ATTEMPTS)
            return false;
        Sleep(REPLACE_PAUSE_MS);
    }
}

bool ReplaceWholeFile(const std::filesystem::path& path, const std::string& strContent)
{
    RemoveLeftovers(path, GetCurrentProcessId());
    for (int nAttempt = 0; nAttempt < TEMPORARY_ATTEMPTS; ++nAttempt) {
        const std::filesystem::path temporary = TemporaryPath(path, GetCurrentProcessId());
        const HANDLE hFile = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return false;
        }
        bool bOk = WriteAll(hFile, strContent) && FlushFileBuffers(hFile);
        bOk = CloseHandle(hFile) && bOk;
        bOk = bOk && MoveOver(temporary, path);
        if (!bOk)
            DeleteFileW(temporary.c_str());
        return bOk;
    }
    return false;
}

#else

FileRead ReadWholeFile(const std::filesystem::path& path, std::string& strContent)
{
    strContent.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    struct stat info;
    bool bOk = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char buffer[4096];
    while (bOk) {
        const ssize_t nRead = read(fd, buffer, sizeof buffer);
        if (nRead > 0)
            strContent.append(buffer, static_cast<size_t>(nRead));
        else if (nRead == 0)
            break;
        else if (errno != EINTR)
            bOk = false;
    }
    close(fd);
    if (!bOk) {
        strContent.clear();
        return FileRead::Failed;
    }
    return FileRead::Read;
}

static bool WriteAll(int fd, const std::string& strContent)
{
    size_t nDone = 0;
    while (nDone < strContent.size()) {
        const ssize_t nWritten = write(fd, strContent.data() + nDone, strContent.size() - nDone);
        if (nWritten > 0)
            nDone += static_cast<size_t>(nWritten);
        else if (nWritten == 0 || errno != EINTR)
            return false;
    }
    return true;
}

bool ReplaceWholeFile(const std::filesystem::path& path, const std::string& strContent)
{
    const unsigned long nThisProcess = static_cast<unsigned long>(getpid());
    RemoveLeftovers(path, nThisProcess);
    for (int nAttempt = 0; nAttempt < TEMPORARY_ATTEMPTS; ++nAttempt) {
        const std::filesystem::path temporary = TemporaryPath(path, nThisProcess);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        bool bOk = WriteAll(fd, strContent) && fsync(fd) == 0;
        bOk = close(fd) == 0 && bOk;
        bOk = bOk && rename(temporary.c_str(), path.c_str()) == 0;
        if (!bOk)
            unlink(temporary.c_str());
        return bOk;
    }
    return false;
}

#endif
