// The fixtures were made under Wine by WritePrivateProfileStringA,
// GetPrivateProfileStringA and GetPrivateProfileIntA: "*-in.ini" is a file
// before the writes, "*-wine.ini" the platform's file after them, and
// reads-wine.tsv what the platform read from the "reads*.ini" files.
#include "ProfileStore.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The section and key that most tests here write. Results are compared with the fixtures byte for
// byte, so these literals must be compiled to the same encoding the fixture files use.
const char* const V = "Vantaroデータ";
const char* const VER = "INIファイルバージョン";

fs::path Fixture(const char* pszName)
{
    return fs::path(KESVAR_FIXTURES) / pszName;
}

std::string ReadBytes(const fs::path& path)
{
    // Binary mode keeps CR LF as two bytes, which the line-end checks depend on. A file that
    // cannot be opened reads as an empty string, not as an error, so callers have to check where
    // that matters.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::set<std::string> Listing(const fs::path& folder)
{
    // A set makes the comparison independent of the order in which the directory is walked.
    // Comparing the whole listing is how the tests notice a temporary file left behind.
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A fresh folder for one test, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device random;
        // create_directory returns false when the name already exists, so the loop draws another
        // number until it has made the folder itself. Other failures, such as an unwritable temp
        // folder, throw.
        do
            m_path = fs::temp_directory_path() / ("kesvar-profile-" + std::to_string(random()));
        while (!fs::create_directory(m_path));
    }
    ~TempFolder()
    {
        std::error_code error;
        // The error_code overload keeps the destructor from throwing: a folder that cannot be
        // removed is left behind instead of ending the test program.
        fs::remove_all(m_path, error);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return m_path; }
    fs::path operator/(const char* pszName) const { return m_path / pszName; }

private:
    fs::path m_path;
};

// The platform rewrites the whole file: blank lines dropped, every line
// ending in CR LF. Our files are compared with its files in that form where
// we deliberately keep the lines it changes.
std::string AsPlatformWrites(const std::string& text)
{
    std::string result;
    size_t nPos = 0;
    while (nPos < text.size()) {
        // find_first_of gives npos on a last line without a line end; min turns that into the end
        // of the text, so this line is still appended and gets its CR LF.
        const size_t nEnd = std::min(text.find_first_of("\r\n", nPos), text.size());
        if (nEnd > nPos)
            result.append(text, nPos, nEnd - nPos).append("\r\n");
        // CR LF counts as one line end, a lone CR or LF as one too. With "x=1\n\r\ny" the
        // positions go 0, 4, 6, 8: the empty line at 4 adds nothing and the result is
        // "x=1\r\ny\r\n". At the end of the text the compare sees an empty string and the step of
        // 1 ends the loop.
        nPos = nEnd + (text.compare(nEnd, 2, "\r\n") == 0 ? 2 : 1);
    }
    return result;
}

struct Write
{
    const char* pszSection;
    const char* pszKey;
    const char* pszValue;
};

// The writes run in the given order through one store. A failed one is reported with its key and
// the rest still run, so the file comparison afterwards shows the full effect.
void Apply(CProfileStore& store, const std::vector<Write>& writes)
{
    for (const Write& w : writes)
        EXPECT_TRUE(store.WriteProfileString(w.pszSection, w.pszKey, w.pszValue)) << w.pszKey;
}

struct Scenario
{
    const char* pszInput; // nullptr: no file yet
    const char* pszWine;
    bool bExact;          // false: we keep blank lines and line ends the platform drops
    std::vector<Write> writes;
};

