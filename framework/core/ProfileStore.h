// Settings kept in one INI file, read and written the way the platform's
// private-profile functions do it, so either side reads what the other
// wrote: code page 932 text, names compared ignoring ASCII case, existing
// lines kept as they are, written lines ending in CR LF.
#pragma once

#include "AfxTypes.h"
#include "AtomicFile.h"
#include "CString.h"

#include <string>
#include <string_view>
#include <vector>
#include <utility>

// The rules on file content held in memory.
namespace ProfileText {

// The value of the first such key in the first such section, blanks around
// it and one pair of enclosing quotes removed, at most 4095 bytes.
// pszDefault when the section or the key is missing; "" when it is empty.
CString GetString(std::string_view text, LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault);

// The number the value begins with: decimal, or with a 0x, 0o or 0b prefix;
// beyond the 32-bit range it sticks at the nearest end of the range. No number
// gives 0, a missing or empty value nDefault.
int GetInt(std::string_view text, LPCSTR pszSection, LPCSTR pszKey, int nDefault);

// Rewrites the key's line in place, or adds the key after the last line of
// its section, or adds the section at the end. Returns false when the key
// already holds the value and the text is left as it is.
bool SetString(std::string& text, LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue);

} // namespace ProfileText

struct ProfileEntry
{
    CString strKey;
    CString strValue;
};

// A settings file larger than this is damaged: it reads as empty, and a
// write starts it anew.
constexpr size_t PROFILE_SIZE_LIMIT = 1u << 20;

// The content of an INI file at one moment: every key read from it comes
// from the same save, and the file is read once for all of them.
class CProfileSnapshot
{
public:
    explicit CProfileSnapshot(std::string text) : m_text(std::move(text)) {}

    CString GetProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault) const;
    int GetProfileInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault) const;

private:
    std::string m_text;
};

// One INI file on disk. Every call reads the file afresh, so two programs
// sharing it see each other's writes; every write replaces it atomically.
class CProfileStore
{
public:
    explicit CProfileStore(NativePath path) : m_path(std::move(path)) {}

    // The whole file, read once; a missing, unreadable or damaged file
    // reads as empty.
    CProfileSnapshot Read() const;

    // A missing or unreadable file reads as empty.
    CString GetProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault) const;
    int GetProfileInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault) const;

    // false when the file could not be written; it then keeps its old content.
    bool WriteProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue);
    bool WriteProfileInt(LPCSTR pszSection, LPCSTR pszKey, int nValue);
    // Several keys of one section, in order, with one replacement of the file:
    // it then holds all of them or none.
    bool WriteProfileSection(LPCSTR pszSection, const std::vector<ProfileEntry>& entries);

private:
    NativePath m_path;
};
