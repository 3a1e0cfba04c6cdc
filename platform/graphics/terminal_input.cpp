#include "platform/graphics/terminal_input.h"

#include <array>
#include <charconv>

#include "platform/keycodes.h"
#include "platform/terminal/keymap.h"

namespace graphics {
namespace {

using keycode::Extended;

constexpr char Esc = '\x1b';
constexpr std::string_view KittyAnswerStart = "\x1b_G";
constexpr std::string_view StringEnd = "\x1b\\";
constexpr std::string_view KittyOk = "i=31;OK";
constexpr std::string_view AttributesStart = "\x1b[?";
constexpr std::string_view SixelAttribute = "4";
constexpr std::size_t LongestSequence = 32;  // a longer one is cut off as no key

constexpr int F(int n) { return Extended(n <= 10 ? 58 + n : 122 + n); }  // F11 and F12 are 133, 134

struct LetterEntry {
  char final;
  int pcKey;
};

// CSI or SS3 sequences that end in a letter (modifiers before it are not told apart).
constexpr LetterEntry LetterKeys[] = {
    {'A', Extended(keycode::scan::Up)},   {'B', Extended(keycode::scan::Down)}, {'C', Extended(keycode::scan::Right)},
    {'D', Extended(keycode::scan::Left)}, {'H', Extended(keycode::scan::Home)}, {'F', Extended(keycode::scan::End)},
    {'P', F(1)}, {'Q', F(2)}, {'R', F(3)}, {'S', F(4)}, {'Z', Extended(15)},  // Z: Shift-Tab
};

struct NumberEntry {
  int number;
  int pcKey;
};

// CSI sequences "number ~".
constexpr NumberEntry NumberKeys[] = {
    {1, Extended(keycode::scan::Home)}, {2, Extended(keycode::scan::Ins)},  {3, Extended(keycode::scan::Del)},
    {4, Extended(keycode::scan::End)},  {5, Extended(keycode::scan::PgUp)}, {6, Extended(keycode::scan::PgDn)},
    {7, Extended(keycode::scan::Home)}, {8, Extended(keycode::scan::End)},  {11, F(1)}, {12, F(2)}, {13, F(3)},
    {14, F(4)}, {15, F(5)}, {17, F(6)}, {18, F(7)}, {19, F(8)}, {20, F(9)}, {21, F(10)}, {23, F(11)}, {24, F(12)},
};

std::optional<int> KeyOfLetter(char final) {
  for (const auto& entry : LetterKeys) {
    if (entry.final == final) return entry.pcKey;
  }
  return std::nullopt;
}

std::optional<int> KeyOfNumber(std::string_view parameters) {
  int number = 0;
  std::from_chars(parameters.data(), parameters.data() + parameters.size(), number);
  for (const auto& entry : NumberKeys) {
    if (entry.number == number) return entry.pcKey;
  }
  return std::nullopt;
}

bool IsFinalByte(char ch) { return ch >= 0x40 && ch <= 0x7E; }

bool HasSixel(std::string_view parameters) {
  while (!parameters.empty()) {
    const std::size_t end = parameters.find(';');
    if (parameters.substr(0, end) == SixelAttribute) return true;
    if (end == std::string_view::npos) break;
    parameters.remove_prefix(end + 1);
  }
  return false;
}

std::optional<DecodedKey> ControlSequence(std::string_view bytes, bool final) {
  std::size_t end = 2;
  while (end < bytes.size() && end < LongestSequence && !IsFinalByte(bytes[end])) ++end;
  if (end == bytes.size() && !final && end < LongestSequence) return std::nullopt;
  if (end == bytes.size() || end == LongestSequence) return DecodedKey{std::nullopt, end};
  const std::string_view parameters = bytes.substr(2, end - 2);
  const std::optional<int> key = bytes[end] == '~' ? KeyOfNumber(parameters) : KeyOfLetter(bytes[end]);
  return DecodedKey{key, end + 1};
}

std::optional<DecodedKey> EscapeKey(std::string_view bytes, bool final) {
  if (bytes.size() == 1) {
    if (!final) return std::nullopt;
    return DecodedKey{keycode::Esc, 1};
  }
  if (bytes[1] == '[' && (bytes.size() > 2 || !final)) return ControlSequence(bytes, final);
  if (bytes[1] == 'O' && bytes.size() > 2) return DecodedKey{KeyOfLetter(bytes[2]), 3};
  if (bytes[1] == 'O' && !final) return std::nullopt;
  // Esc and a key at once is Alt with that key.
  if (const std::optional<int> alt = keymap::AltKeyFor(bytes[1])) return DecodedKey{alt, 2};
  return DecodedKey{keycode::Esc, 1};
}

std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

std::optional<DecodedKey> CharacterKey(std::string_view bytes, bool final) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = Utf8Length(lead);
  if (bytes.size() < length && !final) return std::nullopt;
  char32_t character = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
    // Not UTF-8 after all: the lead byte alone, as a character of its own.
    if ((next & 0xC0) != 0x80) return DecodedKey{keymap::KeyForCharacter(lead), 1};
    character = character << 6 | (next & 0x3F);
  }
  return DecodedKey{keymap::KeyForCharacter(character), length};
}

}  // namespace

const std::string_view GraphicsQueries = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";

TerminalAnswers ReadAnswers(std::string_view bytes) {
  TerminalAnswers answers;
  while (!bytes.empty()) {
    if (bytes.starts_with(KittyAnswerStart)) {
      const std::size_t end = bytes.find(StringEnd);
      if (end == std::string_view::npos) return answers;
      answers.kittyGraphics = answers.kittyGraphics || bytes.substr(KittyAnswerStart.size(), end - KittyAnswerStart.size()) == KittyOk;
      bytes.remove_prefix(end + StringEnd.size());
      continue;
    }
    if (bytes.starts_with(AttributesStart)) {
      const std::size_t end = bytes.find_first_not_of("0123456789;", AttributesStart.size());
      if (end == std::string_view::npos) return answers;
      if (bytes[end] == 'c') {
        answers.complete = true;
        answers.sixel = HasSixel(bytes.substr(AttributesStart.size(), end - AttributesStart.size()));
        answers.typed += bytes.substr(end + 1);
        return answers;
      }
    }
    answers.typed += bytes.front();
    bytes.remove_prefix(1);
  }
  return answers;
}

std::optional<DecodedKey> DecodeKey(std::string_view bytes, bool final) {
  if (bytes.empty()) return std::nullopt;
  if (bytes.front() == Esc) return EscapeKey(bytes, final);
  return CharacterKey(bytes, final);
}

}  // namespace graphics