const std::vector<Scenario>& Scenarios()
{
    // The second scenario starts from the platform's own fresh file, not from the one our first
    // scenario wrote, so a difference in the first cannot spread into the second. The expected
    // file name identifies a scenario and has to stay unique, since ScenarioFor returns the first
    // match.
    static const std::vector<Scenario> scenarios = {
        { nullptr, "fresh-wine.ini", true, {
            { V, VER, "100" },
            { V, "誕生日", "1980 1 1 0 0" },
            { V, "小", "1986 1992 72 0 0 2 0 0 4 3" },
            { V, "中", "1992 1995 36 0 0 3 0 0 4 3" },
            { V, "高", "1995 1998 36 0 0 6 0 0 4 3" },
            { V, "短", "0 0 24 0 0 0 0 0 4 3" },
            { V, "専", "0 0 24 0 0 0 0 0 4 3" },
            { V, "大", "1998 2002 48 0 0 7 0 0 4 3" },
            { V, "修", "2002 2004 24 0 0 8 0 0 4 3" },
            { V, "博", "2004 2007 36 0 0 0 0 0 4 3" },
        } },
        { "fresh-wine.ini", "resave-wine.ini", true, {
            { V, VER, "100" },
            { V, "誕生日", "7 4 2 0 0" },
            { V, "小", "2001 2007 72 0 0 2 0 0 4 3" },
            { V, "中", "2007 2010 36 0 0 3 0 0 4 3" },
            { V, "高", "2010 2013 36 1 0 6 0 0 4 3" },
            { V, "短", "0 0 24 0 0 0 0 0 4 3" },
            { V, "専", "0 0 24 0 0 0 0 0 4 3" },
            { V, "大", "2014 2018 48 0 0 0 0 0 4 3" },
            { V, "修", "0 0 24 0 0 8 0 0 4 3" },
            { V, "博", "0 0 36 0 0 0 0 0 4 3" },
        } },
        // Foreign sections and comments stay, names keep the file's case.
        { "foreign-in.ini", "foreign-wine.ini", true, {
            { V, VER, "100" },
            { V, "誕生日", "1990 4 2 0 0" },
            { V, "小", "1996 2002 72 0 0 2 0 0 4 3" },
            { "WINDOW", "left", "15" },
            { "新しい", "キー", "値" },
        } },
        { "blank-in.ini", "blank-wine.ini", false, {
            { V, "誕生日", "1980 1 1 0 0" },
            { "Other", "y", "2" },
        } },
        { "nonewline-in.ini", "nonewline-wine.ini", true, {
            { V, VER, "100" },
        } },
        { "nonewline-key-in.ini", "nonewline-key-wine.ini", true, {
            { V, "誕生日", "1980 1 1 0 0" },
        } },
        { "lf-in.ini", "lf-wine.ini", false, {
            { V, VER, "100" },
            { V, "小", "1986 1992 72 0 0 2 0 0 4 3" },
        } },
    };
    return scenarios;
}

const Scenario& ScenarioFor(const char* pszWine)
{
    for (const Scenario& scenario : Scenarios())
        if (std::string(scenario.pszWine) == pszWine)
            return scenario;
    // A misspelt name fails the calling test with that name in the message. The references
    // returned above stay valid because the vector is static.
    throw std::invalid_argument(pszWine);
}

// Runs a scenario in a fresh folder and returns the file it leaves.
std::string FileAfter(const Scenario& scenario)
{
    // The folder goes when this function returns, after ReadBytes has already copied the file's
    // contents into the result.
    TempFolder folder;
    const fs::path path = folder / "Kesvar.ini";
    if (scenario.pszInput)
        WriteBytes(path, ReadBytes(Fixture(scenario.pszInput)));
    CProfileStore store(path);
    Apply(store, scenario.writes);
    return ReadBytes(path);
}

// Undoes the escapes of the recorded reads: \t, \r, \n and \xHH with two hex digits. A backslash
// before some other character yields that character, so a doubled one gives a single backslash,
// and a lone backslash at the end of the field stays.
std::string Unescape(const std::string& field)
{
    std::string result;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            result += field[i];
            continue;
        }
        const char c = field[++i];
        if (c == 't')
            result += '\t';
        else if (c == 'r')
            result += '\r';
        else if (c == 'n')
            result += '\n';
        else if (c == 'x' && i + 2 < field.size()) {
            // In the five characters a\x82, i stands on the x at 2, so i + 2 is 4 and still inside
            // the field. The digits at 3 and 4 become the byte 0x82, and i moves to the last
            // digit, which the loop then steps past.
            result += static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            result += c;
    }
    return result;
}

struct Recorded
{
    std::string strFile, strKind, strSection, strKey, strDefault, strResult;
};

std::vector<Recorded> RecordedReads()
{
    std::vector<Recorded> reads;
    std::istringstream in(ReadBytes(Fixture("reads-wine.tsv")));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream columns(line);
        std::string field;
        // The line is cut at its real tabs first and each field is unescaped afterwards, so an
        // escaped tab inside a value cannot shift the columns.
        while (std::getline(columns, field, '\t'))
            fields.push_back(Unescape(field));
        // getline drops an empty last column.
        if (fields.size() == 5)
            fields.emplace_back();
        // A row with the wrong number of columns is reported and then skipped, so the indexing
        // below stays within the vector.
        EXPECT_EQ(fields.size(), 6u) << line;
        if (fields.size() == 6)
            reads.push_back({ fields[0], fields[1], fields[2], fields[3], fields[4], fields[5] });
    }
    return reads;
}

// Numbers beyond 32 bits stick at the ends of the range where the platform
// wraps them (99999999999, 4294967295, 0xffffffff, 2147483648, long runs of
// digits).
int ClampedWherePlatformWraps(const Recorded& r)
{
    const struct
    {
        const char* pszFile;
        const char* pszKey;
        int nValue;
    } clamped[] = {
        { "reads.ini", "g", INT_MAX },      { "reads.ini", "h", INT_MIN },      { "reads.ini", "k", INT_MAX },
        { "reads.ini", "m", INT_MAX },      { "reads.ini", "z", INT_MAX },      { "reads-long.ini", "v", INT_MAX },
        { "reads-long.ini", "n", INT_MAX },
    };
    // Only file and key are compared, not the section: a new recorded row that reuses one of these
    // keys in the same file under another section would get the clamped value too.
    for (const auto& c : clamped)
        if (r.strFile == c.pszFile && r.strKey == c.pszKey)
            return c.nValue;
    // stoi throws for text that is no number or does not fit an int, so a recorded result of that
    // kind needs an entry in the table above.
    return std::stoi(r.strResult);
}

} // namespace

