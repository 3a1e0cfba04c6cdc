#include "platform/terminal/keymap.h"

#include <curses.h>

#include <string_view>

#include "platform/keycodes.h"
#include "platform/terminal/glyphs.h"

namespace keymap {
namespace {

using keycode::Backspace;
using keycode::Enter;
using keycode::Esc;
using keycode::Extended;

constexpr int Delete = 127;

struct KeyCodeEntry {
  int keyCode;
  int pcKey;
};

constexpr KeyCodeEntry KeyCodeTable[] = {
    {KEY_F(1), Extended(59)},  {KEY_F(2), Extended(60)},   {KEY_F(3), Extended(61)},
    {KEY_F(4), Extended(62)},  {KEY_F(5), Extended(63)},   {KEY_F(6), Extended(64)},
    {KEY_F(7), Extended(65)},  {KEY_F(8), Extended(66)},   {KEY_F(9), Extended(67)},
    {KEY_F(10), Extended(68)}, {KEY_F(11), Extended(133)}, {KEY_F(12), Extended(134)},
    {KEY_HOME, Extended(keycode::scan::Home)},  {KEY_UP, Extended(keycode::scan::Up)},
    {KEY_PPAGE, Extended(keycode::scan::PgUp)}, {KEY_LEFT, Extended(keycode::scan::Left)},
    {KEY_RIGHT, Extended(keycode::scan::Right)}, {KEY_END, Extended(keycode::scan::End)},
    {KEY_DOWN, Extended(keycode::scan::Down)},  {KEY_NPAGE, Extended(keycode::scan::PgDn)},
    {KEY_IC, Extended(keycode::scan::Ins)},     {KEY_DC, Extended(keycode::scan::Del)},    {KEY_BTAB, Extended(15)},
    // Some terminals send these for Home and End.
    {KEY_FIND, Extended(71)},  {KEY_SELECT, Extended(79)},
    // The keypad corners and centre in application mode.
    {KEY_A1, Extended(71)},    {KEY_A3, Extended(73)},     {KEY_B2, Extended(76)},
    {KEY_C1, Extended(79)},    {KEY_C3, Extended(81)},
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
  if (character == 0) return Extended(3);  // Ctrl-@, as the PC reports Ctrl-2
  if (character == Delete) return Backspace;
  if (character > 0 && character < 0x20) return character;
  const auto code = glyphs::CodeFor(static_cast<char32_t>(character));
  if (!code) return std::nullopt;
  return *code;
}

std::optional<int> AltKeyFor(Input input) {
  if (input.isKeyCode) return std::nullopt;
  const int ch = input.value;
  if (ch >= '1' && ch <= '9') return Extended(FirstAltDigitScan + ch - '1');
  if (ch == '0') return Extended(FirstAltDigitScan + 9);
  const int upper = (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch;
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  return Extended(FirstLetterScan + static_cast<int>(LetterScanOrder.find(static_cast<char>(upper))));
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
