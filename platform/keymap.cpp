#include "platform/keymap.h"

#include <algorithm>
#include <charconv>
#include <cwchar>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/keycodes.h"

namespace keymap {
namespace {

using keycode::Backspace;
using keycode::Enter;
using keycode::Esc;
using keycode::Extended;
using keycode::FunctionScan;

constexpr char EscByte = '\x1b';
constexpr char32_t Delete = 127;
constexpr std::string_view Csi = "\x1b[";
constexpr std::string_view Ss3 = "\x1bO";
constexpr std::size_t LongestControlSequence = 32;  // a longer one is no key, and is cut off

struct NamedKey {
  const char* capability;
  int pcKey;
};

constexpr NamedKey NamedKeys[] = {
    {"kf1", Extended(FunctionScan(1))},   {"kf2", Extended(FunctionScan(2))},   {"kf3", Extended(FunctionScan(3))},
    {"kf4", Extended(FunctionScan(4))},   {"kf5", Extended(FunctionScan(5))},   {"kf6", Extended(FunctionScan(6))},
    {"kf7", Extended(FunctionScan(7))},   {"kf8", Extended(FunctionScan(8))},   {"kf9", Extended(FunctionScan(9))},
    {"kf10", Extended(FunctionScan(10))}, {"kf11", Extended(FunctionScan(11))}, {"kf12", Extended(FunctionScan(12))},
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
KeyTable KeypadSequences() {
  KeyTable keypad = {{"\x1bOM", Enter}, {"\x1bOX", '='}, {"\x1bOj", '*'}, {"\x1bOk", '+'},
                     {"\x1bOl", ','},   {"\x1bOm", '-'}, {"\x1bOn", '.'}, {"\x1bOo", '/'}};
  for (char digit = '0'; digit <= '9'; ++digit) keypad.emplace(std::string(Ss3) + static_cast<char>('p' + digit - '0'), digit);
  return keypad;
}

// The scan codes of a cursor, editing or function key alone and with Shift, Ctrl or Alt
// held. Shift leaves the cursor and editing keys as they are, as on the PC.
struct ScanCodes {
  int plain;
  int shift;
  int ctrl;
  int alt;
};

constexpr ScanCodes Up{72, 72, 141, 152};
constexpr ScanCodes Down{80, 80, 145, 160};
constexpr ScanCodes Left{75, 75, 115, 155};
constexpr ScanCodes Right{77, 77, 116, 157};
constexpr ScanCodes Home{71, 71, 119, 151};
constexpr ScanCodes End{79, 79, 117, 159};
constexpr ScanCodes PgUp{73, 73, 132, 153};
constexpr ScanCodes PgDn{81, 81, 118, 161};
constexpr ScanCodes Ins{82, 82, 146, 162};
constexpr ScanCodes Del{83, 83, 147, 163};

constexpr ScanCodes F(int n) {
  if (n == 11) return {133, 135, 137, 139};
  if (n == 12) return {134, 136, 138, 140};
  return {58 + n, 83 + n, 93 + n, 103 + n};
}

struct LetterKey {
  char final;
  ScanCodes key;
};

// CSI or SS3 and a letter (xterm, vt220, the linux console); CSI 1 ; modifier and the letter
// with keys held.
constexpr LetterKey LetterKeys[] = {
    {'A', Up}, {'B', Down}, {'C', Right}, {'D', Left}, {'H', Home}, {'F', End},
    {'P', F(1)}, {'Q', F(2)}, {'R', F(3)}, {'S', F(4)},
};

// rxvt's arrows with keys held: CSI and a small letter with Shift, SS3 and one with Ctrl.
constexpr LetterKey RxvtArrows[] = {{'a', Up}, {'b', Down}, {'c', Right}, {'d', Left}};

struct NumberedKey {
  int number;
  ScanCodes key;
};

// CSI number ~ (vt220, xterm, rxvt, the linux console); CSI number ; modifier ~ with keys
// held, or rxvt's CSI number and $ (Shift), ^ (Ctrl) or @ (Ctrl and Shift).
constexpr NumberedKey NumberedKeys[] = {
    {1, Home},   {2, Ins},    {3, Del},    {4, End},    {5, PgUp},   {6, PgDn},   {7, Home},
    {8, End},    {11, F(1)},  {12, F(2)},  {13, F(3)},  {14, F(4)},  {15, F(5)},  {17, F(6)},
    {18, F(7)},  {19, F(8)},  {20, F(9)},  {21, F(10)}, {23, F(11)}, {24, F(12)},
};

// The linux console's F1 to F5: CSI [ and a letter.
constexpr std::string_view LinuxFunctionKeys = "ABCDE";

// xterm's modifier parameter is 1 + Shift 1 + Alt 2 + Ctrl 4. Of keys held together Alt
// counts before Ctrl and Ctrl before Shift, as in the PC's keyboard service.
constexpr int ShiftHeld = 1;
constexpr int AltHeld = 2;
constexpr int CtrlHeld = 4;
constexpr int FirstModifier = 2;  // Shift
constexpr int LastModifier = 8;   // Shift, Alt and Ctrl

int WithModifier(const ScanCodes& key, int modifier) {
  const int held = modifier - 1;
  if ((held & AltHeld) != 0) return Extended(key.alt);
  if ((held & CtrlHeld) != 0) return Extended(key.ctrl);
  if ((held & ShiftHeld) != 0) return Extended(key.shift);
  return Extended(key.plain);
}

using KeyList = std::vector<std::pair<std::string, int>>;

void AddLetterKeys(KeyList& keys) {
  for (const auto& [final, key] : LetterKeys) {
    keys.emplace_back(std::string(Csi) + final, Extended(key.plain));
    keys.emplace_back(std::string(Ss3) + final, Extended(key.plain));
    for (int modifier = FirstModifier; modifier <= LastModifier; ++modifier) {
      keys.emplace_back(std::string(Csi) + "1;" + std::to_string(modifier) + final, WithModifier(key, modifier));
    }
  }
  for (const auto& [final, key] : RxvtArrows) {
    keys.emplace_back(std::string(Csi) + final, Extended(key.shift));
    keys.emplace_back(std::string(Ss3) + final, Extended(key.ctrl));
  }
  keys.emplace_back(std::string(Csi) + 'Z', Extended(15));  // Shift-Tab
}

void AddNumberedKeys(KeyList& keys) {
  for (const auto& [number, key] : NumberedKeys) {
    const std::string start = std::string(Csi) + std::to_string(number);
    keys.emplace_back(start + '~', Extended(key.plain));
    for (int modifier = FirstModifier; modifier <= LastModifier; ++modifier) {
      keys.emplace_back(start + ';' + std::to_string(modifier) + '~', WithModifier(key, modifier));
    }
    keys.emplace_back(start + '$', Extended(key.shift));
    keys.emplace_back(start + '^', Extended(key.ctrl));
    keys.emplace_back(start + '@', Extended(key.ctrl));
  }
  for (std::size_t n = 0; n < LinuxFunctionKeys.size(); ++n) {
    keys.emplace_back(std::string(Csi) + '[' + LinuxFunctionKeys[n], Extended(F(static_cast<int>(n) + 1).plain));
  }
}

// The cursor, editing and function keys as terminals commonly send them.
KeyList CommonKeys() {
  KeyList keys;
  AddLetterKeys(keys);
  AddNumberedKeys(keys);
  return keys;
}

// A common sequence counts unless the description gives its bytes a meaning of their own: as
// a key, or as a key followed by more.
void AddUnlessTaken(KeyTable& sequences, const std::string& bytes, int pcKey) {
  for (std::size_t length = 1; length <= bytes.size(); ++length) {
    if (sequences.contains(std::string_view(bytes).substr(0, length))) return;
  }
  sequences.emplace(bytes, pcKey);
}

bool IsFinalByte(char ch) { return ch >= 0x40 && ch <= 0x7E; }

// The length of a control sequence Esc [ ... (parameters, then a final byte) at the start of
// bytes; 0 while it is unfinished.
std::size_t ControlSequenceLength(std::string_view bytes) {
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    if (IsFinalByte(bytes[i])) return i + 1;
    // Broken off, or too long for a key: what came so far goes.
    if (bytes[i] < 0x20 || bytes[i] > 0x3F || i == LongestControlSequence) return i;
  }
  return 0;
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

}  // namespace

KeyTable SequencesOf(const std::function<std::string(const char*)>& capability) {
  KeyTable sequences = KeypadSequences();
  for (const NamedKey& key : NamedKeys) {
    const std::string bytes = capability(key.capability);
    if (!bytes.empty()) sequences.emplace(bytes, key.pcKey);
  }
  for (const auto& [bytes, pcKey] : CommonKeys()) AddUnlessTaken(sequences, bytes, pcKey);
  return sequences;
}

KeyTable CommonSequences() {
  return SequencesOf([](const char*) { return std::string(); });
}

std::optional<int> KeyForCharacter(char32_t character) {
  if (character == 0) return Extended(3);  // Ctrl-@, as the PC reports Ctrl-2
  if (character == Delete) return Backspace;
  if (character < 0x20) return static_cast<int>(character);
  const auto code = codepage::CodeFor(character);
  if (!code) return std::nullopt;
  return *code;
}

Decoder::Decoder(KeyTable sequences) : sequences_(std::move(sequences)) {
  for (const auto& [bytes, pcKey] : sequences_) longest_ = std::max(longest_, bytes.size());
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

// The longest sequence the bytes begin with is a key, unless they may still grow into a
// longer one. Sequences that begin with the bytes held follow them at once in the table.
bool Decoder::DecodeSequence(bool final, bool& wait) {
  const auto longer = sequences_.upper_bound(held_);
  if (!final && longer != sequences_.end() && longer->first.starts_with(held_)) {
    wait = true;
    return false;
  }
  for (std::size_t length = std::min(held_.size(), longest_); length > 0; --length) {
    const auto match = sequences_.find(std::string_view(held_).substr(0, length));
    if (match == sequences_.end()) continue;
    keys_.push_back(match->second);
    held_.erase(0, length);
    return true;
  }
  return false;
}

// Esc alone is Esc; followed at once by a letter or digit it is how terminals send Alt with
// that key. A control sequence (CSI or SS3) of a key nobody here knows is dropped, never
// typed.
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
  if (held_.starts_with(Ss3) && held_.size() > 2 && IsFinalByte(held_[2])) {
    held_.erase(0, 3);
    return true;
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

int EscDelayOf(const char* setting) {
  constexpr int Default = 25;
  constexpr long Shortest = 1;
  constexpr long Longest = 1000;
  const std::string_view text = setting == nullptr ? std::string_view() : std::string_view(setting);
  long milliseconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    // A count too large for a long is still a count: the longest wait.
    return error == std::errc::result_out_of_range && text.front() != '-' ? static_cast<int>(Longest) : Default;
  }
  return static_cast<int>(std::clamp(milliseconds, Shortest, Longest));
}

}  // namespace keymap
