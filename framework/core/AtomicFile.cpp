#include "AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace {

unsigned long ThisProcess()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// The temporary file's name starts with the target's, so a leftover one
// shows which file it belonged to; process id and counter keep two writers
// apart.
NativePath TemporaryPath(const NativePath& path)
{
    static std::atomic<unsigned> s_nCounter{0};
    std::string strSuffix(".");
    strSuffix.append(std::to_string(ThisProcess())).append("-").append(std::to_string(s_nCounter++)).append(".tmp");
    NativePath temporary(path);
    temporary.append(strSuffix.begin(), strSuffix.end()); // ASCII only
    return temporary;
}

// A few names taken by others are skipped; more means something else is wrong.
constexpr int TEMPORARY_ATTEMPTS = 16;

// Whether strName is a name TemporaryPath gives for the file named
// strTarget: the target's name, '.', digits, '-', digits, ".tmp". Only such
// files are ever removed as leftovers.
bool IsTemporaryOf(const NativePath& strName, const NativePath& strTarget)
{
    const char kTail[] = ".tmp";
    const size_t nTail = sizeof kTail - 1;
    const size_t nHead = strTarget.size() + 1;
    if (strName.size() <= nHead + nTail || strName.compare(0, strTarget.size(), strTarget) != 0
        || strName[strTarget.size()] != '.' || !std::equal(kTail, kTail + nTail, strName.end() - nTail))
        return false;
    const auto isDigit = [](auto c) { return c >= '0' && c <= '9'; };
    size_t i = nHead;
    const size_t nEnd = strName.size() - nTail;
    while (i < nEnd && isDigit(strName[i]))
        ++i;
    if (i == nHead || i == nEnd || strName[i] != '-')
        return false;
    return std::all_of(strName.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                       strName.begin() + static_cast<std::ptrdiff_t>(nEnd), isDigit);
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

// The writers whose temporary file exists, for AbandonAll. A program has a
// few at most; one beyond the slots is simply not abandoned.
constexpr int WRITER_SLOTS = 8;
std::atomic<const NativePath*> g_openWriters[WRITER_SLOTS];
#ifdef _WIN32
std::atomic<void*> g_openHandles[WRITER_SLOTS];
#endif

void RegisterTemporary(const NativePath* pTemporary, void* hFile)
{
    for (int i = 0; i < WRITER_SLOTS; ++i) {
        const NativePath* pFree = nullptr;
        if (g_openWriters[i].compare_exchange_strong(pFree, pTemporary)) {
#ifdef _WIN32
            g_openHandles[i] = hFile;
#else
            (void)hFile;
#endif
            return;
        }
    }
}

void UnregisterTemporary(const NativePath* pTemporary)
{
    for (auto& slot : g_openWriters) {
        const NativePath* pExpected = pTemporary;
        if (slot.compare_exchange_strong(pExpected, nullptr))
            return;
    }
}

} // namespace

#ifdef _WIN32

namespace {

FileProblem ProblemOf(DWORD dwError)
{
    switch (dwError) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return FileProblem::NoFolder;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return FileProblem::NotWritable;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return FileProblem::DiskFull;
    default:
        return FileProblem::Other;
    }
}

bool WriteAll(HANDLE hFile, const char* pData, size_t nLength)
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

