// kesvar-cli's output file: the input sheet never harmed, failures named
// before any work, interrupted runs leaving the old file and nothing else.
#include "CliProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

std::string U8(const char8_t* psz)
{
    return reinterpret_cast<const char*>(psz);
}

const std::string kSheet = U8(u8"氏名,生年月日\nA,1980/1/1\nB,1990/5/6\n");
const std::string kOldResult = "old results\n";

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path FsPath(const std::string& strUtf8)
{
    return std::filesystem::path(std::u8string(strUtf8.begin(), strUtf8.end()));
}

class CliOutputTest : public CliTest
{
};

// However the output names the input, the sheet is left as it was and
// nothing is read or written.
TEST_F(CliOutputTest, TheInputSheetIsNeverItsOwnOutput)
{
    const struct
    {
        const char* pszName;
        const char* pszOutput;
        bool bHardLink;
        bool bSymbolicLink;
    } cases[] = {
        { "same name", "staff.csv", false, false },
        { "through a folder and back", "sub/../staff.csv", false, false },
        { "hard link", "other.csv", true, false },
#ifndef _WIN32
        { "symbolic link", "other.csv", false, true },
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CliScratch scratch;
        scratch.Write("staff.csv", kSheet);
        std::filesystem::create_directory(FsPath(scratch.Path("sub")));
        if (c.bHardLink)
            std::filesystem::create_hard_link(FsPath(scratch.Path("staff.csv")), FsPath(scratch.Path("other.csv")));
        if (c.bSymbolicLink)
            std::filesystem::create_symlink("staff.csv", FsPath(scratch.Path("other.csv")));
        const std::vector<std::string> before = Sorted(scratch.Names());
        const CliRun run = RunKesvarCli(scratch, { "--csv", scratch.Path("staff.csv"), "-o", scratch.Path(c.pszOutput) });
        EXPECT_EQ(run.nStatus, 2);
        EXPECT_EQ(run.strErr, U8(u8"kesvar-cli: 出力先が入力と同じファイルです: ") + scratch.Path(c.pszOutput) + CLI_NEWLINE);
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(scratch.Read("staff.csv"), kSheet);
        EXPECT_EQ(Sorted(scratch.Names()), before);
    }
}

// A target that can never be written fails before the sheet is processed,
// with the reason, and leaves nothing behind: a sheet's run, its check and
// one person's check alike.
TEST_F(CliOutputTest, AnUnusableTargetFailsAtOnceWithTheReason)
{
    const std::vector<std::vector<std::string>> runs = {
        { "--csv", m_scratch.Path("staff.csv") },
        { "--check", "--csv", m_scratch.Path("staff.csv") },
        { "--check", "--birth", "1980-01-01", "--stated", U8(u8"1998-3 高校卒業") },
    };
    const struct
    {
        const char* pszName;
        const char* pszOutput;
        const char8_t* pszReason;
    } cases[] = {
        { "missing folder", "missing/out.csv", u8"フォルダーがありません" },
        { "a folder", "sub", u8"書き込めません" },
    };
    for (const auto& c : cases)
    for (std::vector<std::string> args : runs) {
        SCOPED_TRACE(std::string(c.pszName) + " " + args[0]);
        m_scratch.Write("staff.csv", kSheet);
        std::filesystem::create_directory(FsPath(m_scratch.Path("sub")));
        args.insert(args.end(), { "-o", m_scratch.Path(c.pszOutput) });
        const CliRun run = Run(args);
        EXPECT_EQ(run.nStatus, 2);
        EXPECT_EQ(run.strErr, U8(u8"kesvar-cli: ファイル出力に失敗しました: ") + m_scratch.Path(c.pszOutput) + " ("
                                  + U8(c.pszReason) + ")" + CLI_NEWLINE);
        EXPECT_EQ(Sorted(m_scratch.Names()), (std::vector<std::string>{ "staff.csv", "sub" }));
        EXPECT_TRUE(std::filesystem::is_empty(FsPath(m_scratch.Path("sub"))));
    }
}

