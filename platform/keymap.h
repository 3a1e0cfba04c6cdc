// Terminal input as PC keys. The terminal sends characters in the locale's encoding and, for
// its special keys, the byte sequences its description names or, where the description is
// not quite that terminal's, the ones terminals commonly send; the decoder turns the bytes as
// they arrive into PC key codes. It is pure, so it can be fed byte strings in tests.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace keymap {

// The PC key (a character code 0-255 or keycode::Extended(scan)) of each key sequence.
using KeyTable = std::map<std::string, int, std::less<>>;

// The key sequences of a terminal, given its string capabilities by terminfo name: the
// keypad's application mode, whose Enter, digits and operators act as those of the main
// keyboard on every terminal type; the keys the description names; and the cursor, editing
// and function keys as xterm, vt220, rxvt and the linux console send them, with Shift, Ctrl
// or Alt held, wherever the description gives those bytes no meaning of its own.
KeyTable SequencesOf(const std::function<std::string(const char*)>& capability);

// The key sequences of a terminal without a description: those common to all terminals.
KeyTable CommonSequences();

// How long, in milliseconds, the rest of a key's sequence may take after its Esc, from the
// ESCDELAY setting: 25 when unset or not a count, else held between 1 (a sequence is never
// split by waiting no time at all) and 1000 (Esc alone still acts within a second).
int EscDelayOf(const char* setting);

// The PC key of a typed character (Unicode), or none for one the PC keyboard cannot type.
std::optional<int> KeyForCharacter(char32_t character);

class Decoder {
 public:
  explicit Decoder(KeyTable sequences);

  // Takes bytes as they arrive from the terminal.
  void Feed(std::string_view bytes);
  // Whether the bytes held may still grow into a key: a sequence, Alt with a key, or a
  // character begun. The caller waits a moment for more, then calls Flush.
  bool Waiting() const { return !held_.empty(); }
  // No more bytes came: what is held is taken as it stands (a lone Esc is Esc; an unfinished
  // character is dropped).
  void Flush();
  std::optional<int> NextKey();
  bool HasKey() const { return !keys_.empty(); }
  void DropKeys() { keys_.clear(); }

 private:
  void Decode(bool final);
  bool DecodeSequence(bool final, bool& wait);
  bool DecodeEsc(bool final, bool& wait);
  bool DecodeCharacter(bool final, bool& wait);

  KeyTable sequences_;
  std::size_t longest_ = 0;
  std::string held_;
  std::deque<int> keys_;
};

}  // namespace keymap