// A leftover opens without sharing only when no writer holds it; it is
// gone when that handle closes.
void RemoveLeftovers(const NativePath& path)
{
    WIN32_FIND_DATAW data;
    const HANDLE hFind = FindFirstFileW((path + L".*.tmp").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    const NativePath strFolder = FolderOf(path);
    const NativePath strTarget = NameOf(path);
    do {
        if (!IsTemporaryOf(data.cFileName, strTarget))
            continue;
        const HANDLE hLeftover = CreateFileW((strFolder + data.cFileName).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                             FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (hLeftover != INVALID_HANDLE_VALUE)
            CloseHandle(hLeftover);
    } while (FindNextFileW(hFind, &data));
    FindClose(hFind);
}

bool MarkForDeletion(HANDLE hFile)
{
    FILE_DISPOSITION_INFO info = { TRUE };
    return SetFileInformationByHandle(hFile, FileDispositionInfo, &info, sizeof info);
}

bool IsFolder(const NativePath& path)
{
    const DWORD dwAttributes = GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsReadOnly(const NativePath& path)
{
    const DWORD dwAttributes = GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY);
}

bool IsDiskFull(const NativePath& path)
{
    const NativePath strFolder = FolderOf(path);
    ULARGE_INTEGER available = {};
    return GetDiskFreeSpaceExW(strFolder.empty() ? L"." : strFolder.c_str(), &available, nullptr, nullptr)
        && available.QuadPart == 0;
}

// The system's own name of a path, which a rename through a handle takes:
// \??\C:\folder\name, or \??\UNC\server\share\name.
NativePath SystemName(const NativePath& path)
{
    const DWORD nLength = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    NativePath full(nLength, L'\0');
    full.resize(nLength ? GetFullPathNameW(path.c_str(), nLength, full.data(), nullptr) : 0);
    if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0)
        return L"\\??\\" + full.substr(4);
    if (full.compare(0, 2, L"\\\\") == 0)
        return L"\\??\\UNC\\" + full.substr(2);
    return L"\\??\\" + full;
}

// A file that another program holds open at this moment (a second copy
// reading it) cannot be replaced; such a read is over in a moment. The
// system says so with a sharing violation, or denies access as it does for
// a read-only file or a folder, which would refuse every time.
constexpr int REPLACE_ATTEMPTS = 100;
constexpr DWORD REPLACE_PAUSE_MS = 10;

bool CanPassLater(DWORD dwError, const NativePath& target)
{
    return dwError == ERROR_SHARING_VIOLATION
        || (dwError == ERROR_ACCESS_DENIED && !IsReadOnly(target) && !IsFolder(target));
}

// Renames the open file over the target through its own handle, so that it
// stays held, and no other program can take it, until it has its new name.
bool RenameOpenFile(HANDLE hFile, const NativePath& target, DWORD& dwError)
{
    const NativePath strName = SystemName(target);
    const size_t nBytes = sizeof(FILE_RENAME_INFO) + strName.size() * sizeof(wchar_t);
    std::vector<LONGLONG> buffer((nBytes + sizeof(LONGLONG) - 1) / sizeof(LONGLONG)); // aligned as its handle member needs
    auto* pInfo = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    pInfo->ReplaceIfExists = TRUE;
    pInfo->RootDirectory = nullptr;
    pInfo->FileNameLength = static_cast<DWORD>(strName.size() * sizeof(wchar_t));
    std::copy(strName.begin(), strName.end(), pInfo->FileName);
    for (int nAttempt = 1;; ++nAttempt) {
        if (SetFileInformationByHandle(hFile, FileRenameInfo, pInfo, static_cast<DWORD>(nBytes)))
            return true;
        dwError = GetLastError();
        if (!CanPassLater(dwError, target) || nAttempt == REPLACE_ATTEMPTS)
            return false;
        Sleep(REPLACE_PAUSE_MS);
    }
}

} // namespace

FileRead ReadWholeFile(const NativePath& path, std::string& strContent, size_t nLimit)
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
    while ((bOk = ReadFile(hFile, buffer, sizeof buffer, &dwRead, nullptr)) && dwRead > 0 && strContent.size() <= nLimit)
        strContent.append(buffer, dwRead);
    CloseHandle(hFile);
    if (!bOk || strContent.size() > nLimit) {
        strContent.clear();
        return bOk ? FileRead::TooLarge : FileRead::Failed;
    }
    return FileRead::Read;
}

bool CAtomicFileWriter::CreateTemporary(const NativePath& temporary, bool& bTaken)
{
    // Shared for reading only: no clean-up can open it for deleting while it
    // is held, and a reader of the target may open it once it is renamed,
    // before this handle closes.
    const HANDLE hFile = CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        const DWORD dwError = GetLastError();
        bTaken = dwError == ERROR_FILE_EXISTS;
        m_problem = ProblemOf(dwError);
        return false;
    }
    m_hFile = hFile;
    if (IsDiskFull(temporary)) {
        m_problem = FileProblem::DiskFull;
        Close();
        return false;
    }
    return true;
}

