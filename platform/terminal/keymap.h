// Terminal input as PC keys. The terminal sends characters in the locale's encoding and, for
// its special keys, the byte sequences its description names; the decoder turns the bytes as
// they arrive into PC key codes. It is pure, so it can be fed byte strings in tests.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keymap {

// The bytes a key sends and its PC key (a character code 0-255 or keycode::Extended(scan)).
struct Sequence {
  std::string bytes;
  int pcKey;
};

// The key sequences of a terminal, given its string capabilities by terminfo name: the keys
// its description names, and the keypad's application mode, whose Enter, digits and operators
// act as those of the main keyboard on every terminal type.
std::vector<Sequence> SequencesOf(const std::function<std::string(const char*)>& capability);

// The PC key of Alt with the character typed after Esc (a letter or a digit), or none.
std::optional<int> AltKeyFor(char ch);

// The PC key of a typed character (Unicode), or none for one the PC keyboard cannot type.
std::optional<int> KeyForCharacter(char32_t character);

class Decoder {
 public:
  explicit Decoder(std::vector<Sequence> sequences) : sequences_(std::move(sequences)) {}

  // Takes bytes as they arrive from the terminal.
  void Feed(std::string_view bytes);
  // Whether the bytes held may still grow into a key: a sequence, Alt with a key, or a
  // character begun. The caller waits a moment for more, then calls Flush.
  bool Waiting() const { return !held_.empty(); }
  // No more bytes came: what is held is taken as it stands (a lone Esc is Esc; an unfinished
  // character is dropped).
  void Flush();
  std::optional<int> NextKey();
  void DropKeys() { keys_.clear(); }

 private:
  void Decode(bool final);
  bool DecodeSequence(bool final, bool& wait);
  bool DecodeEsc(bool final, bool& wait);
  bool DecodeCharacter(bool final, bool& wait);

  std::vector<Sequence> sequences_;
  std::string held_;
  std::deque<int> keys_;
};

}  // namespace keymap
