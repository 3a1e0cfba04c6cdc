// The text a printer's own layout reads: code page 437 as UTF-8, and which control bytes stay.
#include "platform/printtext.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintText, CodePage437BecomesUtf8AndOnlyThePagesControlsStay) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"plain ASCII ~", "plain ASCII ~"},
      {"\x9B\x9C\x9D", "\u00A2\u00A3\u00A5"},  // once sent as the bytes 0x9B to 0x9D
      {"M\x81ller \x84", "M\u00FCller \u00E4"},
      {"\xC9\xCD\xBB \xB0\xDB", "\u2554\u2550\u2557 \u2591\u2588"},
      {"\xE1\xFF", "\u00DF\u00A0"},
      {"a\r\nb\fc\b_", "a\r\nb\fc\b_"},
      {std::string("\0\x01\a\t\x1B\x7F", 6) + "x", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(printtext::ToText(c.bytes), c.text) << c.bytes;
}

TEST(PrintText, TextFromADataFileKeepsNoControlByteAtAll) {
  EXPECT_EQ(printtext::WithoutControls("a\r\nb\fc\bd\te\x1B[1m\x7F\x9B"), "abcde[1m\x9B");
}

}  // namespace
