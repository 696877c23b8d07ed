#include "TextCodec.h"

#include "Cp932.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

const char UTF8_BOM[4] = "\xEF\xBB\xBF";

namespace {

bool IsCp932Lead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsCp932Trail(unsigned char c)
{
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

bool IsHalfWidthKatakana(unsigned char c)
{
    return c >= 0xA1 && c <= 0xDF;
}

// The length of the UTF-8 sequence at p[i], 0 when it is not one, -1 when the
// end of the text cuts it short.
int Utf8Length(const unsigned char* p, size_t i, size_t nLength)
{
    const unsigned char c = p[i];
    if (c < 0x80)
        return 1;
    int nTrail;
    unsigned char lo = 0x80, hi = 0xBF; // bounds of the first trail byte
    if (c >= 0xC2 && c <= 0xDF) {
        nTrail = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        nTrail = 2;
        if (c == 0xE0)
            lo = 0xA0; // overlong
        else if (c == 0xED)
            hi = 0x9F; // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        nTrail = 3;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    for (int k = 1; k <= nTrail; ++k) {
        if (i + k >= nLength)
            return -1;
        const unsigned char t = p[i + k];
        if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF))
            return 0;
    }
    return nTrail + 1;
}

} // namespace

bool TextCodec::IsCp932(const char* pText, size_t nLength)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pText);
    for (size_t i = 0; i < nLength; ++i) {
        if (p[i] < 0x80 || IsHalfWidthKatakana(p[i]))
            continue;
        if (!IsCp932Lead(p[i]) || i + 1 == nLength || !IsCp932Trail(p[i + 1]))
            return false;
        ++i;
    }
    return true;
}

TextEncoding TextCodec::GuessEncoding(const char* pText, size_t nLength)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pText);
    long long nUtf8Bad = 0, nUtf8Wide = 0, nUtf8Latin = 0, nUtf8Other = 0;
    for (size_t i = 0; i < nLength;) {
        const int nChar = Utf8Length(p, i, nLength);
        if (nChar < 0)
            break;
        if (nChar == 0)
            ++nUtf8Bad;
        else if (nChar >= 3)
            ++nUtf8Wide;
        else if (nChar == 2)
            ++(p[i] <= 0xC3 ? nUtf8Latin : nUtf8Other);
        i += nChar > 0 ? static_cast<size_t>(nChar) : 1;
    }
    // Shift-JIS text seldom makes a well-formed UTF-8 character of three
    // bytes, while its half-width katakana often make ones of two.
    if (nUtf8Bad > 0)
        return nUtf8Wide > nUtf8Bad ? TextEncoding::Utf8 : TextEncoding::Cp932;
    if (nUtf8Wide > 0 || nUtf8Latin + nUtf8Other == 0)
        return TextEncoding::Utf8;
    return nUtf8Latin > nUtf8Other ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

bool TextCodec::IsUtf8(const char* pText, size_t nLength, bool bCutEnd)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pText);
    for (size_t i = 0; i < nLength;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const int nChar = Utf8Length(p, i, nLength);
        if (nChar <= 0)
            return nChar < 0 && bCutEnd;
        i += static_cast<size_t>(nChar);
    }
    return true;
}

#if defined(__EMSCRIPTEN__)

// The browser's own Shift-JIS table, so that the page carries none: its
// decoder one way; the other way, the first code that decodes to the
// character, IBM's extensions before NEC's selection of them, as Windows
// encodes. Writes at most nMax bytes; returns their count, or -1 when a
// character has no counterpart.
EM_JS(int, BrowserConvert, (int bFromCp932, const char* pText, int nLength, char* pOut, int nMax), {
    const bytes = HEAPU8.slice(pText, pText + nLength);
    let out;
    try {
        if (bFromCp932) {
            out = new TextEncoder().encode(new TextDecoder("shift_jis", { fatal: true }).decode(bytes));
        } else {
            if (!Module.cp932Codes) {
                const codes = new Map();
                const decoder = new TextDecoder("shift_jis", { fatal: true });
                const learn = (code) => {
                    try {
                        const text = decoder.decode(new Uint8Array(code));
                        if (!codes.has(text)) codes.set(text, code);
                    } catch (e) {
                        // Not a character.
                    }
                };
                for (let c = 0; c < 0x80; ++c) learn([c]);
                for (let c = 0xA1; c <= 0xDF; ++c) learn([c]);
                const leads = [0x81, 0x9F, 0xE0, 0xEC, 0xEF, 0xFC, 0xED, 0xEE]; // first and last of each range
                for (let range = 0; range < leads.length; range += 2)
                    for (let lead = leads[range]; lead <= leads[range + 1]; ++lead)
                        for (let trail = 0x40; trail <= 0xFC; ++trail)
                            if (trail !== 0x7F) learn([lead, trail]);
                Module.cp932Codes = codes;
            }
            const parts = [];
            for (const c of new TextDecoder("utf-8", { fatal: true }).decode(bytes)) {
                const code = Module.cp932Codes.get(c);
                if (!code) return -1;
                parts.push(...code);
            }
            out = Uint8Array.from(parts);
        }
    } catch (e) {
        return -1;
    }
    if (out.length > nMax) return -1;
    HEAPU8.set(out, pOut);
    return out.length;
});

