// The byte encoding of narrow text, a build setting: CP932 in the programs,
// UTF-8 in the web build, whose compiler cannot produce CP932 literals.
// Everything that steps through narrow text by characters asks here.
#pragma once

#include "Cp932.h"
#include "Utf8.h"

namespace NarrowText {

#if defined(KESVAR_NARROW_UTF8)
namespace Encoding = Utf8;
inline constexpr bool IS_UTF8 = true;
#else
namespace Encoding = Cp932;
inline constexpr bool IS_UTF8 = false;
#endif

// Length in bytes of the character at text[pos]; never past the end.
inline int CharLength(const char* text, int pos, int length)
{
    return Encoding::CharLength(text, pos, length);
}

} // namespace NarrowText
