// The two encodings kesvar-cli reads and writes, and conversion between them
// and the engine's own text (code page 932). The system's converter does the
// work: iconv natively, the code page functions on Windows.
#pragma once

#include "NarrowText.h"

#include <cstddef>
#include <string>

enum class TextEncoding
{
    Utf8,
    Cp932
};

// The engine's own text: the build's narrow encoding, CP932 but for the web page.
constexpr TextEncoding ENGINE_ENCODING = NarrowText::IS_UTF8 ? TextEncoding::Utf8 : TextEncoding::Cp932;

namespace TextCodec {

// Appends the text converted from one encoding to the other; a character
// that cannot be converted becomes '?'. Returns false when that happened.
bool Append(TextEncoding from, TextEncoding to, const char* pText, size_t nLength, std::string& strOut);

inline std::string Convert(TextEncoding from, TextEncoding to, const std::string& strText)
{
    std::string strOut;
    Append(from, to, strText.data(), strText.size(), strOut);
    return strOut;
}

// Whether the bytes are well-formed UTF-8. With bCutEnd a character cut
// short by the end of the bytes still counts as well-formed.
bool IsUtf8(const char* pText, size_t nLength, bool bCutEnd = false);

// Whether the bytes are well-formed Shift-JIS (code page 932): ASCII,
// half-width katakana, and lead bytes each followed by a trail byte.
bool IsCp932(const char* pText, size_t nLength);

// The encoding a sample of text is most likely in, weighing its characters
// of three bytes and more in UTF-8 (kana, kanji, ①), which Shift-JIS text
// seldom makes, against the bytes UTF-8 cannot read. Text that UTF-8 reads
// with two-byte characters only is Shift-JIS half-width katakana, which often
// happen to be well-formed UTF-8, unless it reads as Latin letters.
// A character cut short by the end of the sample does not count.
TextEncoding GuessEncoding(const char* pText, size_t nLength);

#ifdef _WIN32
std::wstring ToWide(TextEncoding from, const char* pText, size_t nLength);
std::string FromWide(TextEncoding to, const wchar_t* pText, size_t nLength);
#endif

} // namespace TextCodec

// The UTF-8 byte-order mark.
extern const char UTF8_BOM[4];