// Devices are written to, never replaced by a plain file.
TEST_F(CliOutputTest, DevicesAreWrittenDirectly)
{
#ifdef _WIN32
    const char* const devices[] = { "NUL" };
#else
    const char* const devices[] = { "/dev/null" };
#endif
    m_scratch.Write("staff.csv", kSheet);
    for (const char* pszDevice : devices) {
        SCOPED_TRACE(pszDevice);
        const CliRun run = Run({ "--csv", m_scratch.Path("staff.csv"), "-o", pszDevice });
        EXPECT_EQ(run.nStatus, 0) << run.strErr;
        EXPECT_EQ(run.strOut, "");
    }
#ifndef _WIN32
    struct stat info;
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    // Standard output by its device name is the same stream.
    const CliRun run = Run({ "--csv", m_scratch.Path("staff.csv"), "-o", "/dev/stdout" });
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_EQ(run.strOut, Run({ "--csv", m_scratch.Path("staff.csv") }).strOut);
#endif
    EXPECT_EQ(m_scratch.Names(), std::vector<std::string>{ "staff.csv" });
}

#ifdef _WIN32

// A reader that has gone (| more closed early) ends the run without a word,
// as it does on other systems.
TEST_F(CliOutputTest, AClosedPipeEndsTheRunQuietly)
{
    m_scratch.Write("staff.csv", kSheet);
    const CliRun run = RunKesvarCliIntoClosedPipe(m_scratch, { "--csv", m_scratch.Path("staff.csv") });
    EXPECT_EQ(run.nStatus, 2);
    // Only what is said before any person: the columns the sheet is read by.
    EXPECT_EQ(run.strErr, U8(u8"kesvar-cli: 列: 生年月日←生年月日; 使わない列: 氏名\r\n"
                             u8"kesvar-cli: 最終学歴の列がないため、全員「大学」を卒業として計算します\r\n"));
}

#else

// Messages are UTF-8 whatever encoding the output has.
TEST_F(CliOutputTest, StandardErrorIsUtf8WhateverTheOutputEncoding)
{
    for (const char* pszEncoding : { "utf-8", "cp932" }) {
        SCOPED_TRACE(pszEncoding);
        const CliRun run = Run({ "--birth", "1980-01-01", "--encoding", pszEncoding, "-o", m_scratch.Path("no/out.txt") });
        EXPECT_EQ(run.nStatus, 2);
        EXPECT_EQ(run.strErr, U8(u8"kesvar-cli: ファイル出力に失敗しました: ") + m_scratch.Path("no/out.txt")
                                  + U8(u8" (フォルダーがありません)\n"));
    }
}