// Called for one character at a time, whose result is remembered.
static bool SystemAppend(TextEncoding from, TextEncoding, const char* pText, size_t nLength, std::string& strOut)
{
    char szOut[16];
    const int nOut = nLength <= 4 ? BrowserConvert(from == TextEncoding::Cp932, pText, static_cast<int>(nLength),
                                                    szOut, sizeof szOut)
                                  : -1;
    if (nOut < 0) {
        strOut += '?';
        return false;
    }
    strOut.append(szOut, static_cast<size_t>(nOut));
    return true;
}

#elif defined(_WIN32)

namespace {

UINT CodePage(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? CP_UTF8 : 932;
}

} // namespace

std::wstring TextCodec::ToWide(TextEncoding from, const char* pText, size_t nLength)
{
    std::wstring strWide;
    if (nLength == 0)
        return strWide;
    const int nChars = MultiByteToWideChar(CodePage(from), 0, pText, static_cast<int>(nLength), nullptr, 0);
    strWide.resize(static_cast<size_t>(nChars));
    MultiByteToWideChar(CodePage(from), 0, pText, static_cast<int>(nLength), strWide.data(), nChars);
    return strWide;
}

std::string TextCodec::FromWide(TextEncoding to, const wchar_t* pText, size_t nLength)
{
    std::string strOut;
    if (nLength == 0)
        return strOut;
    const UINT nCodePage = CodePage(to);
    const int nBytes = WideCharToMultiByte(nCodePage, 0, pText, static_cast<int>(nLength), nullptr, 0, nullptr, nullptr);
    strOut.resize(static_cast<size_t>(nBytes));
    WideCharToMultiByte(nCodePage, 0, pText, static_cast<int>(nLength), strOut.data(), nBytes, nullptr, nullptr);
    return strOut;
}

static bool SystemAppend(TextEncoding from, TextEncoding to, const char* pText, size_t nLength, std::string& strOut)
{
    // Strict first, so that a character without a counterpart is noticed.
    const UINT nFrom = CodePage(from);
    const int nChars = MultiByteToWideChar(nFrom, MB_ERR_INVALID_CHARS, pText, static_cast<int>(nLength), nullptr, 0);
    bool bExact = nChars > 0;
    std::wstring strWide = TextCodec::ToWide(from, pText, nLength);
    if (to == TextEncoding::Cp932) {
        // A character beyond the 16-bit range has no Shift-JIS code: one '?'
        // for its two halves.
        std::wstring strSingle;
        for (size_t i = 0; i < strWide.size(); ++i) {
            const bool bPair = strWide[i] >= 0xD800 && strWide[i] <= 0xDBFF && i + 1 < strWide.size()
                && strWide[i + 1] >= 0xDC00 && strWide[i + 1] <= 0xDFFF;
            strSingle += bPair ? L'?' : strWide[i];
            i += bPair ? 1 : 0;
            bExact = bExact && !bPair;
        }
        strWide.swap(strSingle);
    }
    BOOL bDefaultUsed = FALSE;
    const UINT nTo = CodePage(to);
    BOOL* pDefaultUsed = nTo == CP_UTF8 ? nullptr : &bDefaultUsed;
    const int nBytes = WideCharToMultiByte(nTo, 0, strWide.data(), static_cast<int>(strWide.size()), nullptr, 0,
                                           nullptr, pDefaultUsed);
    const size_t nStart = strOut.size();
    strOut.resize(nStart + static_cast<size_t>(nBytes));
    WideCharToMultiByte(nTo, 0, strWide.data(), static_cast<int>(strWide.size()), strOut.data() + nStart, nBytes,
                        nullptr, pDefaultUsed);
    return bExact && !bDefaultUsed;
}

