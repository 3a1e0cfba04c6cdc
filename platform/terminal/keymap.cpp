#include "platform/terminal/keymap.h"

#include <cwchar>

#include "platform/keycodes.h"
#include "platform/terminal/glyphs.h"

namespace keymap {
namespace {

using keycode::Backspace;
using keycode::Enter;
using keycode::Esc;
using keycode::Extended;

constexpr char EscByte = '\x1b';
constexpr char32_t Delete = 127;

struct NamedKey {
  const char* capability;
  int pcKey;
};

constexpr NamedKey NamedKeys[] = {
    {"kf1", Extended(59)},  {"kf2", Extended(60)},   {"kf3", Extended(61)},   {"kf4", Extended(62)},
    {"kf5", Extended(63)},  {"kf6", Extended(64)},   {"kf7", Extended(65)},   {"kf8", Extended(66)},
    {"kf9", Extended(67)},  {"kf10", Extended(68)},  {"kf11", Extended(133)}, {"kf12", Extended(134)},
    {"khome", Extended(keycode::scan::Home)},  {"kcuu1", Extended(keycode::scan::Up)},
    {"kpp", Extended(keycode::scan::PgUp)},    {"kcub1", Extended(keycode::scan::Left)},
    {"kcuf1", Extended(keycode::scan::Right)}, {"kend", Extended(keycode::scan::End)},
    {"kcud1", Extended(keycode::scan::Down)},  {"knp", Extended(keycode::scan::PgDn)},
    {"kich1", Extended(keycode::scan::Ins)},   {"kdch1", Extended(keycode::scan::Del)},
    {"kcbt", Extended(15)},
    // Some terminals send these for Home and End.
    {"kfnd", Extended(71)},  {"kslt", Extended(79)},
    // The keypad's corners and centre, where a terminal sends them as cursor keys.
    {"ka1", Extended(71)},   {"ka3", Extended(73)},  {"kb2", Extended(76)},  {"kc1", Extended(79)},
    {"kc3", Extended(81)},
    {"kent", Enter},         {"kbs", Backspace},
};

// What the keypad sends in application mode (DEC's sequences, which terminal descriptions
// often leave out): Esc O and a letter for Enter, each digit and each operator.
std::vector<Sequence> KeypadSequences() {
  std::vector<Sequence> keypad = {{"\x1bOM", Enter}, {"\x1bOX", '='}, {"\x1bOj", '*'}, {"\x1bOk", '+'},
                                  {"\x1bOl", ','},   {"\x1bOm", '-'}, {"\x1bOn", '.'}, {"\x1bOo", '/'}};
  for (char digit = '0'; digit <= '9'; ++digit) keypad.push_back({std::string("\x1bO") + static_cast<char>('p' + digit - '0'), digit});
  return keypad;
}

bool Known(const std::vector<Sequence>& sequences, const std::string& bytes) {
  for (const Sequence& sequence : sequences) {
    if (sequence.bytes == bytes) return true;
  }
  return false;
}

bool IsFinalByte(char ch) { return ch >= 0x40 && ch <= 0x7E; }

// The length of a control sequence Esc [ ... (parameters, then a final byte) at the start of
// bytes; 0 while it is unfinished.
std::size_t ControlSequenceLength(std::string_view bytes) {
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    if (IsFinalByte(bytes[i])) return i + 1;
    if (bytes[i] < 0x20 || bytes[i] > 0x3F) return i;  // broken off: what came so far goes
  }
  return 0;
}

}  // namespace

std::vector<Sequence> SequencesOf(const std::function<std::string(const char*)>& capability) {
  std::vector<Sequence> sequences = KeypadSequences();
  for (const NamedKey& key : NamedKeys) {
    const std::string bytes = capability(key.capability);
    if (!bytes.empty() && !Known(sequences, bytes)) sequences.push_back({bytes, key.pcKey});
  }
  return sequences;
}

// PC scan codes of the letter keys, by letter.
constexpr std::string_view LetterScanOrder = "QWERTYUIOP....ASDFGHJKL.....ZXCVBNM";
constexpr int FirstLetterScan = 16;
constexpr int FirstAltDigitScan = 120;  // Alt-1; Alt-0 comes after Alt-9

