/*
 * Turns code page 437 bytes into printable text. ToText sends each byte from 0x80 up through a
 * table of 128 UTF-8 strings, built once from the code page's Unicode mapping. It keeps ASCII, and
 * of the control bytes it keeps only those that lay out the page. WithoutControls only removes
 * control bytes and leaves all other bytes as they were.
 */
#include "platform/printtext.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace printtext {
namespace {

constexpr unsigned char FirstHighCode = 0x80;
constexpr unsigned char Delete = 0x7F;

bool IsControl(unsigned char code) { return code < 0x20 || code == Delete; }

bool LaysOutThePage(char byte) { return byte == '\r' || byte == '\n' || byte == '\f' || byte == '\b'; }

// The UTF-8 of each code from 0x80 up, from the code page's own table.
const std::array<std::string, 128>& HighCodes() {
  // A function-local static, so the table is built on the first call and reused after that.
  static const std::array<std::string, 128> table = [] {
    std::array<std::string, 128> codes;
    for (std::size_t i = 0; i < codes.size(); ++i) {
      codes[i] = utf8::Encode(codepage::Unicode(static_cast<std::uint8_t>(FirstHighCode + i)));
    }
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
      // For example, byte 0xC4 reads entry 0x44 of the table.
      text += HighCodes()[code - FirstHighCode];
    } else if (!IsControl(code) || LaysOutThePage(byte)) {
      text += byte;
    }
  }
  return text;
}

std::string WithoutControls(std::string_view cp437) {
  std::string kept(cp437);
  // IsControl matches only 0x00 to 0x1F and 0x7F, so bytes from 0x80 up stay as raw code page 437
  // bytes and are not turned into UTF-8.
  kept.erase(std::remove_if(kept.begin(), kept.end(), [](char byte) { return IsControl(static_cast<unsigned char>(byte)); }),
             kept.end());
  return kept;
}

}  // namespace printtext
