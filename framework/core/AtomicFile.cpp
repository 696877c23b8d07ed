#include "AtomicFile.h"

#include <algorithm>
#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The temporary file's name starts with the target's, so a leftover one
// shows which file it belonged to; process id and counter keep two writers
// apart.
NativePath TemporaryPath(const NativePath& path, unsigned long nProcess)
{
    static std::atomic<unsigned> s_nCounter{0};
    std::string strSuffix(".");
    strSuffix.append(std::to_string(nProcess)).append("-").append(std::to_string(s_nCounter++)).append(".tmp");
    NativePath temporary(path);
    temporary.append(strSuffix.begin(), strSuffix.end()); // ASCII only
    return temporary;
}

// A few names taken by others are skipped; more means something else is wrong.
constexpr int TEMPORARY_ATTEMPTS = 16;

// The process that made the file named strName, read from the name, if it
// is a temporary file that TemporaryPath gives for the file named strTarget;
// otherwise 0.
unsigned long TemporaryOwner(const NativePath& strName, const NativePath& strTarget)
{
    const char kTail[] = ".tmp";
    const size_t nTail = sizeof kTail - 1;
    const size_t nHead = strTarget.size() + 1;
    if (strName.size() <= nHead + nTail || strName.compare(0, strTarget.size(), strTarget) != 0
        || strName[strTarget.size()] != '.' || !std::equal(kTail, kTail + nTail, strName.end() - nTail))
        return 0;
    unsigned long long nProcess = 0;
    bool bCounter = false;
    for (size_t i = nHead; i < strName.size() - nTail; ++i) {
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

// The folder part of a path, with its separator, and the name.
#ifdef _WIN32
constexpr const wchar_t* PATH_SEPARATORS = L"\\/";
#else
constexpr const char* PATH_SEPARATORS = "/";
#endif

NativePath FolderOf(const NativePath& path)
{
    const size_t nSeparator = path.find_last_of(PATH_SEPARATORS);
    return nSeparator == NativePath::npos ? NativePath() : path.substr(0, nSeparator + 1);
}

NativePath NameOf(const NativePath& path)
{
    return path.substr(FolderOf(path).size());
}

unsigned long ThisProcess()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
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
bool IsLeftover(const NativePath& strName, const NativePath& strTarget, unsigned long nThisProcess)
{
    const unsigned long nOwner = TemporaryOwner(strName, strTarget);
    return nOwner != 0 && (nOwner == nThisProcess || !IsProcessRunning(nOwner));
}

} // namespace

#ifdef _WIN32

FileRead ReadWholeFile(const NativePath& path, std::string& strContent)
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

static bool WriteAll(HANDLE hFile, const char* pData, size_t nLength)
{
    while (nLength > 0) {
        const DWORD dwChunk = static_cast<DWORD>(std::min<size_t>(nLength, 1u << 20));
        DWORD dwWritten = 0;
        if (!WriteFile(hFile, pData, dwChunk, &dwWritten, nullptr) || dwWritten == 0)
            return false;
        pData += dwWritten;
        nLength -= dwWritten;
    }
    return true;
}

static void RemoveLeftovers(const NativePath& path)
{
    WIN32_FIND_DATAW data;
    const HANDLE hFind = FindFirstFileW((path + L".*.tmp").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    const NativePath strFolder = FolderOf(path);
    const NativePath strTarget = NameOf(path);
    do {
        if (IsLeftover(data.cFileName, strTarget, ThisProcess()))
            DeleteFileW((strFolder + data.cFileName).c_str());
    } while (FindNextFileW(hFind, &data));
    FindClose(hFind);
}

// A file that another program holds open at this moment (a second copy
// reading it) cannot be replaced; such a read is over in a moment.
constexpr int REPLACE_ATTEMPTS = 100;
constexpr DWORD REPLACE_PAUSE_MS = 10;

static bool MoveOver(const NativePath& from, const NativePath& to)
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

#else

FileRead ReadWholeFile(const NativePath& path, std::string& strContent)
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

static bool WriteAll(int fd, const char* pData, size_t nLength)
{
    while (nLength > 0) {
        const ssize_t nWritten = write(fd, pData, nLength);
        if (nWritten > 0) {
            pData += nWritten;
            nLength -= static_cast<size_t>(nWritten);
        } else if (nWritten == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

static void RemoveLeftovers(const NativePath& path)
{
    const NativePath strFolder = FolderOf(path);
    DIR* const pDir = opendir(strFolder.empty() ? "." : strFolder.c_str());
    if (!pDir)
        return;
    const NativePath strTarget = NameOf(path);
    while (const dirent* pEntry = readdir(pDir)) {
        if (IsLeftover(pEntry->d_name, strTarget, ThisProcess()))
            unlink((strFolder + pEntry->d_name).c_str());
    }
    closedir(pDir);
}

static bool MoveOver(const NativePath& from, const NativePath& to)
{
    return rename(from.c_str(), to.c_str()) == 0;
}

#endif

#ifdef _WIN32

bool CAtomicFileWriter::CreateTemporary(const NativePath& temporary, bool& bTaken)
{
    const HANDLE hFile = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    bTaken = hFile == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS;
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    m_hFile = hFile;
    return true;
}

bool CAtomicFileWriter::Write(const char* pData, size_t nLength)
{
    m_bOk = m_bOk && m_hFile && WriteAll(static_cast<HANDLE>(m_hFile), pData, nLength);
    return m_bOk;
}

bool CAtomicFileWriter::Commit()
{
    if (!m_hFile)
        return false;
    const HANDLE hFile = static_cast<HANDLE>(m_hFile);
    m_hFile = nullptr;
    bool bOk = m_bOk && FlushFileBuffers(hFile);
    bOk = CloseHandle(hFile) && bOk;
    bOk = bOk && MoveOver(m_temporary, m_path);
    if (!bOk)
        DeleteFileW(m_temporary.c_str());
    return bOk;
}

void CAtomicFileWriter::Close()
{
    if (!m_hFile)
        return;
    CloseHandle(static_cast<HANDLE>(m_hFile));
    DeleteFileW(m_temporary.c_str());
    m_hFile = nullptr;
}

#else

bool CAtomicFileWriter::CreateTemporary(const NativePath& temporary, bool& bTaken)
{
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    bTaken = fd < 0 && errno == EEXIST;
    if (fd < 0)
        return false;
    m_fd = fd;
    return true;
}

bool CAtomicFileWriter::Write(const char* pData, size_t nLength)
{
    m_bOk = m_bOk && m_fd >= 0 && WriteAll(m_fd, pData, nLength);
    return m_bOk;
}

bool CAtomicFileWriter::Commit()
{
    if (m_fd < 0)
        return false;
    const int fd = m_fd;
    m_fd = -1;
    bool bOk = m_bOk && fsync(fd) == 0;
    bOk = close(fd) == 0 && bOk;
    bOk = bOk && MoveOver(m_temporary, m_path);
    if (!bOk)
        unlink(m_temporary.c_str());
    return bOk;
}

void CAtomicFileWriter::Close()
{
    if (m_fd < 0)
        return;
    close(m_fd);
    unlink(m_temporary.c_str());
    m_fd = -1;
}

#endif

bool CAtomicFileWriter::Open(const NativePath& path)
{
    Close();
    for (int nAttempt = 0; nAttempt < TEMPORARY_ATTEMPTS; ++nAttempt) {
        const NativePath temporary = TemporaryPath(path, ThisProcess());
        bool bTaken = false;
        if (CreateTemporary(temporary, bTaken)) {
            m_path = path;
            m_temporary = temporary;
            m_bOk = true;
            return true;
        }
        if (!bTaken)
            return false;
    }
    return false;
}

CAtomicFileWriter::~CAtomicFileWriter()
{
    Close();
}

bool ReplaceWholeFile(const NativePath& path, const std::string& strContent)
{
    RemoveLeftovers(path);
    CAtomicFileWriter writer;
    return writer.Open(path) && writer.Write(strContent.data(), strContent.size()) && writer.Commit();
}