TEST(ProfileStoreTest, WritesMatchThePlatform)
{
    for (const Scenario& scenario : Scenarios()) {
        const std::string strOurs = FileAfter(scenario);
        const std::string strWine = ReadBytes(Fixture(scenario.pszWine));
        // A missing fixture reads as empty; stopping here names the fixture instead of showing it
        // as a difference in our output.
        ASSERT_FALSE(strWine.empty()) << scenario.pszWine;
        // Only our side is converted. The platform's file is in that form already, and converting
        // it as well would hide a fixture that is not.
        EXPECT_EQ(scenario.bExact ? strOurs : AsPlatformWrites(strOurs), strWine) << scenario.pszWine;
    }
}

TEST(ProfileStoreTest, NewKeysGoBeforeTrailingBlankLines)
{
    // The platform drops the blank lines; we keep them all.
    EXPECT_EQ(FileAfter(ScenarioFor("blank-wine.ini")),
              "[Vantaroデータ]\r\n"
              "INIファイルバージョン=100\r\n"
              "誕生日=1980 1 1 0 0\r\n"
              "\r\n"
              "\r\n"
              "[Other]\r\n"
              "x=1\r\n"
              "y=2\r\n"
              "\r\n");
}

TEST(ProfileStoreTest, UntouchedLinesKeepTheirLineEnds)
{
    // The scenario writes two keys, and exactly those two lines end in CR LF. The two headers and
    // the two entries it does not touch keep their bare LF.
    EXPECT_EQ(FileAfter(ScenarioFor("lf-wine.ini")),
              "[Vantaroデータ]\n"
              "INIファイルバージョン=100\r\n"
              "誕生日=1980 1 1 0 0\n"
              "小=1986 1992 72 0 0 2 0 0 4 3\r\n"
              "[Other]\n"
              "x=1\n");
}

TEST(ProfileStoreTest, RewriteChangesOnlyItsLine)
{
    TempFolder folder;
    const fs::path path = folder / "Kesvar.ini";
    WriteBytes(path, "; keep me\r\n\r\n[A]\r\n  Key  =  old  \r\n\tother = 1 \r\n\r\n[B]\r\nkey=b\r\n");
    CProfileStore store(path);
    // Section and key are found without regard to case, and the line keeps the file's spelling
    // "Key". Blanks around the name and the new value are dropped, while the neighbouring line
    // keeps its tab and its blanks. The "key" in [B] shows that the search ends with the section.
    EXPECT_TRUE(store.WriteProfileString("a", "KEY", " new "));
    EXPECT_EQ(ReadBytes(path), "; keep me\r\n\r\n[A]\r\nKey=new\r\n\tother = 1 \r\n\r\n[B]\r\nkey=b\r\n");
}

TEST(ProfileStoreTest, SameValueLeavesTheLineAsItIs)
{
    // The platform compares with the value as stored, quotes included.
    TempFolder folder;
    const fs::path path = folder / "Kesvar.ini";
    const std::string strBefore = "[A]\r\n a = 1 \r\nq=\"v\"\r\n";
    WriteBytes(path, strBefore);
    CProfileStore store(path);
    // The blanks around the name and the value do not count in the comparison, so there is nothing
    // to change. That is still a success, and the line keeps its blanks.
    EXPECT_TRUE(store.WriteProfileString("A", "a", "1"));
    EXPECT_EQ(ReadBytes(path), strBefore);
    EXPECT_TRUE(store.WriteProfileString("A", "q", "v"));
    EXPECT_EQ(ReadBytes(path), "[A]\r\n a = 1 \r\nq=v\r\n");
}

TEST(ProfileStoreTest, ReadsLikeThePlatform)
{
    const std::vector<Recorded> reads = RecordedReads();
    ASSERT_FALSE(reads.empty());
    for (const Recorded& r : reads) {
        // A fresh store for each row, so that no result can depend on an earlier read.
        const CProfileStore store(Fixture(r.strFile.c_str()));
        const std::string strWhat = r.strFile + " [" + r.strSection + "] " + r.strKey;
        if (r.strKind == "int") {
            EXPECT_EQ(store.GetProfileInt(r.strSection.c_str(), r.strKey.c_str(), std::stoi(r.strDefault)),
                      ClampedWherePlatformWraps(r)) << strWhat;
        } else {
            const CString str = store.GetProfileString(r.strSection.c_str(), r.strKey.c_str(), r.strDefault.c_str());
            // Building the string from pointer and length keeps bytes after an embedded null in
            // the comparison, which a plain C string would drop.
            EXPECT_EQ(std::string(str.GetString(), static_cast<size_t>(str.GetLength())), r.strResult) << strWhat;
        }
    }
}

