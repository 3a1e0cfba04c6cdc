// A program started on a lent terminal leaves its last picture standing at its end, for the
// program that lent the terminal to take it back without the shell's screen in between.
#include <gtest/gtest.h>

#include <string>

#include "tests/tmux/termcheck_session.h"

namespace {

TEST(TerminalHandOver, WithKeepScreenTheLastPictureStaysAndTheModesComeBack) {
  tmux::SessionOptions options;
  options.environment["PHONEBOOK_KEEP_SCREEN"] = "1";
  // The lender's screen, which the program's stands on.
  termcheck::Session session(options, "sh -c 'printf \"\\033[?1049h\"; exec " + termcheck::Program + " 2> report'");
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitCode(), 0);
  EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "1 1 0");
  EXPECT_EQ(tmux.Row(termcheck::FrameTop + 1), " ║ termcheck                           ║");
  EXPECT_TRUE(tmux.TerminalModesRestored());
}

}  // namespace
