/*
 * Shortens outside text for messages, and capitalises ASCII letters.
 */
#include "recport/textlines.h"

#include "platform/utf8.h"

namespace recport {

std::string Excerpt(std::string_view text) {
  constexpr std::size_t MostBytes = 40;
  if (text.size() <= MostBytes) return std::string(text);
  // Backs up over UTF-8 continuation bytes, so the excerpt never ends inside a character.
  std::size_t cut = MostBytes;
  while (cut > 0 && utf8::IsContinuationByte(text[cut])) --cut;  // inside a character
  return std::string(text.substr(0, cut)) + "...";
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    // Bytes from 0x80 up stay unchanged, keeping UTF-8 intact.
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

}  // namespace recport
