// Any bytes as a settings file, then reads and writes of keys drawn from the
// input, in memory and through the store on disk. Every read gives the last
// value written to that key or, for a key never written, what the original
// file held; the file on disk equals the text in memory, and reads back the
// same.
#include "AtomicFile.h"
#include "ProfileStore.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Name and value characters: ASCII, blanks inside, and double-byte
// characters whose trail byte looks like '[', ']', '\\' or a letter.
const char* const kPieces[] = { "a",        "B",        "z",        "0",        "9",        " ",
                                ";",        "#",        "\"",       "'",        "-",        ".",
                                "\x83\x5C", "\x81\x5D", "\x81\x5B", "\x82\x60", "\x82\x81", "\x88\x9F",
                                "\xE0\x40", "\xFC\x4B", "\xEA\xA4", "[",        "]",        "=" };
constexpr int PIECES_ANY = sizeof kPieces / sizeof kPieces[0];
constexpr int PIECES_NAME = PIECES_ANY - 3; // no '[', ']' or '=' in names
constexpr size_t MAX_PIECES = 12;
constexpr int MAX_OPERATIONS = 8;

bool IsBlank(char c)
{
    return c == ' ';
}

std::string Text(FuzzedDataProvider& data, int nPieces, bool bAllowEmpty)
{
    std::string str;
    const size_t nCount = data.ConsumeIntegralInRange<size_t>(bAllowEmpty ? 0 : 1, MAX_PIECES);
    for (size_t i = 0; i < nCount; ++i)
        str += kPieces[data.ConsumeIntegralInRange<int>(0, nPieces - 1)];
    // The store trims blanks around names and values, and takes one pair of
    // enclosing quotes off a value: neither is generated.
    while (!str.empty() && IsBlank(str.back()))
        str.pop_back();
    while (!str.empty() && (IsBlank(str.front()) || str.front() == '"' || str.front() == '\''))
        str.erase(0, 1);
    if (str.empty() && !bAllowEmpty)
        str = "k";
    return str;
}

std::string Lower(std::string str)
{
    for (size_t i = 0; i < str.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(str[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))
            ++i;
        else if (c >= 'A' && c <= 'Z')
            str[i] = static_cast<char>(c - 'A' + 'a');
    }
    return str;
}

std::string Bytes(const CString& str)
{
    return std::string(str.GetString(), static_cast<size_t>(str.GetLength()));
}

struct Operation
{
    bool bWrite;
    std::string strSection, strKey, strValue;
};

// A folder of the process's own for the file, removed when the run ends.
class CScratchFolder
{
public:
    CScratchFolder()
    {
        const char* pszTemp = std::getenv("TMPDIR");
        m_dir = std::filesystem::path(pszTemp && *pszTemp ? pszTemp : "/tmp")
            / ("kesvar-fuzz-profile-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
    }
    ~CScratchFolder() { std::filesystem::remove_all(m_dir); }

    const std::filesystem::path& Path() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};

[[noreturn]] void Fail(const char* pszWhat, const Operation& op, const std::string& strGot)
{
    std::fprintf(stderr, "%s: [%s] %s: wrote or expected \"%s\", got \"%s\"\n", pszWhat, op.strSection.c_str(),
                 op.strKey.c_str(), op.strValue.c_str(), strGot.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzedDataProvider data(pData, nSize);
    const std::string strOriginal = data.ConsumeRandomLengthString(4096);

    std::vector<Operation> operations;
    const int nOperations = data.ConsumeIntegralInRange<int>(1, MAX_OPERATIONS);
    for (int i = 0; i < nOperations && data.remaining_bytes() > 0; ++i) {
        Operation op;
        op.bWrite = data.ConsumeBool();
        // Reuse an earlier name now and then, in another letter case.
        if (!operations.empty() && data.ConsumeBool()) {
            const Operation& earlier = operations[data.ConsumeIntegralInRange<size_t>(0, operations.size() - 1)];
            op.strSection = data.ConsumeBool() ? Lower(earlier.strSection) : earlier.strSection;
            op.strKey = data.ConsumeBool() ? Lower(earlier.strKey) : earlier.strKey;
        } else {
            op.strSection = Text(data, PIECES_NAME, false);
            op.strKey = Text(data, PIECES_NAME, false);
        }
        op.strValue = Text(data, PIECES_ANY, true);
        operations.push_back(op);
    }

    if (operations.empty())
        return 0;

    // The model: what each name must read as.
    std::map<std::pair<std::string, std::string>, std::string> written;
    const auto expected = [&](const Operation& op) -> std::optional<std::string> {
        const auto it = written.find({ Lower(op.strSection), Lower(op.strKey) });
        if (it != written.end())
            return it->second;
        const CString strMissing("\x01missing");
        const CString strOld = ProfileText::GetString(strOriginal, op.strSection.c_str(), op.strKey.c_str(),
                                                      strMissing);
        if (strOld == strMissing)
            return std::nullopt;
        return Bytes(strOld);
    };

    std::string text = strOriginal;
    static const CScratchFolder s_folder;
    const std::filesystem::path path = s_folder.Path() / "Fuzz.ini";
    if (!ReplaceWholeFile(path, strOriginal))
        std::abort();
    CProfileStore store(path);
    for (const Operation& op : operations) {
        if (op.bWrite) {
            ProfileText::SetString(text, op.strSection.c_str(), op.strKey.c_str(), op.strValue.c_str());
            if (!store.WriteProfileString(op.strSection.c_str(), op.strKey.c_str(), op.strValue.c_str()))
                std::abort();
            written[{ Lower(op.strSection), Lower(op.strKey) }] = op.strValue;
        }
        const std::optional<std::string> want = expected(op);
        const std::string strMemory = Bytes(ProfileText::GetString(text, op.strSection.c_str(), op.strKey.c_str(), "\x01missing"));
        if (strMemory != want.value_or("\x01missing"))
            Fail("text in memory", op, strMemory);
    }
    // The same steps on disk give the same file, read the same way.
    const Operation& last = operations.back();
    const std::string strDisk = Bytes(store.GetProfileString(last.strSection.c_str(), last.strKey.c_str(), "\x01missing"));
    if (strDisk != expected(last).value_or("\x01missing"))
        Fail("file on disk", last, strDisk);

    // The result is a file like any other: read as it is, every name still
    // gives what the model says, and nothing is left beside it.
    std::string strOnDisk;
    if (ReadWholeFile(path, strOnDisk) != FileRead::Read || strOnDisk != text)
        std::abort();
    for (const Operation& op : operations) {
        const std::string strAgain = Bytes(ProfileText::GetString(strOnDisk, op.strSection.c_str(), op.strKey.c_str(), "\x01missing"));
        if (strAgain != expected(op).value_or("\x01missing"))
            Fail("file read again", op, strAgain);
    }
    if (std::distance(std::filesystem::directory_iterator(s_folder.Path()), {}) != 1)
        std::abort();
    return 0;
}
