#include "platform/keymap.h"

#include <curses.h>

#include <string_view>

#include "platform/device.h"
#include "platform/glyphs.h"

namespace keymap {
namespace {

using platform::ExtendedKey;

constexpr int Backspace = 8;
constexpr int Enter = 13;
constexpr int Esc = 27;
constexpr int Delete = 127;

struct KeyCodeEntry {
  int keyCode;
  int pcKey;
};

constexpr KeyCodeEntry KeyCodeTable[] = {
    {KEY_F(1), ExtendedKey(59)},  {KEY_F(2), ExtendedKey(60)},   {KEY_F(3), ExtendedKey(61)},
    {KEY_F(4), ExtendedKey(62)},  {KEY_F(5), ExtendedKey(63)},   {KEY_F(6), ExtendedKey(64)},
    {KEY_F(7), ExtendedKey(65)},  {KEY_F(8), ExtendedKey(66)},   {KEY_F(9), ExtendedKey(67)},
    {KEY_F(10), ExtendedKey(68)}, {KEY_F(11), ExtendedKey(133)}, {KEY_F(12), ExtendedKey(134)},
    {KEY_HOME, ExtendedKey(71)},  {KEY_UP, ExtendedKey(72)},     {KEY_PPAGE, ExtendedKey(73)},
    {KEY_LEFT, ExtendedKey(75)},  {KEY_RIGHT, ExtendedKey(77)},  {KEY_END, ExtendedKey(79)},
    {KEY_DOWN, ExtendedKey(80)},  {KEY_NPAGE, ExtendedKey(81)},  {KEY_IC, ExtendedKey(82)},
    {KEY_DC, ExtendedKey(83)},    {KEY_BTAB, ExtendedKey(15)},
    // Some terminals send these for Home and End.
    {KEY_FIND, ExtendedKey(71)},  {KEY_SELECT, ExtendedKey(79)},
    // The keypad corners and centre in application mode.
    {KEY_A1, ExtendedKey(71)},    {KEY_A3, ExtendedKey(73)},     {KEY_B2, ExtendedKey(76)},
    {KEY_C1, ExtendedKey(79)},    {KEY_C3, ExtendedKey(81)},
    {KEY_ENTER, Enter},           {KEY_BACKSPACE, Backspace},
};

// PC scan codes of the letter keys, by letter.
constexpr std::string_view LetterScanOrder = "QWERTYUIOP....ASDFGHJKL.....ZXCVBNM";
constexpr int FirstLetterScan = 16;
constexpr int FirstAltDigitScan = 120;  // Alt-1; Alt-0 comes after Alt-9

std::optional<int> KeyForKeyCode(int keyCode) {
  for (const KeyCodeEntry& entry : KeyCodeTable) {
    if (entry.keyCode == keyCode) return entry.pcKey;
  }
  return std::nullopt;
}

std::optional<int> KeyForCharacter(int character) {
  if (character == 0) return ExtendedKey(3);  // Ctrl-@, as the PC reports Ctrl-2
  if (character == Delete) return Backspace;
  if (character > 0 && character < 0x20) return character;
  const auto code = glyphs::CodeFor(static_cast<char32_t>(character));
  if (!code) return std::nullopt;
  return *code;
}

std::optional<int> AltKeyFor(Input input) {
  if (input.isKeyCode) return std::nullopt;
  const int ch = input.value;
  if (ch >= '1' && ch <= '9') return ExtendedKey(FirstAltDigitScan + ch - '1');
  if (ch == '0') return ExtendedKey(FirstAltDigitScan + 9);
  const int upper = (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch;
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  return ExtendedKey(FirstLetterScan + static_cast<int>(LetterScanOrder.find(static_cast<char>(upper))));
}

bool IsEsc(Input input) { return !input.isKeyCode && input.value == Esc; }

}  // namespace

std::optional<int> KeyFor(Input input) {
  return input.isKeyCode ? KeyForKeyCode(input.value) : KeyForCharacter(input.value);
}

std::vector<int> KeysFor(std::span<const Input> burst) {
  std::vector<int> keys;
  for (std::size_t i = 0; i < burst.size(); ++i) {
    if (IsEsc(burst[i]) && i + 1 < burst.size()) {
      if (const auto alt = AltKeyFor(burst[i + 1])) {
        keys.push_back(*alt);
        ++i;
        continue;
      }
    }
    if (const auto key = KeyFor(burst[i])) keys.push_back(*key);
  }
  return keys;
}

}  // namespace keymap
