// What the terminal sends in raw mode: answers to the graphics queries, and keys.
#include "platform/graphics/terminal_input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keycodes.h"
#include "tests/support/keys.h"

namespace {

using graphics::DecodeKey;
using graphics::ReadAnswers;

TEST(TerminalAnswers, TellKittyGraphicsAndSixelApartFromTheAttributes) {
  struct Case {
    const char* name;
    std::string bytes;
    bool complete;
    bool kitty;
    bool sixel;
    std::string typed;
  };
  const Case cases[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", true, true, false, ""},
      {"sixel", "\x1b[?63;1;2;4;6;9;15;22c", true, false, true, ""},
      {"sixel last", "\x1b[?62;4c", true, false, true, ""},
      {"neither", "\x1b[?1;2c", true, false, false, ""},
      {"attribute 42 is no sixel", "\x1b[?62;42c", true, false, false, ""},
      {"kitty refuses", "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62c", true, false, false, ""},
      {"still coming", "\x1b_Gi=31;OK\x1b\\\x1b[?62;", false, true, false, ""},
      {"kitty answer cut", "\x1b_Gi=31;O", false, false, false, ""},
      {"nothing yet", "", false, false, false, ""},
      {"keys typed around the answers", "a\x1b[A\x1b[?62;4cq", true, false, true, "a\x1b[Aq"},
  };
  for (const Case& c : cases) {
    const graphics::TerminalAnswers answers = ReadAnswers(c.bytes);
    EXPECT_EQ(answers.complete, c.complete) << c.name;
    EXPECT_EQ(answers.kittyGraphics, c.kitty) << c.name;
    EXPECT_EQ(answers.sixel, c.sixel) << c.name;
    if (c.complete) {
      EXPECT_EQ(answers.typed, c.typed) << c.name;
    }
  }
}

TEST(TerminalKeys, BytesAndSequencesBecomePcKeys) {
  struct Case {
    std::string bytes;
    bool final;
    int key;  // -1: bytes that are no key
    std::size_t length;
  };
  const Case cases[] = {
      {"a", false, 'a', 1},
      {"\r", false, keys::Enter, 1},
      {"\x7f", false, keys::Backspace, 1},
      {"\x03", false, 3, 1},  // Ctrl-C is a key like any other
      {"\xc3\xa9", false, 0x82, 2},  // é in code page 437
      {"\xe2\x82\xac", false, -1, 3},  // the euro sign has no PC key
      {"\xfc", false, 0x81, 1},  // not UTF-8: ü as one byte
      {"\xc3", true, -1, 1},     // a lead byte cut off: Ã, which the PC cannot type
      {"\x1b", true, keys::Esc, 1},
      {"\x1b[A", false, keys::Up, 3},
      {"\x1bOB", false, keys::Down, 3},
      {"\x1b[1;5C", false, keys::Right, 6},
      {"\x1b[5~", false, keys::PgUp, 4},
      {"\x1b[15~", false, keycode::Extended(63), 5},
      {"\x1b[24~x", false, keycode::Extended(134), 5},
      {"\x1bOP", false, keys::F1, 3},
      {"\x1b[200~", false, -1, 6},
      {"\x1bx", false, keycode::Extended(45), 2},  // Alt-X
      {"\x1b[", true, keys::Esc, 1},
      {"\x1b[" + std::string(40, '1'), false, -1, 32},
  };
  for (const Case& c : cases) {
    const auto decoded = DecodeKey(c.bytes, c.final);
    ASSERT_TRUE(decoded) << c.bytes;
    EXPECT_EQ(decoded->key.value_or(-1), c.key) << c.bytes;
    EXPECT_EQ(decoded->length, c.length) << c.bytes;
  }
}

TEST(TerminalKeys, WaitForTheRestOfASequence) {
  for (const std::string bytes : {"", "\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\xc3", "\xe2\x82"}) {
    EXPECT_FALSE(DecodeKey(bytes, false)) << bytes;
  }
}

}  // namespace
