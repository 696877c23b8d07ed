/*
 * Converts text between UTF-8 and code page 932, and tests bytes for being ASCII or well-formed
 * UTF-8. Append has one body per platform: on Windows it goes through UTF-16, elsewhere through an
 * iconv converter kept per thread. Both pass ASCII and same-encoding text through unchanged, add
 * their output to the end of strOut, and return false when something was replaced, with the text
 * appended all the same.
 */
#include "TextCodec.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

const char UTF8_BOM[4] = "\xEF\xBB\xBF";

bool TextCodec::IsAscii(const char* pText, size_t nLength)
{
    for (size_t i = 0; i < nLength; ++i)
        if (static_cast<unsigned char>(pText[i]) >= 0x80)
            return false;
    return true;
}

// Takes one sequence at a time, the lead byte fixing the trail count and the bounds of the first
// trail byte. bCutEnd is the answer for text that ends inside a sequence whose bytes are valid so
// far. Empty text passes.
bool TextCodec::IsUtf8(const char* pText, size_t nLength, bool bCutEnd)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pText);
    size_t i = 0;
    while (i < nLength) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int nTrail;
        unsigned char lo = 0x80, hi = 0xBF; // bounds of the first trail byte
        // C0 and C1 could only start overlong forms of ASCII, so they are refused below, as are
        // stray trail bytes and leads from F5 up.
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
            // F0 followed by less than 90 would be overlong, and F4 followed by more than 8F would
            // lie beyond U+10FFFF.
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        for (int k = 1; k <= nTrail; ++k) {
            // Tested byte by byte, so a bad byte before the cut still fails: a final E3 81 returns
            // bCutEnd, a final E0 80 returns false.
            if (i + k >= nLength)
                return bCutEnd;
            const unsigned char t = p[i + k];
            if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF))
                return false;
        }
        i += nTrail + 1;
    }
    return true;
}

#ifdef _WIN32

namespace {

UINT CodePage(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? CP_UTF8 : 932;
}

} // namespace

std::wstring TextCodec::ToWide(TextEncoding from, const char* pText, size_t nLength)
{
    std::wstring strWide;
    // The Windows call treats a length of zero as an error, so empty text never reaches it.
    if (nLength == 0)
        return strWide;
    // The first call only measures. With the length passed explicitly no terminator is counted, so
    // the string gets exactly nChars characters.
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

bool TextCodec::Append(TextEncoding from, TextEncoding to, const char* pText, size_t nLength, std::string& strOut)
{
    // Same-encoding text is copied without a validity check. Empty text counts as ASCII, so the
    // code below has at least one byte to convert.
    if (from == to || IsAscii(pText, nLength)) {
        strOut.append(pText, nLength);
        return true;
    }
    // Strict first, so that a character without a counterpart is noticed.
    const UINT nFrom = CodePage(from);
    // Only the count matters here: zero means invalid bytes. The text itself comes from ToWide,
    // which is lenient and so still yields output.
    const int nChars = MultiByteToWideChar(nFrom, MB_ERR_INVALID_CHARS, pText, static_cast<int>(nLength), nullptr, 0);
    bool bExact = nChars > 0;
    const std::wstring strWide = ToWide(from, pText, nLength);
    BOOL bDefaultUsed = FALSE;
    const UINT nTo = CodePage(to);
    // WideCharToMultiByte fails for CP_UTF8 if given a pointer for the default-character flag.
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
iconv_t Converter(TextEncoding from, TextEncoding to)
{
    // Slot 0 converts from UTF-8 and slot 1 to it; Append has already dealt with equal encodings.
    // A failed open leaves the slot at -1, so the next call tries again.
    thread_local iconv_t s_converters[2] = { reinterpret_cast<iconv_t>(-1), reinterpret_cast<iconv_t>(-1) };
    iconv_t& converter = s_converters[from == TextEncoding::Utf8 ? 0 : 1];
    if (converter == reinterpret_cast<iconv_t>(-1))
        converter = iconv_open(IconvName(to), IconvName(from));
    return converter;
}

} // namespace

bool TextCodec::Append(TextEncoding from, TextEncoding to, const char* pText, size_t nLength, std::string& strOut)
{
    if (from == to || IsAscii(pText, nLength)) {
        strOut.append(pText, nLength);
        return true;
    }
    const iconv_t converter = Converter(from, to);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        strOut.append(nLength, '?');
        return false;
    }
    // Returns the reused converter to its initial state, so nothing from an earlier text affects
    // this one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    bool bExact = true;
    char* pIn = const_cast<char*>(pText);
    size_t nIn = nLength;
    const size_t nStart = strOut.size();
    // A first guess that can be too small: 100 half-width katakana bytes get 216 bytes of room but
    // need 300 in UTF-8, so iconv stops with E2BIG and the buffer is doubled.
    strOut.resize(nStart + nLength * 2 + 16);
    char* pOut = strOut.data() + nStart;
    size_t nOut = strOut.size() - nStart;
    while (nIn > 0) {
        if (iconv(converter, &pIn, &nIn, &pOut, &nOut) != static_cast<size_t>(-1))
            break;
        // Kept as an offset because a resize may move the buffer; pOut and nOut are rebuilt from
        // it before the next call.
        const size_t nDone = static_cast<size_t>(pOut - strOut.data());
        if (errno == E2BIG) {
            strOut.resize(strOut.size() * 2);
        } else {
            // An invalid or cut-short sequence: one byte stands for it.
            bExact = false;
            // In UTF-8 the trail bytes are skipped with their lead, so a four-byte character gives
            // one question mark, not four.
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
