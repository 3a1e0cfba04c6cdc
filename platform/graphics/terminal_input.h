// What a terminal sends while the title screen has it in raw mode: its answers to the
// graphics queries, and keys as bytes and escape sequences. Pure, so it can be checked
// without a terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace graphics {

// The queries: does the terminal show kitty graphics, and its primary device attributes,
// which every terminal answers, so the answer to the first has come when that one has.
extern const std::string_view GraphicsQueries;

struct TerminalAnswers {
  bool complete = false;  // the device attributes have come
  bool kittyGraphics = false;
  bool sixel = false;
  std::string typed;  // bytes that are no answer: keys typed meanwhile
};

TerminalAnswers ReadAnswers(std::string_view bytes);

struct DecodedKey {
  std::optional<int> key;  // none for bytes that are no PC key
  std::size_t length;      // bytes taken
};

// The key at the front of the bytes (a character code, or keycode::Extended(scan)). None
// while the bytes may be the start of a longer sequence, unless `final`: then they are
// taken as they are (a lone Esc is the Esc key).
std::optional<DecodedKey> DecodeKey(std::string_view bytes, bool final);

}  // namespace graphics
