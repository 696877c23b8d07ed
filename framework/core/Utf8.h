// UTF-8 character boundaries.
#pragma once

namespace Utf8 {

// Length in bytes of the character at text[pos], from its first byte. A
// stray continuation byte or a character cut off by the end counts as what
// is left of it, so that no caller reads past the text.
inline int CharLength(const char* text, int pos, int length)
{
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    const int nLength = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return nLength < length - pos ? nLength : length - pos;
}

} // namespace Utf8
