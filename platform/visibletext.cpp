#include "platform/visibletext.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/utf8.h"

namespace visibletext {
namespace {

// The length of the well-formed UTF-8 character at the start of text, or 0; a C1 control
// character counts as none.
std::size_t CharacterLength(std::string_view text) {
  const std::optional<utf8::Character> character = utf8::First(text);
  if (!character || (character->code >= 0x80 && character->code <= 0x9F)) return 0;
  return character->length;
}

void AppendHex(std::string& out, std::uint8_t byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  out += hex;
}

}  // namespace

std::string Visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<std::uint8_t>(text[0]);
    std::size_t taken = 1;
    if (byte < 0x20 || byte == 0x7F) {
      out += '^';
      out += static_cast<char>(byte ^ 0x40);
    } else if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else if ((taken = CharacterLength(text)) > 0) {
      out.append(text.substr(0, taken));
    } else {
      taken = 1;
      AppendHex(out, byte);
    }
    text.remove_prefix(taken);
  }
  return out;
}

}  // namespace visibletext