// Esc followed at once by a letter or digit is how terminals send Alt with that key.
std::optional<int> AltKeyFor(char ch) {
  if (ch >= '1' && ch <= '9') return Extended(FirstAltDigitScan + ch - '1');
  if (ch == '0') return Extended(FirstAltDigitScan + 9);
  const char upper = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  return Extended(FirstLetterScan + static_cast<int>(LetterScanOrder.find(upper)));
}

std::optional<int> KeyForCharacter(char32_t character) {
  if (character == 0) return Extended(3);  // Ctrl-@, as the PC reports Ctrl-2
  if (character == Delete) return Backspace;
  if (character < 0x20) return static_cast<int>(character);
  const auto code = glyphs::CodeFor(character);
  if (!code) return std::nullopt;
  return *code;
}

void Decoder::Feed(std::string_view bytes) {
  held_ += bytes;
  Decode(false);
}

void Decoder::Flush() { Decode(true); }

std::optional<int> Decoder::NextKey() {
  if (keys_.empty()) return std::nullopt;
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

// Each step takes one key (or drops what no key sends) from the front of the bytes held, or
// finds that they may still grow into a longer key and waits, unless this is the final look.
void Decoder::Decode(bool final) {
  while (!held_.empty()) {
    bool wait = false;
    if (DecodeSequence(final, wait) || DecodeEsc(final, wait) || DecodeCharacter(final, wait)) continue;
    if (wait) return;
  }
}

bool Decoder::DecodeSequence(bool final, bool& wait) {
  const Sequence* match = nullptr;
  bool mayGrow = false;
  for (const Sequence& sequence : sequences_) {
    if (held_.starts_with(sequence.bytes)) {
      if (!match || sequence.bytes.size() > match->bytes.size()) match = &sequence;
    } else if (sequence.bytes.starts_with(held_)) {
      mayGrow = true;
    }
  }
  if (mayGrow && !final) {
    wait = true;
    return false;
  }
  if (!match) return false;
  keys_.push_back(match->pcKey);
  held_.erase(0, match->bytes.size());
  return true;
}

// Esc alone is Esc; followed at once by a letter or digit it is how terminals send Alt with
// that key. A control sequence of a key nobody here knows is dropped, never typed.
bool Decoder::DecodeEsc(bool final, bool& wait) {
  if (wait || held_.front() != EscByte) return false;
  if (held_.size() == 1) {
    if (!final) {
      wait = true;
      return false;
    }
    keys_.push_back(Esc);
    held_.clear();
    return true;
  }
  if (held_[1] == '[') {
    const std::size_t length = ControlSequenceLength(held_);
    if (length > 0) {
      held_.erase(0, length);
      return true;
    }
    if (!final) {
      wait = true;
      return false;
    }
  }
  if (const auto alt = AltKeyFor(held_[1])) {
    keys_.push_back(*alt);
    held_.erase(0, 2);
    return true;
  }
  keys_.push_back(Esc);
  held_.erase(0, 1);
  return true;
}

// A character in the locale's encoding. Bytes the locale cannot decode (a Latin-1 letter on
// a UTF-8 terminal, any letter past ASCII under LANG=C) are dropped and typing goes on.
bool Decoder::DecodeCharacter(bool final, bool& wait) {
  if (wait) return false;
  std::mbstate_t state{};
  wchar_t character = 0;
  const std::size_t length = std::mbrtowc(&character, held_.data(), held_.size(), &state);
  if (length == static_cast<std::size_t>(-2)) {
    if (!final) {
      wait = true;
      return false;
    }
    held_.clear();
    return true;
  }
  if (length == static_cast<std::size_t>(-1)) {
    held_.erase(0, 1);
    return true;
  }
  if (const auto key = KeyForCharacter(static_cast<char32_t>(character))) keys_.push_back(*key);
  held_.erase(0, length == 0 ? 1 : length);
  return true;
}

}  // namespace keymap