bool CAtomicFileWriter::Write(const char* pData, size_t nLength)
{
    m_bOk = m_bOk && m_hFile && WriteAll(static_cast<HANDLE>(m_hFile), pData, nLength);
    if (!m_bOk && m_problem == FileProblem::None)
        m_problem = ProblemOf(GetLastError());
    return m_bOk;
}

bool CAtomicFileWriter::Rename()
{
    const HANDLE hFile = static_cast<HANDLE>(m_hFile);
    if (!FlushFileBuffers(hFile)) {
        m_problem = ProblemOf(GetLastError());
        return false;
    }
    DWORD dwError = 0;
    if (!RenameOpenFile(hFile, m_path, dwError)) {
        m_problem = ProblemOf(dwError);
        return false;
    }
    return true;
}

bool CAtomicFileWriter::Commit()
{
    if (!m_hFile || !m_bOk) {
        Close();
        return false;
    }
    // Once renamed, the file is no longer the temporary one to abandon.
    UnregisterTemporary(&m_temporary);
    const HANDLE hFile = static_cast<HANDLE>(m_hFile);
    const bool bOk = Rename();
    if (!bOk)
        MarkForDeletion(hFile);
    CloseHandle(hFile);
    m_hFile = nullptr;
    return bOk;
}

void CAtomicFileWriter::Close()
{
    if (!m_hFile)
        return;
    UnregisterTemporary(&m_temporary);
    const bool bMarked = MarkForDeletion(static_cast<HANDLE>(m_hFile));
    CloseHandle(static_cast<HANDLE>(m_hFile));
    if (!bMarked)
        DeleteFileW(m_temporary.c_str());
    m_hFile = nullptr;
}

void CAtomicFileWriter::AbandonAll()
{
    for (int i = 0; i < WRITER_SLOTS; ++i)
        if (g_openWriters[i].load())
            MarkForDeletion(static_cast<HANDLE>(g_openHandles[i].load()));
}

#else

FileProblem ProblemOfErrno(int nError)
{
    switch (nError) {
    case ENOENT:
    case ENOTDIR:
        return FileProblem::NoFolder;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return FileProblem::NotWritable;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileProblem::DiskFull;
    default:
        return FileProblem::Other;
    }
}

bool WriteAllTo(int fd, const char* pData, size_t nLength)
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

namespace {

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether fd, locked, is still the file named path: a clean-up may have
// taken the name between its creation and the lock.
bool StillNamed(int fd, const NativePath& path)
{
    struct stat opened, named;
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && SameFile(opened, named);
}

// A leftover is removed only when its lock can be taken, that is when no
// writer holds it, whatever process id its name carries.
void RemoveLeftover(const NativePath& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path))
        unlink(path.c_str());
    close(fd);
}

void RemoveLeftovers(const NativePath& path)
{
    const NativePath strFolder = FolderOf(path);
    DIR* const pDir = opendir(strFolder.empty() ? "." : strFolder.c_str());
    if (!pDir)
        return;
    const NativePath strTarget = NameOf(path);
    while (const dirent* pEntry = readdir(pDir)) {
        if (IsTemporaryOf(pEntry->d_name, strTarget))
            RemoveLeftover(strFolder + pEntry->d_name);
    }
    closedir(pDir);
}

// A symbolic link stays a link: the file it points to is the one replaced.
NativePath ReplacedPath(const NativePath& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* const pszReal = realpath(path.c_str(), nullptr);
    if (!pszReal)
        return path;
    NativePath real(pszReal);
    free(pszReal);
    return real;
}

// The new file keeps the old one's permissions and, where this process may
// give them, its owner and group.
void KeepAttributes(int fd, const NativePath& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    // Only root may give another owner; anyone else keeps the mode alone.
    [[maybe_unused]] const int nOwner = fchown(fd, info.st_uid, info.st_gid);
    fchmod(fd, info.st_mode & 07777);
}

