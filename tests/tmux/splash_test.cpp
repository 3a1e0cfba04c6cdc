// splash in a terminal that shows no pictures and without a desktop: the message, exit
// code 1, and the terminal as it was.
#include <gtest/gtest.h>

#include <string>

#include "tests/tmux/tmux_session.h"

namespace {

const std::string Splash = std::string(BIN_DIR) + "/splash";
const std::string ShellLine = "shell-line-before-splash";

tmux::SessionOptions WithoutDesktop(const std::string& terminalType) {
  tmux::SessionOptions options;
  options.environment["TERM"] = terminalType;
  // The three variables are given empty values, so the program finds no display to open.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) options.environment[name] = "";
  return options;
}

TEST(SplashWithoutGraphics, SaysItCannotBeLoadedAndLeavesTheTerminalAlone) {
  for (const std::string terminalType : {"tmux-256color", "xterm-256color", "screen"}) {
    // The echo puts a known line on row 0 first, and exec gives the session splash's own exit
    // code; standard error goes to "errors", which is read back from the session's scratch
    // directory.
    tmux::TmuxSession tmux("sh -c 'echo " + ShellLine + "; exec " + Splash + " %G 2> errors'",
                           WithoutDesktop(terminalType));
    ASSERT_TRUE(tmux.WaitForExit()) << terminalType;
    EXPECT_EQ(tmux.ExitCode(), 1) << terminalType;
    const std::vector<std::string> screen = tmux.Screen();
    // At least three rows are needed before rows 0 and 1 are indexed.
    ASSERT_GE(screen.size(), 3u);
    EXPECT_EQ(screen[0], ShellLine) << terminalType;
    EXPECT_EQ(screen[1], "Program can't be loaded.") << terminalType;
    for (std::size_t row = 2; row < screen.size(); ++row) EXPECT_EQ(screen[row], "") << terminalType << " row " << row;
    // Alternate screen off, cursor shown, and the cursor at column 0 of row 2, just under the
    // message.
    EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag} #{cursor_x} #{cursor_y}"), "0 1 0 2") << terminalType;
    EXPECT_TRUE(tmux.TerminalModesRestored()) << terminalType;
    // The message goes to the terminal, so standard error must stay empty.
    EXPECT_EQ(tmux::ReadFile(tmux.ScratchDirectory() / "errors"), "") << terminalType;
  }
}

}  // namespace
