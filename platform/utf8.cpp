/*
 * Validates, sizes and builds UTF-8 sequences. First looks up the lead's SequenceRule and checks
 * the second byte against its range. It then requires every later byte to be a continuation byte,
 * shifting six payload bits in from each. SequenceLength judges by the lead's bit pattern alone,
 * and Encode picks its byte count from the code's range.
 */
#include "platform/utf8.h"

namespace utf8 {
namespace {

constexpr unsigned char ContinuationBits = 0x3F;

// A well-formed sequence, by its lead: its length and the range of its second byte, which
// keeps out the overlong forms, the surrogates and what lies past U+10FFFF.
struct SequenceRule {
  std::size_t length;
  unsigned char secondLow;
  unsigned char secondHigh;
  unsigned char leadBits;
};

SequenceRule RuleFor(unsigned char lead) {
  // 0xC0 and 0xC1 would only start overlong forms. 0xE0 needs A0 or more, 0xED stops at 9F before
  // the surrogates, 0xF0 needs 90, and 0xF4 stops at 8F for U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF, 0x1F};
  if (lead == 0xE0) return {3, 0xA0, 0xBF, 0x0F};
  if (lead == 0xED) return {3, 0x80, 0x9F, 0x0F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF, 0x0F};
  if (lead == 0xF0) return {4, 0x90, 0xBF, 0x07};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF, 0x07};
  if (lead == 0xF4) return {4, 0x80, 0x8F, 0x07};
  // Length 0 marks a byte that starts no well-formed sequence: continuation bytes, 0xC0, 0xC1 and
  // 0xF5 up.
  return {0, 0, 0, 0};
}

char Byte(unsigned bits) { return static_cast<char>(bits); }

}  // namespace

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::size_t SequenceLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if ((byte & 0xE0) == 0xC0) return 2;
  if ((byte & 0xF0) == 0xE0) return 3;
  if ((byte & 0xF8) == 0xF0) return 4;
  return 1;
}

std::string Encode(char32_t character) {
  const auto code = static_cast<unsigned>(character);
  if (code < 0x80) return std::string(1, Byte(code));
  if (code < 0x800) return {Byte(0xC0 | code >> 6), Byte(0x80 | (code & ContinuationBits))};
  if (code < 0x10000) {
    return {Byte(0xE0 | code >> 12), Byte(0x80 | (code >> 6 & ContinuationBits)), Byte(0x80 | (code & ContinuationBits))};
  }
  return {Byte(0xF0 | code >> 18), Byte(0x80 | (code >> 12 & ContinuationBits)),
          Byte(0x80 | (code >> 6 & ContinuationBits)), Byte(0x80 | (code & ContinuationBits))};
}

std::optional<Character> First(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return Character{lead, 1};
  const SequenceRule rule = RuleFor(lead);
  if (rule.length == 0 || text.size() < rule.length) return std::nullopt;
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < rule.secondLow || second > rule.secondHigh) return std::nullopt;
  char32_t code = lead & rule.leadBits;
  for (std::size_t i = 1; i < rule.length; ++i) {
    if (!IsContinuationByte(text[i])) return std::nullopt;
    // E2 82 AC builds 0x2, then 0x82, then 0x20AC.
    code = code << 6 | (static_cast<unsigned char>(text[i]) & ContinuationBits);
  }
  return Character{code, rule.length};
}

}  // namespace utf8