#else

namespace {

const char* IconvName(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "CP932";
}

// One converter per direction and thread: opening one costs more than most
// conversions, and a converter keeps state, so threads cannot share one.
class CConverters
{
public:
    ~CConverters()
    {
        for (iconv_t converter : m_converters)
            if (converter != kNone)
                iconv_close(converter);
    }

    iconv_t Get(TextEncoding from, TextEncoding to)
    {
        iconv_t& converter = m_converters[from == TextEncoding::Utf8 ? 0 : 1];
        if (converter == kNone)
            converter = iconv_open(IconvName(to), IconvName(from));
        return converter;
    }

    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

private:
    iconv_t m_converters[2] = { kNone, kNone };
};

iconv_t Converter(TextEncoding from, TextEncoding to)
{
    thread_local CConverters s_converters;
    return s_converters.Get(from, to);
}

} // namespace

static bool SystemAppend(TextEncoding from, TextEncoding to, const char* pText, size_t nLength, std::string& strOut)
{
    const iconv_t converter = Converter(from, to);
    if (converter == CConverters::kNone) {
        strOut.append(nLength, '?');
        return false;
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    bool bExact = true;
    char* pIn = const_cast<char*>(pText);
    size_t nIn = nLength;
    const size_t nStart = strOut.size();
    strOut.resize(nStart + nLength * 2 + 16);
    char* pOut = strOut.data() + nStart;
    size_t nOut = strOut.size() - nStart;
    while (nIn > 0) {
        if (iconv(converter, &pIn, &nIn, &pOut, &nOut) != static_cast<size_t>(-1))
            break;
        const size_t nDone = static_cast<size_t>(pOut - strOut.data());
        if (errno == E2BIG) {
            strOut.resize(strOut.size() * 2);
        } else {
            // An invalid or cut-short sequence: one byte stands for it.
            bExact = false;
            size_t nSkip = 1;
            if (from == TextEncoding::Utf8)
                while (nSkip < nIn && (static_cast<unsigned char>(pIn[nSkip]) & 0xC0) == 0x80)
                    ++nSkip;
            pIn += nSkip;
            nIn -= nSkip;
            if (strOut.size() - nDone < 1)
                strOut.resize(strOut.size() * 2);
            strOut[nDone] = '?';
            pOut = strOut.data() + nDone + 1;
            nOut = strOut.size() - nDone - 1;
            continue;
        }
        pOut = strOut.data() + nDone;
        nOut = strOut.size() - nDone;
    }
    strOut.resize(static_cast<size_t>(pOut - strOut.data()));
    return bExact;
}

#endif

namespace {

// Between Shift-JIS and UTF-8 a character at a time: the system converts
// each character once and the result is remembered, as the same few
// characters make up nearly all of the engine's text and of a sheet's. An
// entry holds the other encoding's bytes, their count in bits 24-25 (0: no
// such character) and bit 31 once known. Shift-JIS characters are keyed by
// their code, UTF-8 ones by their code point (Shift-JIS has none beyond
// U+FFFF).
std::atomic<uint32_t> g_cp932ToUtf8[0x10000];
std::atomic<uint32_t> g_utf8ToCp932[0x10000];
constexpr uint32_t ENTRY_KNOWN = 0x80000000u;

// The system's answer for one character, remembered.
uint32_t Learn(TextEncoding from, const char* pChar, size_t nBytes, std::atomic<uint32_t>& entry)
{
    const TextEncoding to = from == TextEncoding::Cp932 ? TextEncoding::Utf8 : TextEncoding::Cp932;
    std::string strOut;
    uint32_t nEntry = ENTRY_KNOWN;
    if (SystemAppend(from, to, pChar, nBytes, strOut) && !strOut.empty() && strOut.size() <= 3) {
        nEntry |= static_cast<uint32_t>(strOut.size()) << 24;
        for (size_t i = 0; i < strOut.size(); ++i)
            nEntry |= static_cast<uint32_t>(static_cast<unsigned char>(strOut[i])) << (8 * i);
    }
    entry.store(nEntry, std::memory_order_relaxed);
    return nEntry;
}

inline uint32_t Entry(TextEncoding from, const char* pChar, size_t nBytes, std::atomic<uint32_t>& entry)
{
    const uint32_t nEntry = entry.load(std::memory_order_relaxed);
    return (nEntry & ENTRY_KNOWN) ? nEntry : Learn(from, pChar, nBytes, entry);
}

inline uint32_t Cp932Entry(const char* pChar, size_t nBytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pChar);
    const unsigned nCode = nBytes == 2 ? (p[0] << 8 | p[1]) : p[0];
    return Entry(TextEncoding::Cp932, pChar, nBytes, g_cp932ToUtf8[nCode]);
}

// The entry of a well-formed UTF-8 character of nBytes; none beyond U+FFFF.
inline uint32_t Utf8Entry(const char* pChar, size_t nBytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pChar);
    if (nBytes == 2)
        return Entry(TextEncoding::Utf8, pChar, nBytes, g_utf8ToCp932[(p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu)]);
    if (nBytes == 3)
        return Entry(TextEncoding::Utf8, pChar, nBytes,
                     g_utf8ToCp932[(p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu)]);
    return ENTRY_KNOWN;
}

