// Code page 437, the PC's character set, against Unicode: the glyph of every code, and the
// code of a typed character. Every back end that shows codes or reads typed text uses it.
#pragma once

#include <cstdint>
#include <optional>

namespace codepage {

// The glyph of a code; 0 shows as a blank, 255 as a no-break space.
char32_t Unicode(std::uint8_t code);

// The code page 437 code of a typed character; none for characters the PC cannot type.
std::optional<std::uint8_t> CodeFor(char32_t character);

}  // namespace codepage
