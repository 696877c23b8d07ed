// kesvar-cli's system on Linux: file descriptors, UTF-8 on the terminal.
#include "Console.h"

#include "AtomicFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <thread>
#include <unistd.h>

namespace {

// Closes its descriptor when destroyed, except standard input, which belongs to the process.
class CFdSource : public CByteSource
{
public:
    explicit CFdSource(int fd) : m_fd(fd) {}
    ~CFdSource() override
    {
        if (m_fd != STDIN_FILENO)
            close(m_fd);
    }
    long long Read(char* pBuffer, size_t nMax) override
    {
        // A read interrupted by a signal before any data came is tried again instead of being
        // taken for an error. Otherwise the count goes back as it is: 0 at the end, -1 on failure,
        // and often less than nMax from a pipe.
        for (;;) {
            const ssize_t nRead = read(m_fd, pBuffer, nMax);
            if (nRead >= 0 || errno != EINTR)
                return nRead;
        }
    }

private:
    int m_fd;
};

// Standard output, or a device such as /dev/null that cannot be replaced.
class CFdTarget : public COutputTarget
{
public:
    explicit CFdTarget(int fd) : m_fd(fd) {}
    ~CFdTarget() override
    {
        if (m_fd != STDOUT_FILENO)
            close(m_fd);
    }
    bool Write(const char* pData, size_t nLength) override
    {
        if (WriteAllTo(m_fd, pData, nLength))
            return true;
        // errno has to be read at once, before another call can overwrite it.
        m_problem = ProblemOfErrno(errno);
        return false;
    }
    // The bytes have gone straight to the descriptor, so nothing is left to rename.
    bool Finish() override { return true; }
    FileProblem Problem() const override { return m_problem; }

private:
    int m_fd;
    FileProblem m_problem = FileProblem::None;
};

// Leaves the target file alone until Finish commits the writer. Open must succeed before the first
// Write.
class CFileTarget : public COutputTarget
{
public:
    bool Open(const std::string& strPath) { return m_writer.Open(strPath); }
    bool Write(const char* pData, size_t nLength) override { return m_writer.Write(pData, nLength); }
    bool Finish() override { return m_writer.Commit(); }
    FileProblem Problem() const override { return m_writer.Problem(); }

private:
    CAtomicFileWriter m_writer;
};

// The standard streams' own names are the descriptors this process has.
int StandardStream(const std::string& strPath)
{
    // Reusing the descriptor keeps the position in a redirected file, whereas opening such a name
    // anew on Linux would start at the beginning of the file.
    if (strPath == "/dev/stdout" || strPath == "/dev/fd/1" || strPath == "/proc/self/fd/1")
        return STDOUT_FILENO;
    if (strPath == "/dev/stderr" || strPath == "/dev/fd/2" || strPath == "/proc/self/fd/2")
        return STDERR_FILENO;
    return -1;
}

// Devices, and the system's views of open files, are written as they are:
// replacing one would put a plain file where the device was.
bool IsDevice(const std::string& strPath)
{
    struct stat info;
    // rfind with position 0 matches only at the start of the path. Elsewhere the kind decides: a
    // named pipe counts as a device, while a directory or a path that does not exist yet gives
    // false and is left to the file writer.
    if (strPath.rfind("/dev/", 0) == 0 || strPath.rfind("/proc/", 0) == 0)
        return true;
    return stat(strPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool Identify(const std::string& strPath, struct stat& info)
{
    // stat follows symbolic links, so a link and its target give the same device and inode.
    return strPath == "-" ? fstat(STDIN_FILENO, &info) == 0 : stat(strPath.c_str(), &info) == 0;
}

// An interrupted run leaves the old output as it was: its temporary file
// goes, then the signal ends the program as it would have.
void OnEndingSignal(int nSignal)
{
    // The default action must be restored before raise, or the signal would enter this handler
    // again. The signal is blocked while its handler runs, so it takes effect on return, and the
    // parent process sees a program ended by that signal.
    CAtomicFileWriter::AbandonAll();
    signal(nSignal, SIG_DFL);
    raise(nSignal);
}

void RemoveTemporaryFilesOnSignals()
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int nSignal : { SIGINT, SIGTERM, SIGHUP, SIGQUIT })
        sigaction(nSignal, &action, nullptr);
}

class CPosixConsole : public CConsole
{
public:
    std::unique_ptr<CByteSource> OpenInput(const std::string& strPath, long long& nSize) override
    {
        const int fd = strPath == "-" ? STDIN_FILENO : open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info;
        // Opening a directory for reading succeeds on Linux, so only its mode can refuse it here.
        if (fd < 0 || fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
            // Neither a failed open (-1) nor standard input (0) may be closed here.
            if (fd > STDIN_FILENO)
                close(fd);
            return nullptr;
        }
        // Only a regular file has a size known in advance; a pipe or terminal gives -1.
        nSize = S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : -1;
        return std::make_unique<CFdSource>(fd);
    }

