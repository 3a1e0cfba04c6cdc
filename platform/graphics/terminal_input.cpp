/*
 * Splits what a terminal sends after GraphicsQueries into the three answers and everything else,
 * so keys typed during the wait are kept. ReadAnswers walks the bytes from the front. An answer
 * that is still arriving stops it with complete false, and the caller calls it again with more
 * bytes.
 */
#include "platform/graphics/terminal_input.h"

#include <charconv>
#include <cstddef>
#include <optional>

namespace graphics {
namespace {

constexpr std::string_view KittyAnswerStart = "\x1b_G";
constexpr std::string_view StringEnd = "\x1b\\";
constexpr std::string_view KittyOk = "i=31;OK";
constexpr std::string_view AttributesStart = "\x1b[?";
constexpr std::string_view SixelAttribute = "4";
constexpr std::string_view PixelSizeStart = "\x1b[4;";

bool HasSixel(std::string_view parameters) {
  while (!parameters.empty()) {
    const std::size_t end = parameters.find(';');
    // Parameters are compared whole, so "4" matches but "14" does not.
    if (parameters.substr(0, end) == SixelAttribute) return true;
    if (end == std::string_view::npos) break;
    parameters.remove_prefix(end + 1);
  }
  return false;
}

// The text area's size in pixels, "Esc [ 4 ; height ; width t"; the length of the answer, 0
// when the bytes are no such answer, or none while it is still coming.
std::optional<std::size_t> ReadPixelSize(std::string_view bytes, TerminalAnswers& answers) {
  const std::size_t end = bytes.find_first_not_of("0123456789;", PixelSizeStart.size());
  // No byte past the digits yet, so the answer is still coming.
  if (end == std::string_view::npos) return std::nullopt;
  if (bytes[end] != 't') return 0;
  const std::string_view numbers = bytes.substr(PixelSizeStart.size(), end - PixelSizeStart.size());
  const std::size_t separator = numbers.find(';');
  // Exactly two numbers are needed: "Esc[4;480;640t" gives height 480, width 640 and a length of
  // 12.
  if (separator == std::string_view::npos || numbers.find(';', separator + 1) != std::string_view::npos) return 0;
  int height = 0;
  int width = 0;
  // An empty or oversized field leaves its value at 0.
  std::from_chars(numbers.data(), numbers.data() + separator, height);
  std::from_chars(numbers.data() + separator + 1, numbers.data() + numbers.size(), width);
  answers.pixelHeight = height;
  answers.pixelWidth = width;
  return end + 1;
}

}  // namespace

const std::string_view GraphicsQueries = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[14t\x1b[c";

TerminalAnswers ReadAnswers(std::string_view bytes) {
  TerminalAnswers answers;
  while (!bytes.empty()) {
    if (bytes.starts_with(KittyAnswerStart)) {
      const std::size_t end = bytes.find(StringEnd);
      if (end == std::string_view::npos) return answers;
      // Any other kitty answer, such as an error, is used up without setting the flag.
      answers.kittyGraphics = answers.kittyGraphics || bytes.substr(KittyAnswerStart.size(), end - KittyAnswerStart.size()) == KittyOk;
      bytes.remove_prefix(end + StringEnd.size());
      continue;
    }
    if (bytes.starts_with(PixelSizeStart)) {
      const std::optional<std::size_t> length = ReadPixelSize(bytes, answers);
      if (!length) return answers;
      // A length of 0 lets these bytes fall through to the checks below.
      if (*length > 0) {
        bytes.remove_prefix(*length);
        continue;
      }
    }
    if (bytes.starts_with(AttributesStart)) {
      const std::size_t end = bytes.find_first_not_of("0123456789;", AttributesStart.size());
      if (end == std::string_view::npos) return answers;
      if (bytes[end] == 'c') {
        answers.complete = true;
        answers.sixel = HasSixel(bytes.substr(AttributesStart.size(), end - AttributesStart.size()));
        // This answer comes last, so whatever follows it is typed keys.
        answers.typed += bytes.substr(end + 1);
        return answers;
      }
    }
    // A byte that starts no known answer counts as typed, one byte at a time, so an answer after
    // it is still found.
    answers.typed += bytes.front();
    bytes.remove_prefix(1);
  }
  return answers;
}

}  // namespace graphics
