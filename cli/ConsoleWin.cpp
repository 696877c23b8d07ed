// kesvar-cli's system on Windows: arguments as UTF-16, Unicode on the
// console whatever its code page, the chosen encoding when redirected.
#include "Console.h"

#include "AtomicFile.h"
#include "Cli.h"

#include <windows.h>
#include <shellapi.h>

namespace {

std::wstring WidePath(const std::string& strPath)
{
    return TextCodec::ToWide(TextEncoding::Utf8, strPath.data(), strPath.size());
}

bool IsConsole(HANDLE hHandle)
{
    DWORD dwMode = 0;
    return GetConsoleMode(hHandle, &dwMode) != 0;
}

bool WriteHandle(HANDLE hHandle, const char* pData, size_t nLength)
{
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

// Text for a console goes as UTF-16, so that any console code page shows it.
bool WriteConsoleText(HANDLE hHandle, TextEncoding encoding, const char* pData, size_t nLength)
{
    const std::wstring strWide = TextCodec::ToWide(encoding, pData, nLength);
    size_t nDone = 0;
    while (nDone < strWide.size()) {
        DWORD dwWritten = 0;
        const DWORD dwChunk = static_cast<DWORD>(strWide.size() - nDone > 8192 ? 8192 : strWide.size() - nDone);
        if (!WriteConsoleW(hHandle, strWide.data() + nDone, dwChunk, &dwWritten, nullptr) || dwWritten == 0)
            return false;
        nDone += dwWritten;
    }
    return true;
}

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
        const DWORD dwMax = nMax > (1u << 20) ? (1u << 20) : static_cast<DWORD>(nMax);
        if (!ReadFile(m_hHandle, pBuffer, dwMax, &dwRead, nullptr))
            return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1; // a pipe's writer has finished
        return dwRead;
    }

private:
    HANDLE m_hHandle;
    bool m_bOwned;
};

// Standard output: Unicode on a console, the bytes themselves elsewhere.
class CStdoutTarget : public COutputTarget
{
public:
    explicit CStdoutTarget(TextEncoding encoding)
        : m_hHandle(GetStdHandle(STD_OUTPUT_HANDLE)), m_bConsole(IsConsole(m_hHandle)), m_encoding(encoding)
    {
    }
    bool Write(const char* pData, size_t nLength) override
    {
        return m_bConsole ? WriteConsoleText(m_hHandle, m_encoding, pData, nLength)
                          : WriteHandle(m_hHandle, pData, nLength);
    }
    bool Finish() override { return true; }

private:
    HANDLE m_hHandle;
    bool m_bConsole;
    TextEncoding m_encoding;
};

class CFileTarget : public COutputTarget
{
public:
    bool Open(const std::string& strPath) { return m_writer.Open(WidePath(strPath)); }
    bool Write(const char* pData, size_t nLength) override { return m_writer.Write(pData, nLength); }
    bool Finish() override { return m_writer.Commit(); }

private:
    CAtomicFileWriter m_writer;
};

class CWindowsConsole : public CConsole
{
public:
    std::unique_ptr<CByteSource> OpenInput(const std::string& strPath, long long& nSize) override
    {
        nSize = -1;
        if (strPath == "-")
            return std::make_unique<CHandleSource>(GetStdHandle(STD_INPUT_HANDLE), false);
        const HANDLE hFile = CreateFileW(WidePath(strPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (hFile == INVALID_HANDLE_VALUE)
            return nullptr;
        LARGE_INTEGER size;
        if (GetFileSizeEx(hFile, &size))
            nSize = size.QuadPart;
        return std::make_unique<CHandleSource>(hFile, true);
    }

    std::unique_ptr<COutputTarget> OpenOutput(const std::string& strPath) override
    {
        if (strPath.empty())
            return std::make_unique<CStdoutTarget>(m_encoding);
        auto target = std::make_unique<CFileTarget>();
        return target->Open(strPath) ? std::move(target) : nullptr;
    }

    void WriteError(const std::string& strText) override
    {
        const HANDLE hHandle = GetStdHandle(STD_ERROR_HANDLE);
        if (IsConsole(hHandle)) {
            WriteConsoleText(hHandle, TextEncoding::Cp932, strText.data(), strText.size());
            return;
        }
        const std::string strOut = TextCodec::Convert(TextEncoding::Cp932, m_encoding, strText);
        WriteHandle(hHandle, strOut.data(), strOut.size());
    }

    bool IsTerminal() override { return IsConsole(GetStdHandle(STD_ERROR_HANDLE)); }
    int ProcessorCount() override
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
    }
    double Seconds() override { return static_cast<double>(GetTickCount64()) / 1000; }
    const char* Newline() const override { return "\r\n"; }
};

} // namespace

int main()
{
    int nArgs = 0;
    LPWSTR* ppArgs = CommandLineToArgvW(GetCommandLineW(), &nArgs);
    std::vector<std::string> args;
    for (int i = 1; ppArgs && i < nArgs; ++i)
        args.push_back(TextCodec::FromWide(TextEncoding::Utf8, ppArgs[i], wcslen(ppArgs[i])));
    LocalFree(ppArgs);
    CWindowsConsole console;
    return RunCli(args, console);
}