// A write that fails on the way names its target, standard output too.
TEST_F(CliOutputTest, AFailedWriteNamesItsTargetAndTheReason)
{
    const struct
    {
        const char* pszRedirect;
        const char8_t* pszNamed;
    } cases[] = {
        { "-o /dev/full", u8"/dev/full" },
        { ">/dev/full", u8"標準出力" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszRedirect);
        const std::string strErr = m_scratch.StreamPath(".full.err");
        const std::string strCommand = std::string(KESVAR_CLI_EXE) + " --birth 1980-01-01 " + c.pszRedirect + " 2>'"
            + strErr + "'";
        const int nWait = system(strCommand.c_str());
        EXPECT_TRUE(WIFEXITED(nWait) && WEXITSTATUS(nWait) == 2);
        std::ifstream file(strErr, std::ios::binary);
        const std::string strWritten((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(strWritten, U8(u8"kesvar-cli: ファイル出力に失敗しました: ") + U8(c.pszNamed)
                                 + U8(u8" (ディスクがいっぱいです)\n"));
    }
}

// A symbolic link as the target stays a link, and the file it points to
// keeps its permissions.
TEST_F(CliOutputTest, ALinkAndThePermissionsOfTheTargetStay)
{
    m_scratch.Write("staff.csv", kSheet);
    m_scratch.Write("results.csv", kOldResult);
    ASSERT_EQ(chmod(m_scratch.Path("results.csv").c_str(), 0600), 0);
    std::filesystem::create_symlink("results.csv", m_scratch.Path("link.csv"));
    const CliRun run = Run({ "--csv", m_scratch.Path("staff.csv"), "-o", m_scratch.Path("link.csv") });
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_TRUE(std::filesystem::is_symlink(m_scratch.Path("link.csv")));
    EXPECT_EQ(std::filesystem::read_symlink(m_scratch.Path("link.csv")), "results.csv");
    EXPECT_EQ(m_scratch.Read("results.csv"), Run({ "--csv", m_scratch.Path("staff.csv") }).strOut);
    struct stat info;
    ASSERT_EQ(stat(m_scratch.Path("results.csv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(Sorted(m_scratch.Names()), (std::vector<std::string>{ "link.csv", "results.csv", "staff.csv" }));
}

// kesvar-cli reading its sheet from a pipe this test holds open, so that it
// is caught in the middle of its output.
class CPipedRun
{
public:
    CPipedRun(const std::vector<std::string>& prefix, const std::string& strOutput, const std::string& strErrFile)
    {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe");
        std::vector<std::string> args = prefix;
        args.insert(args.end(), { KESVAR_CLI_EXE, "--csv", "-", "-o", strOutput });
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[0], 0);
            close(fds[0]);
            close(fds[1]);
            const int fdErr = open(strErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fdErr, 2);
            std::vector<char*> argv;
            for (std::string& strArg : args)
                argv.push_back(strArg.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(fds[0]);
        m_fdIn = fds[1];
    }
    ~CPipedRun()
    {
        if (m_fdIn >= 0)
            close(m_fdIn);
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    void Send(const std::string& strBytes) { ASSERT_EQ(write(m_fdIn, strBytes.data(), strBytes.size()), static_cast<ssize_t>(strBytes.size())); }
    // Ends the input and gives how the program ended: its exit status, or
    // 128 and the signal.
    int Finish()
    {
        close(m_fdIn);
        m_fdIn = -1;
        return Wait();
    }
    int Signal(int nSignal)
    {
        kill(m_pid, nSignal);
        return Wait();
    }

private:
    int Wait()
    {
        int nWait = 0;
        waitpid(m_pid, &nWait, 0);
        m_pid = -1;
        return WIFEXITED(nWait) ? WEXITSTATUS(nWait) : 128 + WTERMSIG(nWait);
    }

    pid_t m_pid = -1;
    int m_fdIn = -1;
};

bool HasTemporaryFile(const std::vector<std::string>& names)
{
    return std::any_of(names.begin(), names.end(), [](const std::string& strName) {
        return strName.size() > 4 && strName.compare(strName.size() - 4, 4, ".tmp") == 0;
    });
}

bool HasTemporaryFile(const CliScratch& scratch)
{
    return HasTemporaryFile(scratch.Names());
}

// The run has its temporary file once it has opened its output; a bounded
// wait for that state, not a measure of speed.
::testing::AssertionResult WaitForTemporaryFile(const CliScratch& scratch)
{
    for (int n = 0; n < 3000; ++n) {
        if (HasTemporaryFile(scratch))
            return ::testing::AssertionSuccess();
        usleep(10000);
    }
    return ::testing::AssertionFailure() << "no temporary file appeared";
}

// Ctrl-C, a termination or a closed terminal: the folder holds the old
// results and nothing else.
TEST_F(CliOutputTest, AnInterruptedRunLeavesOnlyTheOldTarget)
{
    for (const int nSignal : { SIGINT, SIGTERM, SIGHUP }) {
        SCOPED_TRACE(nSignal);
        CliScratch scratch;
        scratch.Write("results.csv", kOldResult);
        CPipedRun run({}, scratch.Path("results.csv"), scratch.StreamPath(".err"));
        run.Send(kSheet);
        ASSERT_TRUE(WaitForTemporaryFile(scratch));
        EXPECT_EQ(run.Signal(nSignal), 128 + nSignal);
        EXPECT_EQ(scratch.Names(), std::vector<std::string>{ "results.csv" });
        EXPECT_EQ(scratch.Read("results.csv"), kOldResult);
    }
}

// A run killed outright cannot clean up; the next run to that target does.
TEST_F(CliOutputTest, AKilledRunsTemporaryFileGoesWithTheNextRun)
{
    m_scratch.Write("results.csv", kOldResult);
    {
        CPipedRun killed({}, m_scratch.Path("results.csv"), m_scratch.StreamPath(".err"));
        killed.Send(kSheet);
        ASSERT_TRUE(WaitForTemporaryFile(m_scratch));
        EXPECT_EQ(killed.Signal(SIGKILL), 128 + SIGKILL);
    }
    ASSERT_TRUE(HasTemporaryFile(m_scratch));
    m_scratch.Write("staff.csv", kSheet);
    const CliRun run = Run({ "--csv", m_scratch.Path("staff.csv"), "-o", m_scratch.Path("results.csv") });
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(Sorted(m_scratch.Names()), (std::vector<std::string>{ "results.csv", "staff.csv" }));
}

// A second run to the same target from another process id space, where the
// first run's process id means nothing, leaves the first run's temporary
// file alone; both finish.
TEST_F(CliOutputTest, AWriterInAnotherProcessIdSpaceKeepsItsTemporaryFile)
{
    m_scratch.Write("results.csv", kOldResult);
    m_scratch.Write("staff.csv", kSheet);
    const std::string strUnshare = "unshare --pid --fork --kill-child true 2>/dev/null";
    if (system(strUnshare.c_str()) != 0)
        GTEST_SKIP() << "no process id namespace here (unshare --pid refused)";
    CPipedRun first({}, m_scratch.Path("results.csv"), m_scratch.StreamPath(".first.err"));
    first.Send(kSheet);
    ASSERT_TRUE(WaitForTemporaryFile(m_scratch));
    {
        CPipedRun second({ "unshare", "--pid", "--fork", "--kill-child" }, m_scratch.Path("results.csv"),
                         m_scratch.StreamPath(".second.err"));
        second.Send(U8(u8"氏名,生年月日\nC,2000/1/1\n"));
        EXPECT_EQ(second.Finish(), 0);
    }
    EXPECT_EQ(first.Finish(), 0);
    EXPECT_EQ(Sorted(m_scratch.Names()), (std::vector<std::string>{ "results.csv", "staff.csv" }));
    EXPECT_EQ(m_scratch.Read("results.csv"), Run({ "--csv", m_scratch.Path("staff.csv") }).strOut);
}

// A small disk of its own, mounted for the test: full, or read-only.
class CSmallDisk
{
public:
    CSmallDisk(const std::string& strFolder, const char* pszOptions) : m_strFolder(strFolder)
    {
        std::filesystem::create_directory(strFolder);
        m_bMounted = mount("tmpfs", strFolder.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (m_bMounted && pszOptions)
            m_bMounted = mount(nullptr, strFolder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~CSmallDisk()
    {
        if (m_bMounted)
            umount2(m_strFolder.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_bMounted; }
    void Fill() const
    {
        const int fd = open((m_strFolder + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'x');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
    }

private:
    std::string m_strFolder;
    bool m_bMounted = false;
};

TEST_F(CliOutputTest, AFullOrReadOnlyDiskFailsAtOnceWithTheReason)
{
    const struct
    {
        const char* pszName;
        bool bReadOnly;
        const char8_t* pszReason;
    } cases[] = {
        { "full", false, u8"ディスクがいっぱいです" },
        { "read-only", true, u8"書き込めません" },
    };
    m_scratch.Write("staff.csv", kSheet);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string strDisk = m_scratch.StreamPath(c.pszName);
        CSmallDisk disk(strDisk, c.bReadOnly ? "ro" : nullptr);
        if (!disk.Mounted())
            GTEST_SKIP() << "cannot mount a small disk here (needs root)";
        if (!c.bReadOnly)
            disk.Fill();
        const std::string strTarget = strDisk + "/results.csv";
        const CliRun run = Run({ "--csv", m_scratch.Path("staff.csv"), "-o", strTarget });
        EXPECT_EQ(run.nStatus, 2);
        EXPECT_EQ(run.strErr, U8(u8"kesvar-cli: ファイル出力に失敗しました: ") + strTarget + " (" + U8(c.pszReason)
                                  + ")\n");
        EXPECT_FALSE(std::filesystem::exists(strTarget));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(strDisk))
            names.push_back(entry.path().filename().string());
        EXPECT_FALSE(HasTemporaryFile(names));
    }
}

#endif

} // namespace