TEST(ProfileStoreTest, LongValueIsCutAtACharacterBoundary)
{
    struct Case
    {
        std::string strValue;
        size_t nRead;
    };
    const std::string strWide = "あ"; // two bytes
    std::string strWides;
    for (int i = 0; i < 2500; ++i)
        strWides += strWide;
    // A read returns at most 4095 bytes. One "a" plus 2047 two-byte characters is exactly 4095,
    // whereas two-byte characters alone fit 2047 times and stop at 4094. The quoted value is 4097
    // bytes long in the file; its quotes come off before the cut, so all 4095 characters inside
    // survive.
    const Case cases[] = {
        { std::string(5000, '5'), 4095 },
        { std::string(4095, '5'), 4095 },
        { std::string("a") + strWides, 4095 },
        // 4095 bytes would end in a lead byte without its trail byte.
        { strWides, 4094 },
        { std::string("\"") + std::string(4095, 'q') + "\"", 4095 },
    };
    for (const Case& c : cases) {
        const std::string text = "[L]\r\nv=" + c.strValue + "\r\n";
        const CString str = ProfileText::GetString(text, "L", "v", "");
        // The length is asserted before the contents are compared, because the comparison below
        // takes this many bytes of the stored value.
        ASSERT_EQ(static_cast<size_t>(str.GetLength()), c.nRead) << c.strValue.size();
        // The stored value still has its opening quote, which the read result lacks, so the
        // comparison starts one byte later.
        const size_t nFrom = c.strValue[0] == '"' ? 1 : 0;
        EXPECT_EQ(c.strValue.compare(nFrom, c.nRead, str.GetString()), 0);
    }
}

TEST(ProfileStoreTest, IntsAreWrittenInDecimal)
{
    TempFolder folder;
    const fs::path path = folder / "KesvarDlg.ini";
    CProfileStore store(path);
    EXPECT_TRUE(store.WriteProfileInt("VantaroDLGデータ", "歴", 2));
    // The smallest int has to be computed: 2147483648 does not fit an int, so writing it with a
    // minus sign would give a literal of a wider type.
    EXPECT_TRUE(store.WriteProfileInt("VantaroDLGデータ", "min", -2147483647 - 1));
    EXPECT_EQ(ReadBytes(path), "[VantaroDLGデータ]\r\n歴=2\r\nmin=-2147483648\r\n");
    EXPECT_EQ(store.GetProfileInt("VantaroDLGデータ", "min", 0), -2147483647 - 1);
}

TEST(ProfileStoreTest, FolderWhereTheFileShouldBe)
{
    TempFolder folder;
    const fs::path path = folder / "Kesvar.ini";
    // A folder of the same name exists, so the path can be neither read nor replaced. Reads have
    // to fall back to the caller's default and writes have to report failure.
    fs::create_directory(path);
    CProfileStore store(path);
    EXPECT_FALSE(store.WriteProfileString(V, VER, "100"));
    EXPECT_FALSE(store.WriteProfileInt(V, VER, 100));
    EXPECT_EQ(store.GetProfileString(V, VER, "none"), CString("none"));
    EXPECT_EQ(store.GetProfileInt(V, VER, 7), 7);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(fs::is_empty(path));
    // The failed writes must also clean up: the listing would show a temporary file left next to
    // the target.
    EXPECT_EQ(Listing(folder.Path()), std::set<std::string>{ "Kesvar.ini" });
}

TEST(ProfileStoreTest, MissingFolderFailsCleanly)
{
    TempFolder folder;
    CProfileStore store(folder / "missing" / "Kesvar.ini");
    EXPECT_EQ(store.GetProfileString(V, VER, "none"), CString("none"));
    EXPECT_FALSE(store.WriteProfileString(V, VER, "100"));
    // The store does not create the missing folder on the way, neither for the read nor for the
    // write.
    EXPECT_TRUE(Listing(folder.Path()).empty());
}

TEST(ProfileStoreTest, FailedWriteLeavesTheOldFileWhole)
{
    // The temporary file is named after the target plus a suffix; with a
    // name near the 255-character limit it cannot be created.
    TempFolder folder;
    // The name has 246 + 4 = 250 characters and is itself valid. Even the shortest suffix of the
    // form ".1-0.tmp" adds 8, giving 258, so only the temporary file is refused.
    const std::string strName = std::string(246, 'k') + ".ini";
    const fs::path path = folder.Path() / strName;
    const std::string strOld = "[A]\r\nx=1\r\n";
    WriteBytes(path, strOld);
    // Makes sure the long name really works on this file system. Otherwise the write below could
    // fail for want of an old file, and the test would prove nothing.
    ASSERT_EQ(ReadBytes(path), strOld);
    CProfileStore store(path);
    EXPECT_FALSE(store.WriteProfileString("A", "x", "2"));
    EXPECT_EQ(ReadBytes(path), strOld);
    EXPECT_EQ(Listing(folder.Path()), std::set<std::string>{ strName });
}

