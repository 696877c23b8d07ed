#include "ProfileStore.h"

#include "Saturate.h"

#include "AtomicFile.h"
#include "Cp932.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Callers read values into a buffer of 4096 bytes.
constexpr size_t VALUE_LIMIT = 4095;
// The platform reads a number through a buffer of 30 characters.
constexpr size_t NUMBER_LIMIT = 29;

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// What the platform trims around names and values: ASCII white space and
// 0x1A, the old end-of-file mark. The ideographic space is text.
bool IsBlank(char c)
{
    switch (c) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r': case '\x1A':
        return true;
    default:
        return false;
    }
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

CString ToCString(std::string_view s)
{
    return CString(s.data(), static_cast<int>(s.size()));
}

CString TrimmedName(LPCSTR psz)
{
    return ToCString(Trim(psz ? psz : ""));
}

bool SameName(std::string_view name, const CString& strWanted)
{
    // Names of another length never match; that spares most copies.
    if (name.size() != static_cast<size_t>(strWanted.GetLength()))
        return false;
    return ToCString(name).CompareNoCase(strWanted) == 0;
}

// The last ']' that is a character of its own: 0x5D is also a trail byte.
size_t FindClosingBracket(std::string_view s)
{
    size_t nFound = std::string_view::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ']')
            nFound = i;
        else if (Cp932::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size())
            ++i;
    }
    return nFound;
}

struct Line
{
    enum Kind { BLANK, SECTION, ENTRY };

    Kind kind = BLANK;
    size_t nStart = 0; // first byte
    size_t nEnd = 0;   // end of the text: the line end, if any, begins here
    size_t nNext = 0;  // first byte of the next line
    std::string_view name;
    std::string_view value;
    bool bHasValue = false; // an entry without '=' has a name only
};

void Classify(std::string_view text, Line& line)
{
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty())
        return;
    if (trimmed.front() == '[') {
        // Text after the bracket is ignored; "[name" without one is an entry.
        const size_t nClose = FindClosingBracket(trimmed.substr(1));
        if (nClose != std::string_view::npos) {
            line.kind = Line::SECTION;
            line.name = Trim(trimmed.substr(1, nClose));
            return;
        }
    }
    // Comment lines are entries too, as they are for the platform.
    line.kind = Line::ENTRY;
    const size_t nEquals = trimmed.find('=');
    if (nEquals == std::string_view::npos) {
        line.name = trimmed;
        return;
    }
    line.name = Trim(trimmed.substr(0, nEquals));
    line.value = Trim(trimmed.substr(nEquals + 1));
    line.bHasValue = true;
}

// Where the text proper begins; a UTF-8 mark stays but is no part of a line.
size_t BodyStart(std::string_view text)
{
    return text.substr(0, UTF8_BOM.size()) == UTF8_BOM ? UTF8_BOM.size() : 0;
}

// Lines end in CR LF, LF or CR alone.
std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    const char* const pText = text.data();
    size_t nPos = BodyStart(text);
    while (nPos < text.size()) {
        Line line;
        line.nStart = nPos;
        line.nEnd = nPos;
        while (line.nEnd < text.size() && pText[line.nEnd] != '\r' && pText[line.nEnd] != '\n')
            ++line.nEnd;
        line.nNext = line.nEnd;
        if (line.nNext < text.size())
            line.nNext += text.compare(line.nNext, 2, "\r\n") == 0 ? 2 : 1;
        Classify(text.substr(nPos, line.nEnd - nPos), line);
        lines.push_back(line);
        nPos = line.nNext;
    }
    return lines;
}

struct Place
{
    bool bSection = false;
    const Line* pKey = nullptr; // the first line of the key
    size_t nInsert = 0;          // where a new key of the section goes
    bool bNeedsLineEnd = false;  // the line before nInsert is the last and has no line end
};

void PlaceAfter(const Line& line, Place& place)
{
    place.nInsert = line.nNext;
    place.bNeedsLineEnd = line.nEnd == line.nNext;
}

// Only the first section of that name counts, and in it the first line of
// the key. A new key follows the last line of the section that is not blank.
Place Locate(std::string_view text, const std::vector<Line>& lines, const CString& strSection,
             const CString& strKey)
{
    Place place;
    place.nInsert = BodyStart(text);
    // The lines before the first header form a section without a name.
    bool bInside = strSection.IsEmpty();
    place.bSection = bInside;
    for (const Line& line : lines) {
        if (line.kind == Line::SECTION) {
            if (bInside)
                break;
            if (SameName(line.name, strSection)) {
                bInside = place.bSection = true;
                PlaceAfter(line, place);
            }
        } else if (bInside && line.kind == Line::ENTRY) {
            PlaceAfter(line, place);
            if (!place.pKey && SameName(line.name, strKey))
                place.pKey = &line;
        }
    }
    return place;
}

