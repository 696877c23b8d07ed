// Runs the real kesvar-cli as a process, with its standard streams in files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct CliRun
{
    int nStatus = -1;
    std::string strOut;
    std::string strErr;
};

// A folder of its own for the test's files, removed afterwards.
class CliScratch
{
public:
    CliScratch();
    ~CliScratch();
    CliScratch(const CliScratch&) = delete;
    CliScratch& operator=(const CliScratch&) = delete;

    // A path in the folder, as the program takes it (UTF-8).
    std::string Path(const std::string& strName) const;
    void Write(const std::string& strName, const std::string& strBytes) const;
    std::string Read(const std::string& strName) const;
    // The names in the folder.
    std::vector<std::string> Names() const;

    // Files for a run's standard streams, in a folder of their own: under
    // Wine a process's handles may close a little after it has ended.
    std::string StreamPath(const char* pszStream) const;
    void NextRun() { ++m_nRun; }

private:
    std::string m_strFolder;
    std::string m_strStreams;
    int m_nRun = 0;
};

// Arguments in UTF-8; strInput goes to standard input.
CliRun RunKesvarCli(CliScratch& scratch, const std::vector<std::string>& args,
                    const std::string& strInput = std::string());

// Text in the encodings files come in: Shift-JIS from UTF-8, and UTF-16
// with its byte-order mark, as Excel and Notepad save "Unicode text".
std::string ToCp932(const std::string& strUtf8);
std::string Utf16(const std::u16string& strText, bool bBigEndian);

// A file's bytes, and what kesvar-cli says as it refuses the file.
struct Refusal
{
    std::string strFile;
    std::string strErr;
};
// The start of each kind of workbook: refused by its kind wherever a file
// of text is read.
std::vector<Refusal> WorkbookRefusals();

// A test with a scratch folder of its own, running kesvar-cli there.
class CliTest : public ::testing::Test
{
protected:
    CliRun Run(const std::vector<std::string>& args, const std::string& strInput = std::string())
    {
        return RunKesvarCli(m_scratch, args, strInput);
    }

    CliScratch m_scratch;
};

#ifdef _WIN32
// Runs the program with its standard output on a console and gives what the
// console shows: each row without its trailing blanks, ended by "\n".
std::wstring RunKesvarCliOnConsole(CliScratch& scratch, const std::vector<std::string>& args);
// Runs the program with its standard output into a pipe whose reader has
// already closed it.
CliRun RunKesvarCliIntoClosedPipe(CliScratch& scratch, const std::vector<std::string>& args);
#endif

// Line end of the program's text output.
#ifdef _WIN32
constexpr char CLI_NEWLINE[] = "\r\n";
#else
constexpr char CLI_NEWLINE[] = "\n";
#endif