namespace {

// A process that exists until the object goes: a suspended copy of this
// program, or a child that waits.
class LiveProcess
{
public:
    LiveProcess()
    {
#ifdef _WIN32
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        // The new process is this same test program. Its main thread stays suspended, so it holds
        // a process id without running the tests a second time.
        if (!CreateProcessW(self, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                            &m_info))
            throw std::runtime_error("cannot start a process");
#else
        m_nId = fork();
        if (m_nId == 0) {
            pause();
            // Reached if a handled signal ends pause. _exit skips the exit handlers and the
            // buffered output the child copied from the test program, which would otherwise run or
            // appear twice.
            _exit(0);
        }
        // Throwing from the constructor means the destructor does not run. That matters here,
        // because kill with an id of -1 would signal every process this user may signal.
        if (m_nId < 0)
            throw std::runtime_error("cannot start a process");
#endif
    }
    ~LiveProcess()
    {
#ifdef _WIN32
        TerminateProcess(m_info.hProcess, 0);
        // TerminateProcess only starts the end of the process; the wait makes sure it is gone
        // before the handles are closed.
        WaitForSingleObject(m_info.hProcess, INFINITE);
        CloseHandle(m_info.hThread);
        CloseHandle(m_info.hProcess);
#else
        kill(m_nId, SIGKILL);
        // Collects the ended child. Without this it would remain as a zombie and keep its process
        // id until the test program ends.
        waitpid(m_nId, nullptr, 0);
#endif
    }
    // A second owner would end the process twice, and by then its id or handle might belong to
    // something else.
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;

#ifdef _WIN32
    std::string Id() const { return std::to_string(m_info.dwProcessId); }

private:
    PROCESS_INFORMATION m_info = {};
#else
    std::string Id() const { return std::to_string(m_nId); }

private:
    pid_t m_nId = -1;
#endif
};

std::string ThisProcessId()
{
#ifdef _WIN32
    return std::to_string(GetCurrentProcessId());
#else
    return std::to_string(getpid());
#endif
}

// A file held the way a writer holds its temporary file until it is
// renamed: locked on POSIX, open without sharing on Windows.
class HeldFile
{
public:
    explicit HeldFile(const fs::path& path)
    {
#ifdef _WIN32
        // A share mode of 0 makes every other attempt to open the file fail while the handle is
        // open. The file has to exist already, as OPEN_EXISTING does not create it.
        m_hFile = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (m_hFile == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot hold " + path.string());
#else
        m_fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        // A flock lock belongs to the open file, not to the process. So it also conflicts with a
        // second open of the same file in this program, which lets one process play both the
        // holder and the saver.
        if (m_fd < 0 || flock(m_fd, LOCK_EX) != 0)
            throw std::runtime_error("cannot hold " + path.string());
#endif
    }
    ~HeldFile()
    {
#ifdef _WIN32
        CloseHandle(m_hFile);
#else
        // Closing the descriptor releases the lock.
        close(m_fd);
#endif
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
#ifdef _WIN32
    HANDLE m_hFile;
#else
    int m_fd;
#endif
};

} // namespace

// Only what nobody holds is a leftover: the process id in a name says
// nothing of a writer on another computer sharing the folder, or in another
// process id space.
TEST(ProfileStoreTest, LeftoversOfEndedSavesGoWithTheNextSave)
{
    // Declared first and so destroyed last: the id belongs to a running process through the save
    // and all the checks.
    const LiveProcess other;
    const std::string strAlive = other.Id();
    const std::string strThis = ThisProcessId();
    // Above every process id Linux gives, and no Windows process id either.
    const std::string strFar = "4999999";
    struct Case
    {
        std::string strName;
        bool bHeld;
        bool bKept;
    };
    // What goes is "Kesvar.ini.", digits, "-", digits, ".tmp" at the very end, as long as nobody
    // holds the file. Whether the process id is running, ended or our own makes no difference.
    // Every other case stays, either because it is held or because its name misses one part of
    // that pattern.
    const Case cases[] = {
        { "Kesvar.ini." + strFar + "-0.tmp", false, false },
        { "Kesvar.ini." + strFar + "-17.tmp", false, false },
        { "Kesvar.ini." + strAlive + "-3.tmp", false, false }, // a running program's, left by an earlier one
        { "Kesvar.ini." + strThis + "-0.tmp", false, false },
        { "Kesvar.ini." + strFar + "-5.tmp", true, true },     // a save under way elsewhere
        { "Kesvar.ini." + strAlive + "-4.tmp", true, true },
        { "Kesvar.ini." + strThis + "-9.tmp", true, true },
        { "KesvarDlg.ini." + strFar + "-0.tmp", false, true }, // the other file's
        { "Kesvar.ini.bak.tmp", false, true },
        { "Kesvar.ini." + strFar + ".tmp", false, true },
        { "Kesvar.ini.-0.tmp", false, true },
        { "Kesvar.ini." + strFar + "-0.tmp.txt", false, true },
        { "Kesvar.ini." + strFar + "-x.tmp", false, true },
        { "x" + strFar + "-0.tmp", false, true },
    };
    TempFolder folder;
    std::set<std::string> expected{ "Kesvar.ini" };
    // HeldFile can be neither copied nor moved, hence the pointers. The vector is declared after
    // the folder so that the files are let go before the folder is removed; Windows would refuse
    // to delete them while they are open.
    std::vector<std::unique_ptr<HeldFile>> held;
    for (const Case& c : cases) {
        // The contents are a save broken off in the middle. The file has to be written before it
        // is held, since Windows would not let it be opened afterwards.
        WriteBytes(folder / c.strName.c_str(), "[A]\r\nx=");
        if (c.bHeld)
            held.push_back(std::make_unique<HeldFile>(folder / c.strName.c_str()));
        if (c.bKept)
            expected.insert(c.strName);
    }
    CProfileStore store(folder / "Kesvar.ini");
    ASSERT_TRUE(store.WriteProfileString("A", "x", "1"));
    EXPECT_EQ(Listing(folder.Path()), expected);
    // Shows that the result comes from the new save alone and nothing was taken over from a
    // leftover's contents.
    EXPECT_EQ(ReadBytes(folder / "Kesvar.ini"), "[A]\r\nx=1\r\n");
}

TEST(ProfileStoreTest, WriteWaitsForAReadUnderWay)
{
    // Windows refuses to replace a file while another program has it open.
    TempFolder folder;
    const fs::path path = folder / "Kesvar.ini";
    WriteBytes(path, "[A]\r\nx=1\r\n");
    // Held through a pointer so that the other thread can close the file by destroying the stream.
    auto reader = std::make_unique<std::ifstream>(path, std::ios::binary);
    ASSERT_TRUE(reader->is_open());
    std::thread closer([&reader] {
        // Keeps the file open while the main thread starts its write. Where an open file blocks
        // the replacement, the write has to keep trying for longer than these 200 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        reader.reset();
    });
    CProfileStore store(path);
    const bool bWritten = store.WriteProfileString("A", "x", "2");
    // The thread uses the local reader by reference and has to be joined before the function ends;
    // destroying a thread that is still joinable ends the program.
    closer.join();
    EXPECT_TRUE(bWritten);
    EXPECT_EQ(ReadBytes(path), "[A]\r\nx=2\r\n");
    EXPECT_EQ(Listing(folder.Path()), std::set<std::string>{ "Kesvar.ini" });
}

// A snapshot takes every key from one save, while another copy saves a
// consistent set of keys over and over.
TEST(ProfileStoreTest, ASnapshotNeverMixesTwoSaves)
{
    TempFolder folder;
    const fs::path path = folder / "Kesvar.ini";
    const char* const keys[] = { "a", "b", "c", "d", "e", "f", "g", "h" };
    // Each save goes through a new store and writes one number to all eight keys, so two different
    // numbers in one snapshot can only come from two saves.
    const auto save = [&](int nValue) {
        std::vector<ProfileEntry> entries;
        for (const char* pszKey : keys)
            entries.push_back({ pszKey, CString(std::to_string(nValue).c_str()) });
        return CProfileStore(path).WriteProfileSection(V, entries);
    };
    // Puts a complete file in place before the other thread starts, so even the first snapshot has
    // values to compare.
    ASSERT_TRUE(save(0));
    std::atomic<bool> bStop{ false };
    std::thread saver([&] {
        // Consecutive saves differ, 1 then 2 then 1, so a mixture of two neighbouring saves cannot
        // go unnoticed.
        for (int n = 1; !bStop; ++n)
            save(n % 2 ? 1 : 2);
    });
    int nMixed = 0;
    for (int nLoad = 0; nLoad < 300; ++nLoad) {
        const CProfileSnapshot profile = CProfileStore(path).Read();
        const int nFirst = profile.GetProfileInt(V, keys[0], -1);
        // Each comparison adds 1 when a key differs from the first key of the same snapshot. Which
        // save the snapshot saw does not matter, only that all its keys agree.
        for (const char* pszKey : keys)
            nMixed += profile.GetProfileInt(V, pszKey, -1) != nFirst;
    }
    bStop = true;
    // The saver works on local variables by reference, so it has to end before they do, and before
    // the folder is removed.
    saver.join();
    EXPECT_EQ(nMixed, 0);
}

// Beyond the limit a file is damaged: it reads as empty, so every key has
// its default, and a write starts it anew.
TEST(ProfileStoreTest, AFileBeyondTheSizeLimitReadsAsEmpty)
{
    const std::string strKey = "[V]\r\nk=7\r\n";
    const struct
    {
        const char* pszName;
        size_t nPadding;
        int nRead;
        std::string strAfterWrite;
    } cases[] = {
        { "at the limit", PROFILE_SIZE_LIMIT - strKey.size(), 7, "" },
        { "one byte beyond", PROFILE_SIZE_LIMIT - strKey.size() + 1, -1, "[V]\r\nk=8\r\n" },
        { "20 MB", 20u << 20, -1, "[V]\r\nk=8\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        TempFolder folder;
        const fs::path path = folder / "Kesvar.ini";
        // One long comment line: the size matters, not the number of lines.
        WriteBytes(path, strKey + ";" + std::string(c.nPadding - 1, 'x'));
        CProfileStore store(path);
        EXPECT_EQ(store.Read().GetProfileInt("V", "k", -1), c.nRead);
        EXPECT_EQ(store.GetProfileString("V", "k", "none"), CString(c.nRead == 7 ? "7" : "none"));
        ASSERT_TRUE(store.WriteProfileString("V", "k", "8"));
        // An empty strAfterWrite stands for the file that was read normally. Replacing 7 by 8 does
        // not change its length, so checking the size is enough to show that the padding survived.
        if (!c.strAfterWrite.empty())
            EXPECT_EQ(ReadBytes(path), c.strAfterWrite);
        else
            EXPECT_EQ(ReadBytes(path).size(), PROFILE_SIZE_LIMIT);
        EXPECT_EQ(store.GetProfileInt("V", "k", -1), 8);
    }
}

namespace {

// Random files of the pieces that trouble a parser: headers with and
// without brackets, blanks, quotes, CR and LF in any mix, lead bytes at
// the ends of lines, trail bytes that look like ASCII, very long lines.
class RandomProfile
{
public:
    explicit RandomProfile(unsigned nSeed) : m_random(nSeed) {}

    static const std::vector<std::string>& Sections()
    {
        // "S" and "s" name the same section, and "a]b" has a bracket inside the name. The second
        // byte of ゾ is 0x5D, the code of "]", so a search that goes byte by byte would end the
        // header in the middle of the character.
        static const std::vector<std::string> names = { "", "S", "s", "Vantaroデータ", "ゾ", "a]b" };
        return names;
    }
    static const std::vector<std::string>& Keys()
    {
        // ア and ヂ differ only in a trail byte that reads as 'A' or 'a'.
        static const std::vector<std::string> names = { "k", "K", "短", "ア", "ヂ", ";c", "x y" };
        return names;
    }

    std::string Text()
    {
        std::string text = Chance(20) ? "\xEF\xBB\xBF" : "";
        const int nLines = Below(30);
        for (int i = 0; i < nLines; ++i)
            text += Line() + LineEnd();
        // A lead byte as the very last byte of the file tempts a parser to read a trail byte
        // beyond the end.
        if (Chance(5))
            text += "\x81";
        return text;
    }

    // No blanks at the ends, no enclosing quotes, no line ends: reads back as written.
    std::string Value()
    {
        std::string value;
        // Lengths reach 3999, and the last character or the x below can add one byte each. At 4001
        // bytes at most, a value stays under the 4095 a read returns, so it comes back uncut.
        const int nLength = Chance(40) ? Below(4000) : Below(20);
        while (static_cast<int>(value.size()) < nLength)
            value += ValueChar();
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.erase(0, 1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        // Reading takes off a pair of matching quotes around a value. The added x breaks the pair,
        // turning "a" in quotes into one that ends in x and reads back whole. This has to follow
        // the trimming, which can bring quotes to the ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value += 'x';
        return value;
    }

    template <typename T>
    const T& Pick(const std::vector<T>& items)
    {
        // The list must not be empty: Below(0) would ask for a range from 0 to -1, which the
        // distribution does not allow.
        return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
    }

private:
    // The distribution includes both ends, so Below(n) gives 0 to n - 1.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    // True once in nOneIn calls on average.
    bool Chance(int nOneIn) { return Below(nOneIn) == 0; }

    std::string Blanks()
    {
        // The empty string is listed twice to make it twice as likely as each of the others.
        static const std::vector<std::string> blanks = { "", "", " ", "\t", "  ", "\x1A", "　" };
        return Pick(blanks);
    }

    std::string ValueChar()
    {
        static const std::vector<std::string> chars = { "a", "Z", "1", " ", "=", "[", "]", "\"", "'", ";",
                                                        "ア", "ヂ", "表", "ゾ", "　", "\x81" };
        return Pick(chars);
    }

    std::string Junk()
    {
        std::string junk;
        // One time in a hundred the junk is 5000 to 6999 bytes long, more than a read returns. The
        // bytes take all 256 values, nulls and line ends included, so one piece of junk can amount
        // to several lines.
        const int nLength = Chance(100) ? 5000 + Below(2000) : Below(40);
        for (int i = 0; i < nLength; ++i)
            junk += static_cast<char>(Below(256));
        return junk;
    }

    std::string Line()
    {
        // Of eight equally likely numbers, 1 and 2 give key lines and 6 and 7 fall to the default,
        // so keys and junk each make up a quarter of the lines.
        switch (Below(8)) {
        case 0:
            return Blanks() + "[" + Blanks() + Pick(Sections()) + Blanks() + (Chance(4) ? "" : "]") +
                   (Chance(4) ? Junk() : "");
        case 1:
        case 2:
            // One line in six lacks its "=", and one in three ends in a lone lead byte, directly
            // before whatever LineEnd adds.
            return Blanks() + Pick(Keys()) + Blanks() + (Chance(6) ? "" : "=") + Blanks() + Value() +
                   (Chance(3) ? "\x81" : "");
        case 3:
            return Blanks();
        case 4:
            return std::string(";") + Value();
        case 5:
            return std::string("\"") + Value() + (Chance(2) ? "'" : "\"");
        default:
            return Junk();
        }
    }

    std::string LineEnd()
    {
        // The empty entry joins a line to the one after it, and "\n\r" puts the two characters in
        // the unusual order.
        static const std::vector<std::string> ends = { "\r\n", "\r\n", "\n", "\r", "\n\r", "" };
        return Pick(ends);
    }

    std::mt19937 m_random;
};

// Two section and key pairs name the same entry when both parts agree apart from case. The fuzz
// test uses this to tell which of the values a write may change.
bool SamePair(const std::string& a1, const std::string& a2, const std::string& b1, const std::string& b2)
{
    return CString(a1.c_str()).CompareNoCase(b1.c_str()) == 0 && CString(a2.c_str()).CompareNoCase(b2.c_str()) == 0;
}

// Reads 6 sections times 7 keys, 42 values, section by section. The fuzz test walks the same lists
// in the same order to match its index to these values, so both loops have to change together.
std::vector<std::string> ReadAll(const std::string& text)
{
    std::vector<std::string> values;
    for (const std::string& section : RandomProfile::Sections()) {
        for (const std::string& key : RandomProfile::Keys()) {
            const CString str = ProfileText::GetString(text, section.c_str(), key.c_str(), "<missing>");
            values.emplace_back(str.GetString(), static_cast<size_t>(str.GetLength()));
        }
    }
    return values;
}

} // namespace

TEST(ProfileStoreFuzz, RandomFilesReadAndRewrite)
{
    // The fixed seed makes a failure repeatable with the same build. Another standard library or
    // compiler may produce other files, as the distribution's results and the order in which the
    // operands of + are evaluated are not fixed.
    RandomProfile random(20240601);
    TempFolder folder;
    const fs::path path = folder / "Kesvar.ini";
    for (int nFile = 0; nFile < 2000; ++nFile) {
        std::string text = random.Text();
        std::vector<std::string> before = ReadAll(text);
        for (int nWrite = 0; nWrite < 3; ++nWrite) {
            const std::string section = random.Pick(RandomProfile::Sections());
            const std::string key = random.Pick(RandomProfile::Keys());
            const std::string value = random.Value();
            ProfileText::SetString(text, section.c_str(), key.c_str(), value.c_str());
            // The result is not checked; the call only sends the number parsing over the random
            // text as well.
            ProfileText::GetInt(text, section.c_str(), key.c_str(), 0);
            const std::vector<std::string> after = ReadAll(text);
            // Only the written key changes, and it reads back as written.
            size_t i = 0;
            for (const std::string& s : RandomProfile::Sections()) {
                for (const std::string& k : RandomProfile::Keys()) {
                    // Writing [S] k, for example, must show under S and s combined with k and K,
                    // so 4 of the 42 values become the new one and the other 38 must stay as they
                    // were.
                    if (SamePair(s, k, section, key))
                        ASSERT_EQ(after[i], value) << "file " << nFile << " [" << s << "] " << k;
                    else
                        ASSERT_EQ(after[i], before[i]) << "file " << nFile << " [" << s << "] " << k;
                    ++i;
                }
            }
            // The next write is judged against the file this one left, so the three writes build
            // on each other.
            before = after;
        }
        // Some go through the disk as well.
        if (nFile % 100 == 0) {
            WriteBytes(path, text);
            CProfileStore store(path);
            // Every hundredth text, 20 in all, replaces the file on disk and gets one more write.
            // Reading it back as "s" and "K" checks that the store ignores case there too.
            ASSERT_TRUE(store.WriteProfileString("S", "k", "disk"));
            EXPECT_EQ(store.GetProfileString("s", "K", ""), CString("disk"));
        }
    }
    // After all these saves no temporary file may remain.
    EXPECT_EQ(Listing(folder.Path()), std::set<std::string>{ "Kesvar.ini" });
}