std::string_view Unquote(std::string_view s)
{
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// Cuts at a character boundary, so no lead byte is left without its trail byte.
std::string_view Cut(std::string_view s, size_t nLimit)
{
    if (s.size() <= nLimit)
        return s;
    size_t n = 0;
    while (n < nLimit) {
        const size_t nChar = Cp932::IsLeadByte(static_cast<unsigned char>(s[n])) ? 2 : 1;
        if (n + nChar > nLimit)
            break;
        n += nChar;
    }
    return s.substr(0, n);
}

std::string_view ValueText(std::string_view value)
{
    return Cut(Unquote(value), VALUE_LIMIT);
}

// The platform drops trailing spaces of a default, and nothing else.
std::string_view DefaultText(LPCSTR pszDefault)
{
    std::string_view text(pszDefault ? pszDefault : "");
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

int ValueOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Control characters and blanks first, one sign, a lower-case base prefix,
// then digits. Where the platform wraps a number beyond 32 bits, it sticks
// at the nearest end of the range here, so a damaged file cannot turn into
// a plausible value.
int ParseNumber(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ')
        ++i;
    bool bNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        bNegative = s[i++] == '-';
    int nBase = 10;
    if (i + 1 < s.size() && s[i] == '0') {
        const char cPrefix = s[i + 1];
        nBase = cPrefix == 'x' ? 16 : cPrefix == 'o' ? 8 : cPrefix == 'b' ? 2 : 10;
        if (nBase != 10)
            i += 2;
    }
    const long long nBeyond = 1LL << 32;
    long long nTotal = 0;
    for (; i < s.size(); ++i) {
        const int nDigit = ValueOf(s[i]);
        if (nDigit >= nBase)
            break;
        nTotal = std::min(nTotal * nBase + nDigit, nBeyond);
    }
    return SaturateInt(bNegative ? -nTotal : nTotal);
}

} // namespace

namespace ProfileText {

CString GetString(std::string_view text, LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault)
{
    const std::vector<Line> lines = SplitLines(text);
    const Place place = Locate(text, lines, TrimmedName(pszSection), TrimmedName(pszKey));
    // A key without '=' has no value and reads as missing.
    if (place.pKey && place.pKey->bHasValue)
        return ToCString(ValueText(place.pKey->value));
    return ToCString(ValueText(DefaultText(pszDefault)));
}

int GetInt(std::string_view text, LPCSTR pszSection, LPCSTR pszKey, int nDefault)
{
    const std::vector<Line> lines = SplitLines(text);
    const Place place = Locate(text, lines, TrimmedName(pszSection), TrimmedName(pszKey));
    if (!place.pKey || !place.pKey->bHasValue)
        return nDefault;
    const std::string_view value = ValueText(place.pKey->value);
    if (value.empty())
        return nDefault;
    return ParseNumber(value.substr(0, NUMBER_LIMIT));
}

bool SetString(std::string& text, LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue)
{
    const CString strSection = TrimmedName(pszSection);
    const CString strKey = TrimmedName(pszKey);
    const std::string_view value = Trim(pszValue ? pszValue : "");
    const std::vector<Line> lines = SplitLines(text);
    const Place place = Locate(text, lines, strSection, strKey);

    std::string strLine;
    if (place.pKey) {
        const Line& old = *place.pKey;
        if (old.bHasValue && old.value == value)
            return false;
        // The name keeps the file's spelling; blanks around it go.
        strLine.append(old.name).append("=").append(value).append("\r\n");
        text.replace(old.nStart, old.nNext - old.nStart, strLine);
        return true;
    }
    if (place.bSection) {
        if (place.bNeedsLineEnd)
            strLine = "\r\n";
        strLine.append(strKey.GetString(), static_cast<size_t>(strKey.GetLength()));
        strLine.append("=").append(value).append("\r\n");
        text.insert(place.nInsert, strLine);
        return true;
    }
    if (!lines.empty() && lines.back().nEnd == lines.back().nNext && lines.back().nStart < lines.back().nEnd)
        text += "\r\n";
    text.append("[").append(strSection.GetString(), static_cast<size_t>(strSection.GetLength()));
    text.append("]\r\n").append(strKey.GetString(), static_cast<size_t>(strKey.GetLength()));
    text.append("=").append(value).append("\r\n");
    return true;
}

} // namespace ProfileText

CString CProfileSnapshot::GetProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault) const
{
    return ProfileText::GetString(m_text, pszSection, pszKey, pszDefault);
}

int CProfileSnapshot::GetProfileInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault) const
{
    return ProfileText::GetInt(m_text, pszSection, pszKey, nDefault);
}

CProfileSnapshot CProfileStore::Read() const
{
    std::string text;
    ReadWholeFile(m_path, text, PROFILE_SIZE_LIMIT);
    return CProfileSnapshot(std::move(text));
}

CString CProfileStore::GetProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault) const
{
    return Read().GetProfileString(pszSection, pszKey, pszDefault);
}

int CProfileStore::GetProfileInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault) const
{
    return Read().GetProfileInt(pszSection, pszKey, nDefault);
}

bool CProfileStore::WriteProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue)
{
    return WriteProfileSection(pszSection, { { pszKey, pszValue } });
}

bool CProfileStore::WriteProfileSection(LPCSTR pszSection, const std::vector<ProfileEntry>& entries)
{
    std::string text;
    // Replacing a file that could not be read would lose what it holds; a
    // damaged one is replaced by the keys written.
    if (ReadWholeFile(m_path, text, PROFILE_SIZE_LIMIT) == FileRead::Failed)
        return false;
    bool bChanged = false;
    for (const ProfileEntry& entry : entries)
        bChanged = ProfileText::SetString(text, pszSection, entry.strKey, entry.strValue) || bChanged;
    return !bChanged || ReplaceWholeFile(m_path, text);
}

bool CProfileStore::WriteProfileInt(LPCSTR pszSection, LPCSTR pszKey, int nValue)
{
    CString strValue;
    strValue.Format("%d", nValue);
    return WriteProfileString(pszSection, pszKey, strValue);
}