// Appends an entry's bytes; an entry of no character appends '?'. Returns
// whether it was a character.
inline bool PutEntry(uint32_t nEntry, char*& pOut)
{
    const size_t nBytes = (nEntry >> 24) & 3;
    if (nBytes == 0) {
        *pOut++ = '?';
        return false;
    }
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(pOut, &nEntry, 4); // the entry's low bytes are the character's, in order
        pOut += nBytes;
    } else {
        for (size_t k = 0; k < nBytes; ++k)
            *pOut++ = static_cast<char>((nEntry >> (8 * k)) & 0xFF);
    }
    return true;
}

// Converts through a buffer on the stack a chunk of text at a time, so that
// the output grows by what was written only. No character grows beyond
// three bytes; one more lets a character be stored as a whole word.
// putChar converts the character that is not ASCII at pText[i], moving i
// past it, and says whether it was one.
template <class PutChar>
bool AppendInChunks(const char* pText, size_t nLength, std::string& strOut, PutChar putChar)
{
    const size_t kChunk = 256;
    char szBuffer[kChunk * 3 + 1];
    bool bExact = true;
    for (size_t i = 0; i < nLength;) {
        char* pOut = szBuffer;
        const size_t nChunkEnd = std::min(nLength, i + kChunk);
        while (i < nChunkEnd) {
            if (static_cast<unsigned char>(pText[i]) < 0x80)
                *pOut++ = pText[i++];
            else if (!putChar(i, pOut))
                bExact = false;
        }
        strOut.append(szBuffer, static_cast<size_t>(pOut - szBuffer));
    }
    return bExact;
}

bool AppendCp932AsUtf8(const char* pText, size_t nLength, std::string& strOut)
{
    return AppendInChunks(pText, nLength, strOut, [&](size_t& i, char*& pOut) {
        const size_t nBytes = Cp932::IsLeadByte(static_cast<unsigned char>(pText[i])) && i + 1 < nLength ? 2 : 1;
        // Not a character: its first byte stands for it.
        const bool bCharacter = PutEntry(Cp932Entry(pText + i, nBytes), pOut);
        i += bCharacter ? nBytes : 1;
        return bCharacter;
    });
}

bool AppendUtf8AsCp932(const char* pText, size_t nLength, std::string& strOut)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pText);
    return AppendInChunks(pText, nLength, strOut, [&](size_t& i, char*& pOut) {
        const int nBytes = Utf8Length(p, i, nLength);
        if (nBytes > 0) {
            const bool bCharacter = PutEntry(Utf8Entry(pText + i, static_cast<size_t>(nBytes)), pOut);
            i += static_cast<size_t>(nBytes);
            return bCharacter;
        }
        // A sequence that is not UTF-8: one '?' for its first byte and the
        // continuation bytes after it.
        *pOut++ = '?';
        for (++i; i < nLength && (p[i] & 0xC0) == 0x80; ++i) {
        }
        return false;
    });
}

} // namespace

bool TextCodec::Append(TextEncoding from, TextEncoding to, const char* pText, size_t nLength, std::string& strOut)
{
    if (from == to) {
        strOut.append(pText, nLength);
        return true;
    }
    return from == TextEncoding::Cp932 ? AppendCp932AsUtf8(pText, nLength, strOut)
                                       : AppendUtf8AsCp932(pText, nLength, strOut);
}