// After a power cut the renamed file is only there once its folder's entry
// is on the disk too.
void SyncFolder(const NativePath& path)
{
    const NativePath strFolder = FolderOf(path);
    const int fd = open(strFolder.empty() ? "." : strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

bool IsFolder(const NativePath& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// No block left for this process (root may use the reserved ones).
bool IsDiskFull(int fd)
{
    struct statvfs info;
    return fstatvfs(fd, &info) == 0 && (geteuid() == 0 ? info.f_bfree : info.f_bavail) == 0;
}

} // namespace

FileRead ReadWholeFile(const NativePath& path, std::string& strContent, size_t nLimit)
{
    strContent.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    struct stat info;
    bool bOk = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char buffer[4096];
    while (bOk && strContent.size() <= nLimit) {
        const ssize_t nRead = read(fd, buffer, sizeof buffer);
        if (nRead > 0)
            strContent.append(buffer, static_cast<size_t>(nRead));
        else if (nRead == 0)
            break;
        else if (errno != EINTR)
            bOk = false;
    }
    close(fd);
    if (!bOk || strContent.size() > nLimit) {
        strContent.clear();
        return bOk ? FileRead::TooLarge : FileRead::Failed;
    }
    return FileRead::Read;
}

bool CAtomicFileWriter::CreateTemporary(const NativePath& temporary, bool& bTaken)
{
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        bTaken = errno == EEXIST;
        m_problem = ProblemOfErrno(errno);
        return false;
    }
    // Held from here until renamed. A clean-up that took the new name before
    // the lock leaves fd without a name: then the next name is tried.
    if (flock(fd, LOCK_EX) != 0) {
        m_problem = ProblemOfErrno(errno);
        unlink(temporary.c_str());
        close(fd);
        return false;
    }
    if (!StillNamed(fd, temporary)) {
        close(fd);
        bTaken = true;
        return false;
    }
    KeepAttributes(fd, m_path);
    m_fd = fd;
    if (IsDiskFull(fd)) {
        m_problem = FileProblem::DiskFull;
        Close();
        return false;
    }
    return true;
}

bool CAtomicFileWriter::Write(const char* pData, size_t nLength)
{
    m_bOk = m_bOk && m_fd >= 0 && WriteAllTo(m_fd, pData, nLength);
    if (!m_bOk && m_problem == FileProblem::None)
        m_problem = ProblemOfErrno(errno);
    return m_bOk;
}

bool CAtomicFileWriter::Rename()
{
    if (fsync(m_fd) != 0 || rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        m_problem = ProblemOfErrno(errno);
        return false;
    }
    SyncFolder(m_path);
    return true;
}

bool CAtomicFileWriter::Commit()
{
    if (m_fd < 0 || !m_bOk) {
        Close();
        return false;
    }
    // The lock is held until the rename is done.
    const bool bOk = Rename();
    UnregisterTemporary(&m_temporary);
    if (!bOk)
        unlink(m_temporary.c_str());
    close(m_fd);
    m_fd = -1;
    return bOk;
}

void CAtomicFileWriter::Close()
{
    if (m_fd < 0)
        return;
    unlink(m_temporary.c_str());
    UnregisterTemporary(&m_temporary);
    close(m_fd);
    m_fd = -1;
}

void CAtomicFileWriter::AbandonAll()
{
    for (auto& slot : g_openWriters)
        if (const NativePath* pTemporary = slot.load())
            unlink(pTemporary->c_str());
}

#endif

bool CAtomicFileWriter::Open(const NativePath& path)
{
    Close();
    m_problem = FileProblem::None;
#ifdef _WIN32
    m_path = path;
#else
    m_path = ReplacedPath(path);
#endif
    // What can never be replaced fails before anything is written.
#ifdef _WIN32
    if (IsFolder(m_path) || IsReadOnly(m_path)) {
#else
    if (IsFolder(m_path)) {
#endif
        m_problem = FileProblem::NotWritable;
        return false;
    }
    RemoveLeftovers(m_path);
    for (int nAttempt = 0; nAttempt < TEMPORARY_ATTEMPTS; ++nAttempt) {
        m_temporary = TemporaryPath(m_path);
        bool bTaken = false;
        if (CreateTemporary(m_temporary, bTaken)) {
            m_bOk = true;
            m_problem = FileProblem::None;
#ifdef _WIN32
            RegisterTemporary(&m_temporary, m_hFile);
#else
            RegisterTemporary(&m_temporary, nullptr);
#endif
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
    CAtomicFileWriter writer;
    return writer.Open(path) && writer.Write(strContent.data(), strContent.size()) && writer.Commit();
}
