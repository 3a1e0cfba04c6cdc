// What the terminal answers to the graphics queries, and the keys typed around the answers.
#include "platform/graphics/terminal_input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using graphics::ReadAnswers;

// Each case hands ReadAnswers one byte string and checks whether the answers are complete, which
// picture kinds they report and, for complete cases only, which bytes are left over as typed keys.
TEST(TerminalAnswers, TellKittyGraphicsAndSixelApartFromTheAttributes) {
  struct Case {
    const char* name;
    std::string bytes;
    bool complete;
    bool kitty;
    bool sixel;
    // The bytes that were not answers, in the order they came, to be read later as keys.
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
      {"pixel size among the answers", "\x1b_Gi=31;OK\x1b\\\x1b[4;400;720t\x1b[?62c", true, true, false, ""},
      {"a key like the pixel size", "\x1b[4;5~\x1b[?62c", true, false, false, "\x1b[4;5~"},
  };
  for (const Case& c : cases) {
    const graphics::TerminalAnswers answers = ReadAnswers(c.bytes);
    EXPECT_EQ(answers.complete, c.complete) << c.name;
    EXPECT_EQ(answers.kittyGraphics, c.kitty) << c.name;
    EXPECT_EQ(answers.sixel, c.sixel) << c.name;
    // An incomplete read may still hold a sequence that has only begun, so the typed bytes are
    // compared only once the answers are complete.
    if (c.complete) {
      EXPECT_EQ(answers.typed, c.typed) << c.name;
    }
  }
}

// The pixel answer gives height before width: 400;720 becomes pixelHeight 400 and pixelWidth 720.
// Without it both stay 0, and an answer cut off before its last byte leaves the read incomplete.
TEST(TerminalAnswers, TellTheTextAreasSizeInPixels) {
  const graphics::TerminalAnswers told = ReadAnswers("\x1b[4;400;720t\x1b[?62;4c");
  EXPECT_EQ(told.pixelWidth, 720);
  EXPECT_EQ(told.pixelHeight, 400);
  const graphics::TerminalAnswers untold = ReadAnswers("\x1b[?62;4c");
  EXPECT_EQ(untold.pixelWidth, 0);
  EXPECT_EQ(untold.pixelHeight, 0);
  EXPECT_FALSE(ReadAnswers("\x1b[4;400;72").complete);
}

}  // namespace