    std::unique_ptr<COutputTarget> OpenOutput(const std::string& strPath, FileProblem& problem) override
    {
        problem = FileProblem::None;
        if (strPath.empty())
            return std::make_unique<CFdTarget>(STDOUT_FILENO);
        // Must come before IsDevice, which would also match these names by their /dev/ or /proc/
        // prefix and open them again.
        const int nStream = StandardStream(strPath);
        if (nStream >= 0)
            return std::make_unique<CFdTarget>(nStream);
        if (IsDevice(strPath)) {
            // There is no O_CREAT, so a mistyped name under /dev/ fails with a reason instead of
            // creating a plain file.
            const int fd = open(strPath.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                problem = ProblemOfErrno(errno);
            return fd < 0 ? nullptr : std::make_unique<CFdTarget>(fd);
        }
        auto target = std::make_unique<CFileTarget>();
        if (target->Open(strPath))
            return target;
        problem = target->Problem();
        return nullptr;
    }

    bool IsSameFile(const std::string& strInput, const std::string& strOutput) override
    {
        struct stat input, output;
        // Inode numbers are unique only within one device, so both are compared. The regular-file
        // test lets /dev/null be input and output at once, and an output that does not exist yet
        // is never the same file.
        return Identify(strInput, input) && Identify(strOutput, output) && S_ISREG(input.st_mode)
            && input.st_dev == output.st_dev && input.st_ino == output.st_ino;
    }

    void WriteErrorText(const std::string& strText, TextEncoding encoding) override
    {
        // Messages are for people: in the locale's encoding, UTF-8, whatever
        // the output's.
        std::string strOut;
        // Drops a CR only where an LF follows: "a\r\nb" becomes "a\nb", and a lone CR stays.
        // Neither byte occurs inside a longer character of Shift-JIS or UTF-8, so this can be done
        // before the conversion.
        for (size_t i = 0; i < strText.size(); ++i)
            if (!(strText[i] == '\r' && i + 1 < strText.size() && strText[i + 1] == '\n'))
                strOut += strText[i];
        const std::string strConverted = TextCodec::Convert(encoding, TextEncoding::Utf8, strOut);
        WriteAllTo(STDERR_FILENO, strConverted.data(), strConverted.size());
    }

    bool IsTerminal() override { return isatty(STDERR_FILENO); }
    int ProcessorCount() override
    {
        // The library may return 0 when the number is unknown, and callers should get at least
        // one.
        const unsigned n = std::thread::hardware_concurrency();
        return n > 0 ? static_cast<int>(n) : 1;
    }
    double Seconds() override
    {
        struct timespec now;
        // The monotonic clock does not jump when the system time is set. Its start is arbitrary,
        // so only differences between two calls mean anything.
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
    }
    const char* Newline() const override { return "\n"; }
};

} // namespace

#include "Cli.h"

int main(int argc, char** argv)
{
    // Has to precede RunCli, which opens the outputs whose temporary files the handler removes.
    RemoveTemporaryFilesOnSignals();
    CPosixConsole console;
    return RunCli(std::vector<std::string>(argv + 1, argv + argc), console);
}
