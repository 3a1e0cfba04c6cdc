#include "recport/charset.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/utf8.h"

namespace charset {
namespace {

constexpr std::string_view House = "\u2302";  // code 127 on the screens
constexpr char Del = '\x7F';

// One iconv conversion, opened once for the run.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no iconv conversion to ") + to);
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts the whole text; a sequence that cannot be read becomes "?".
  std::string Convert(std::string_view text) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t written = 0;
    while (inLeft > 0) {
      char* next = out.data() + written;
      std::size_t outLeft = out.size() - written;
      const std::size_t result = iconv(handle_, &in, &inLeft, &next, &outLeft);
      written = out.size() - outLeft;
      if (result != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
      } else {  // EILSEQ or EINVAL: not UTF-8 there
        out.resize(std::max(out.size(), written + 1));
        out[written++] = '?';
        ++in;
        --inLeft;
      }
    }
    out.resize(written);
    return out;
  }

 private:
  iconv_t handle_;
};

// Transliteration follows the locale: C.UTF-8 knows the plain letters (Ł is L), the plain C
// locale knows none. The locale is switched for this thread only, while converting.
class PlainLetterLocale {
 public:
  PlainLetterLocale() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {}
  ~PlainLetterLocale() {
    if (locale_ != locale_t{}) freelocale(locale_);
  }
  PlainLetterLocale(const PlainLetterLocale&) = delete;
  PlainLetterLocale& operator=(const PlainLetterLocale&) = delete;

  template <typename Work>
  std::string Within(Work work) const {
    if (locale_ == locale_t{}) return work();  // without it, such characters become "?"
    const locale_t previous = uselocale(locale_);
    std::string result = work();
    uselocale(previous);
    return result;
  }

 private:
  locale_t locale_;
};

std::array<std::string, 256> BuildUtf8Table() {
  Converter fromCodePage("UTF-8", "CP437");
  std::array<std::string, 256> table;
  for (int code = 0; code < 256; ++code) {
    const char ch = static_cast<char>(code);
    if (code < 0x20) {
      table[code] = "?";
    } else if (ch == Del) {
      table[code] = House;
    } else if (code < 0x80) {
      table[code] = std::string(1, ch);
    } else {
      table[code] = fromCodePage.Convert(std::string_view(&ch, 1));
    }
  }
  return table;
}

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

// The length of the UTF-8 sequence of a C1 control (U+0080 to U+009F) or of a Unicode line
// or paragraph separator at `at`; 0 for anything else.
std::size_t UnicodeControlAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(at) == 0xC2) return at + 1 < text.size() && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F ? 2 : 0;
  if (byte(at) != 0xE2) return 0;  // the separators' lead byte: most text never gets further
  return StartsWith(text, at, "\u2028") || StartsWith(text, at, "\u2029") ? 3 : 0;
}

bool IsLineBreak(std::string_view text, std::size_t at, std::size_t length) {
  if (length == 1) return text[at] == '\n' || text[at] == '\r' || text[at] == '\t';
  return length == 3 || (length == 2 && text[at + 1] == '\x85');  // the separators, NEL
}

// Control characters out, each line break (CR LF counts once) and tab a blank; the house in
// as code 127, which the conversion keeps.
std::string WithoutControls(std::string_view utf8) {
  std::string clean;
  clean.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    std::size_t length = byte < 0x20 || byte == 0x7F ? 1 : UnicodeControlAt(utf8, i);
    if (length == 0 && byte == 0xE2 && StartsWith(utf8, i, House)) {
      clean += Del;
      i += House.size();
      continue;
    }
    if (length == 0) {
      clean += utf8[i++];
      continue;
    }
    if (IsLineBreak(utf8, i, length)) clean += ' ';
    if (StartsWith(utf8, i, "\r\n")) length = 2;
    i += length;
  }
  return clean;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// Printable ASCII, which most values are, needs no work at all.
