// Bytes from the terminal of any kind: the answers to the title screen's queries with keys
// typed among them, then what was typed through the key decoder, in pieces of any size, and
// the keys into the field editor. The decoder must keep reading after any bytes, and the
// editor must keep to its field (and the one cell after it that a full field's next
// character takes) and to the characters it accepts.
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/fieldedit.h"
#include "fuzz/support.h"
#include "platform/graphics/terminal_input.h"
#include "platform/keymap.h"
#include "platform/video.h"

namespace {

// The key strings of an xterm, so that the terminal's own sequences and the common ones
// both take part.
std::string XtermCapability(const char* name) {
  static const std::vector<std::pair<std::string, std::string>> keys = {
      {"kf1", "\x1bOP"},   {"kf5", "\x1b[15~"}, {"khome", "\x1bOH"}, {"kend", "\x1bOF"}, {"kcuu1", "\x1bOA"},
      {"kcud1", "\x1bOB"}, {"kcub1", "\x1bOD"}, {"kcuf1", "\x1bOC"}, {"kpp", "\x1b[5~"}, {"knp", "\x1b[6~"},
      {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"}, {"kbs", "\x7f"},   {"kent", "\x1bOM"}};
  for (const auto& [capability, sequence] : keys) {
    if (capability == name) return sequence;
  }
  return {};
}

std::vector<int> DecodeInPieces(std::string_view bytes, std::size_t piece) {
  // One decoder for every input, as a terminal has: each input leaves it holding nothing.
  static keymap::Decoder decoder(keymap::SequencesOf(XtermCapability));
  std::vector<int> keys;
  const auto drain = [&] {
    while (const auto key = decoder.NextKey()) keys.push_back(*key);
  };
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    decoder.Feed(bytes.substr(at, piece));
    drain();
  }
  decoder.Flush();
  drain();
  fuzzsupport::Require(!decoder.Waiting(), "nothing is held once the wait for more has run out");
  decoder.Feed("a");
  decoder.Flush();
  std::vector<int> after;
  while (const auto key = decoder.NextKey()) after.push_back(*key);
  fuzzsupport::Require(after == std::vector<int>{'a'}, "the decoder reads the next key after any bytes");
  return keys;
}

struct Field {
  int x, y, width;
  const fieldedit::CharSet& accepted;
};

// Compared a stretch at a time: a cell-by-cell loop would be most of the fuzzer's work.
bool OnlyFieldChanged(const video::Memory& before, const Field& field) {
  const video::Memory& after = video::Bytes();
  const auto same = [&](int from, int to) {  // byte offsets, to excluded
    return std::memcmp(before.data() + from, after.data() + from, static_cast<std::size_t>(to - from)) == 0;
  };
  const int fieldStart = video::CellOffset(field.x, field.y);
  const int fieldEnd = video::CellOffset(field.x + field.width + 1, field.y);
  return same(0, fieldStart) && same(fieldEnd, static_cast<int>(before.size()));
}

void EditUntilKeysRunOut(const Field& field) {
  for (;;) {
    const video::Memory before = video::Bytes();
    std::string text;
    try {
      text = fieldedit::EditField(field.x, field.y, field.width, 1, 15, field.accepted);
    } catch (const headless::OutOfKeys&) {
      return;
    }
    // A full field takes one more character in the cell after it, as the PC editor did.
    fuzzsupport::Require(text.size() <= static_cast<std::size_t>(field.width) + 1, "the text ends by the field's end");
    fuzzsupport::Require(std::all_of(text.begin(), text.end(), [&](char ch) { return field.accepted[static_cast<std::uint8_t>(ch)]; }),
                         "the text holds only accepted characters");
    fuzzsupport::Require(OnlyFieldChanged(before, field), "the editor draws only inside its field");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const bool localeSet = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  fuzzsupport::Require(localeSet, "the UTF-8 locale is there");
  static const fieldedit::CharSet names = fieldedit::CharsOf(" &'", {fieldedit::Digits, fieldedit::CapitalLetters, fieldedit::SmallLetters});
  const int width = 1 + data[0] % 40;
  // The cell after the field stays on the screen.
  const Field field{1 + data[0] / 40 % (video::Columns - width), 1 + data[1] % video::Rows, width,
                    data[1] & 0x80 ? names : fieldedit::AnyChar()};
  const std::size_t piece = 1 + data[1] % 7;
  const std::string_view bytes = fuzzsupport::BytesOf(data + 2, size - 2);

  const graphics::TerminalAnswers answers = graphics::ReadAnswers(bytes);
  const std::vector<int> keys = DecodeInPieces(answers.complete ? std::string_view(answers.typed) : bytes, piece);

  fuzzsupport::Screen& screen = fuzzsupport::StartHeadless(keys);
  EditUntilKeysRunOut(field);
  fuzzsupport::RequireNoControlBytesReachTheTerminal(screen);
  return 0;
}
