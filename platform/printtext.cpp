#include "platform/printtext.h"

#include <iconv.h>

#include <algorithm>
#include <array>

namespace printtext {
namespace {

constexpr unsigned char FirstHighCode = 0x80;
constexpr unsigned char Delete = 0x7F;

bool IsControl(unsigned char code) { return code < 0x20 || code == Delete; }

bool LaysOutThePage(char byte) { return byte == '\r' || byte == '\n' || byte == '\f' || byte == '\b'; }

// The UTF-8 of each code from 0x80 up, converted once by the C library's iconv.
const std::array<std::string, 128>& HighCodes() {
  static const std::array<std::string, 128> table = [] {
    std::array<std::string, 128> codes;
    const iconv_t convert = iconv_open("UTF-8", "CP437");
    for (std::size_t i = 0; i < codes.size(); ++i) {
      char in = static_cast<char>(FirstHighCode + i);
      std::array<char, 8> out{};
      char* from = &in;
      char* to = out.data();
      std::size_t inLeft = 1;
      std::size_t outLeft = out.size();
      const bool converted = convert != reinterpret_cast<iconv_t>(-1) &&
                             iconv(convert, &from, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1);
      codes[i] = converted ? std::string(out.data(), out.size() - outLeft) : "?";
    }
    if (convert != reinterpret_cast<iconv_t>(-1)) iconv_close(convert);
    return codes;
  }();
  return table;
}

}  // namespace

std::string ToText(std::string_view cp437) {
  std::string text;
  text.reserve(cp437.size());
  for (char byte : cp437) {
    const auto code = static_cast<unsigned char>(byte);
    if (code >= FirstHighCode) {
      text += HighCodes()[code - FirstHighCode];
    } else if (!IsControl(code) || LaysOutThePage(byte)) {
      text += byte;
    }
  }
  return text;
}

std::string WithoutControls(std::string_view cp437) {
  std::string kept(cp437);
  kept.erase(std::remove_if(kept.begin(), kept.end(), [](char byte) { return IsControl(static_cast<unsigned char>(byte)); }),
             kept.end());
  return kept;
}

}  // namespace printtext
