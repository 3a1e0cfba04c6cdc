/*
 * Decodes and encodes vCard property values. Escapes are undone, optionally splitting the value
 * into components. Percent and quoted-printable pairs become bytes, and text in a named character
 * set becomes UTF-8 through iconv. Text is escaped and folded for writing. Unescaped and
 * HexDecoded do the shared work: Components and Text are Unescaped with and without splitting, and
 * the two decoders differ only in their marker byte.
 */
#include "recport/vcardtext.h"

#include <iconv.h>

#include <algorithm>

#include "platform/utf8.h"
#include "recport/textlines.h"

namespace recport::vcard {
namespace {

// Copied in runs between the characters that need a look, found by find (memchr).
std::vector<std::string> Unescaped(std::string_view value, bool structured) {
  // Outside structured values the semicolon search stays npos, so ';' is copied as ordinary text,
  // and a value with nothing to undo is returned whole as one part.
  std::size_t backslash = value.find('\\');
  std::size_t semicolon = structured ? value.find(';') : std::string_view::npos;
  if (backslash == std::string_view::npos && semicolon == std::string_view::npos) return {std::string(value)};
  std::vector<std::string> parts(1);
  if (structured) parts.reserve(static_cast<std::size_t>(std::count(value.begin(), value.end(), ';')) + 1);
  // Each pass copies up to the nearer of the next backslash or semicolon, and a position already
  // passed is searched again from i. Example "a\;b;c": the escaped ';' is taken as text and the
  // bare ';' starts a part, giving {"a;b", "c"}.
  for (std::size_t i = 0; i < value.size();) {
    if (backslash < i) backslash = value.find('\\', i);
    if (semicolon < i) semicolon = value.find(';', i);
    const std::size_t next = std::min({backslash, semicolon, value.size()});
    parts.back().append(value.substr(i, next - i));
    i = next;
    if (i == value.size()) break;
    if (i == semicolon) {
      parts.emplace_back();
    } else if (i + 1 < value.size()) {
      const char escaped = value[++i];
      parts.back() += escaped == 'n' || escaped == 'N' ? '\n' : escaped;
    } else {
      parts.back() += '\\';  // a lone backslash at the end stands for itself
    }
    ++i;
  }
  return parts;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// Each `marker` followed by two hex digits as the byte they give.
std::string HexDecoded(std::string_view text, char marker) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == marker && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      // Both digits must be present and hex, so a marker too near the end is copied as is. Example
      // "=C3" gives 12 * 16 + 3 = 195.
      decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace

std::vector<std::string> Components(std::string_view value) { return Unescaped(value, true); }
std::string Text(std::string_view value) { return Unescaped(value, false).front(); }

// Empty pieces are kept: "a,,b" gives {"a", "", "b"}, an empty text gives one empty part, and a
// trailing separator gives a trailing empty part.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string Component(const std::vector<std::string>& components, std::size_t index) {
  return index < components.size() ? components[index] : std::string();
}

// Empty parts are skipped, so no separator is doubled or left at an end: {"", "x", "", "y"} with
// ", " gives "x, y".
std::string JoinNonEmpty(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

std::string PercentDecoded(std::string_view text) { return HexDecoded(text, '%'); }
std::string QuotedPrintableDecoded(std::string_view text) { return HexDecoded(text, '='); }

std::optional<std::string> FromCharset(std::string_view text, const std::string& charset) {
  const iconv_t handle = iconv_open("UTF-8", charset.c_str());
  if (handle == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Room for four output bytes per input byte. One iconv call converts it all, and any error it
  // reports (a bad or incomplete sequence, or too little room) gives nullopt.
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* next = out.data();
  std::size_t outLeft = out.size();
  const bool converted = iconv(handle, &in, &inLeft, &next, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(handle);
  if (!converted) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && UpperAscii(text.substr(0, prefix.size())) == UpperAscii(prefix);
}

std::string Escaped(std::string_view text) {
  std::string escaped;
  for (char ch : text) {
    if (ch == '\\' || ch == ';' || ch == ',') escaped += '\\';
    escaped += ch == '\n' ? std::string("\\n") : std::string(1, ch);
  }
  return escaped;
}

std::string PropertyName(std::string_view nameWithGroup) {
  // Only what follows the last dot is kept: "a.b.email" gives EMAIL.
  if (const std::size_t dot = nameWithGroup.rfind('.'); dot != std::string_view::npos) nameWithGroup.remove_prefix(dot + 1);
  return UpperAscii(nameWithGroup);
}

std::string Folded(std::string_view line) {
  constexpr std::size_t FoldWidth = 75;
  std::string out;
  std::size_t room = FoldWidth;
  // The first line holds 75 bytes and each later one a blank plus 74, so a 160-byte ASCII line
  // gives 75, 74 and 11 bytes. The cut steps back off continuation bytes to land on a character's
  // first byte.
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 1 && utf8::IsContinuationByte(line[cut])) --cut;
    out.append(line.substr(0, cut)).append("\r\n ");
    line.remove_prefix(cut);
    room = FoldWidth - 1;
  }
  return out.append(line);
}

}  // namespace recport::vcard
