// kesvar-cli's system on Linux: file descriptors, UTF-8 on the terminal.
#include "Console.h"

#include "AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <thread>
#include <unistd.h>

namespace {

bool WriteFd(int fd, const char* pData, size_t nLength)
{
    while (nLength > 0) {
        const ssize_t nWritten = write(fd, pData, nLength);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        pData += nWritten;
        nLength -= static_cast<size_t>(nWritten);
    }
    return true;
}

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
    bool Write(const char* pData, size_t nLength) override { return WriteFd(m_fd, pData, nLength); }
    bool Finish() override { return true; }

private:
    int m_fd;
};

class CFileTarget : public COutputTarget
{
public:
    bool Open(const std::string& strPath) { return m_writer.Open(strPath); }
    bool Write(const char* pData, size_t nLength) override { return m_writer.Write(pData, nLength); }
    bool Finish() override { return m_writer.Commit(); }

private:
    CAtomicFileWriter m_writer;
};

class CPosixConsole : public CConsole
{
public:
    std::unique_ptr<CByteSource> OpenInput(const std::string& strPath, long long& nSize) override
    {
        const int fd = strPath == "-" ? STDIN_FILENO : open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info;
        if (fd < 0 || fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
            if (fd > STDIN_FILENO)
                close(fd);
            return nullptr;
        }
        nSize = S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : -1;
        return std::make_unique<CFdSource>(fd);
    }

    std::unique_ptr<COutputTarget> OpenOutput(const std::string& strPath) override
    {
        if (strPath.empty())
            return std::make_unique<CFdTarget>(STDOUT_FILENO);
        struct stat info;
        if (stat(strPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
            const int fd = open(strPath.c_str(), O_WRONLY | O_CLOEXEC);
            return fd < 0 ? nullptr : std::make_unique<CFdTarget>(fd);
        }
        auto target = std::make_unique<CFileTarget>();
        return target->Open(strPath) ? std::move(target) : nullptr;
    }

    void WriteError(const std::string& strText) override
    {
        std::string strOut;
        const TextEncoding encoding = isatty(STDERR_FILENO) ? TextEncoding::Utf8 : m_encoding;
        for (size_t i = 0; i < strText.size(); ++i)
            if (!(strText[i] == '\r' && i + 1 < strText.size() && strText[i + 1] == '\n'))
                strOut += strText[i];
        const std::string strConverted = TextCodec::Convert(TextEncoding::Cp932, encoding, strOut);
        WriteFd(STDERR_FILENO, strConverted.data(), strConverted.size());
    }

    bool IsTerminal() override { return isatty(STDERR_FILENO); }
    int ProcessorCount() override
    {
        const unsigned n = std::thread::hardware_concurrency();
        return n > 0 ? static_cast<int>(n) : 1;
    }
    double Seconds() override
    {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
    }
    const char* Newline() const override { return "\n"; }
};

} // namespace

#include "Cli.h"

int main(int argc, char** argv)
{
    CPosixConsole console;
    return RunCli(std::vector<std::string>(argv + 1, argv + argc), console);
}
