// Terminal input as PC keys. The terminal reports a character or, with keypad mode on, a
// curses key code; the decoding here is pure so it can be checked without a terminal.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace keymap {

// One read from the terminal: a character (Unicode) or a curses key code (KEY_...).
struct Input {
  bool isKeyCode;
  int value;
};

// The PC key of one input (a character code 0-255 or platform::Extended(scan)), or none
// for input the PC keyboard has no key for.
std::optional<int> KeyFor(Input input);

// A burst of inputs that arrived together, as PC keys in order. Esc followed at once by a
// letter or digit is how terminals send Alt with that key.
std::vector<int> KeysFor(std::span<const Input> burst);

}  // namespace keymap
