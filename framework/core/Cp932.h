// Code page 932 (Shift-JIS) character boundaries.
#pragma once

namespace Cp932 {

// A lead byte starts a double-byte character; the byte after it is its trail
// byte, which may look like any ASCII character ('\\', '1', ' ' ...).
inline bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Length in bytes of the character at text[pos]; a lead byte at the very end
// counts as a single byte so that no caller reads past the text.
inline int CharLength(const char* text, int pos, int length)
{
    if (pos + 1 < length && IsLeadByte(static_cast<unsigned char>(text[pos])))
        return 2;
    return 1;
}

} // namespace Cp932
