// UTF-8, the terminal's and the outside world's encoding: one character's bytes, and the
// character that bytes begin with. The one place that knows how its bytes are built.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace utf8 {

// Whether the byte goes on with a character begun before it, so text is never cut there.
bool IsContinuationByte(char byte);

// How many bytes the character that starts with `lead` takes, by the lead's pattern alone;
// 1 for a byte that cannot start one.
std::size_t SequenceLength(char lead);

// The bytes of a character (up to U+10FFFF).
std::string Encode(char32_t character);

struct Character {
  char32_t code;
  std::size_t length;  // in bytes
};

// The character at the start of text, if it is well-formed: no overlong form, no surrogate,
// nothing past U+10FFFF, not cut short. None for empty text.
std::optional<Character> First(std::string_view text);

}  // namespace utf8