bool IsPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch - 0x20) < 0x5F; });
}

}  // namespace

std::string ToUtf8(std::string_view codePage) {
  static const std::array<std::string, 256> table = BuildUtf8Table();
  std::string utf8;
  utf8.reserve(codePage.size());
  for (char ch : codePage) utf8 += table[static_cast<unsigned char>(ch)];
  return utf8;
}

namespace {

// Every character of code page 437 lies below U+2600 (the highest is U+25A0).
constexpr char32_t BelowCodePageCharacters = 0x2600;

// The code of each character of the code page by its Unicode number; 0 for the others.
std::array<unsigned char, BelowCodePageCharacters> BuildCodeTable() {
  std::array<unsigned char, BelowCodePageCharacters> codes{};
  for (int code = 0x80; code < 0x100; ++code) {
    const std::optional<utf8::Character> character = utf8::First(ToUtf8(std::string(1, static_cast<char>(code))));
    if (character && character->code < BelowCodePageCharacters) codes[character->code] = static_cast<unsigned char>(code);
  }
  codes[0x2302] = static_cast<unsigned char>(Del);  // the house
  return codes;
}

// Valid UTF-8 whose characters the code page has, by table, without iconv; nullopt when one
// of them needs a plain form or is a control character, which the slower way handles.
std::optional<std::string> DirectlyInCodePage(std::string_view utf8) {
  static const std::array<unsigned char, BelowCodePageCharacters> codes = BuildCodeTable();
  std::string codePage;
  codePage.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x20 || lead == 0x7F) return std::nullopt;
    if (lead < 0x80) {
      codePage += utf8[i++];
      continue;
    }
    const std::optional<utf8::Character> character = utf8::First(utf8.substr(i));
    if (!character || character->code >= BelowCodePageCharacters || codes[character->code] == 0) return std::nullopt;
    codePage += static_cast<char>(codes[character->code]);
    i += character->length;
  }
  return codePage;
}

}  // namespace

std::string ToCodePage(std::string_view utf8) {
  if (IsPlainAscii(utf8)) return std::string(utf8);
  if (std::optional<std::string> direct = DirectlyInCodePage(utf8)) return std::move(*direct);
  std::string clean = WithoutControls(utf8);
  if (IsAscii(clean)) return clean;
  static Converter toCodePage("CP437//TRANSLIT", "UTF-8");
  static const PlainLetterLocale plainLetters;
  return plainLetters.Within([&] { return toCodePage.Convert(clean); });
}

// A byte that begins no whole character (in a file or folder name, say) is shown as "?" too:
// a lone 80h-9Fh is a control to a terminal that takes bytes as they come.
std::string Printable(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t control = byte < 0x20 || byte == 0x7F ? 1 : UnicodeControlAt(text, i);
    const std::optional<utf8::Character> character =
        control == 0 && byte >= 0x80 ? utf8::First(text.substr(i)) : std::nullopt;
    const std::size_t length = byte < 0x80 ? 1 : character ? character->length : 0;
    if (control != 0 || length == 0) {
      shown += '?';
      i += std::max<std::size_t>(control, 1);
    } else {
      shown.append(text.substr(i, length));
      i += length;
    }
  }
  return shown;
}

std::optional<std::size_t> InvalidUtf8At(std::string_view bytes) {
  constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
  for (std::size_t i = 0; i < bytes.size();) {
    std::uint64_t eight = 0;
    if (i + sizeof eight <= bytes.size()) std::memcpy(&eight, bytes.data() + i, sizeof eight);
    if (i + sizeof eight <= bytes.size() && (eight & HighBits) == 0) {  // eight ASCII bytes at once
      i += sizeof eight;
      continue;
    }
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const std::optional<utf8::Character> character = utf8::First(bytes.substr(i));
    if (!character) return i;
    i += character->length;
  }
  return std::nullopt;
}

}  // namespace charset
