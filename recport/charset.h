// Text between the phone book's code page 437 and the UTF-8 of vCard and CSV files.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace charset {

// UTF-8 of a stored field. Code 127 leaves as the house (U+2302) the screens show for it; a
// control code, which only a damaged record holds, leaves as "?".
std::string ToUtf8(std::string_view codePage);

// The code page 437 form of valid UTF-8 text: a character the code page lacks becomes its
// plain letter or "?", a line break or tab a blank, and every other control character is
// dropped, so none reaches a field.
std::string ToCodePage(std::string_view utf8);

// The text with "?" for each control character (C0, DEL, C1) and each byte that begins no
// whole UTF-8 character, safe to show on a terminal.
std::string Printable(std::string_view utf8);

// Where the first byte lies that is not part of valid UTF-8, if any.
std::optional<std::size_t> InvalidUtf8At(std::string_view bytes);

}  // namespace charset
