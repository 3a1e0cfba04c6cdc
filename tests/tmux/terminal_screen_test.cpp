// What the terminal shows of video memory: glyphs, the cursor, the bell, and the picture
// through pauses and resizes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/tmux/termcheck_session.h"

namespace {

using termcheck::Session;
using namespace std::chrono_literals;

std::string Repeat(const std::string& text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

const std::string DoubleTop = " ╔" + Repeat("═", 37) + "╗";
const std::string DoubleBottom = " ╚" + Repeat("═", 37) + "╝";

TEST(TerminalScreen, ShowsTheDoubleFrameAndTheSymbolsOfTheControlCodes) {
  Session session;
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  EXPECT_EQ(tmux.Row(termcheck::FrameTop), DoubleTop);
  EXPECT_EQ(tmux.Row(termcheck::FrameTop + 1), " ║ termcheck                           ║");
  EXPECT_EQ(tmux.Row(termcheck::FrameBottom), DoubleBottom);
  EXPECT_EQ(tmux.Row(termcheck::SymbolsRow), " ║ ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂    ║");
  EXPECT_EQ(tmux.Row(25), std::string(69, ' ') + "lower right");
}

TEST(TerminalScreen, WithoutUnicodeShowsLineDrawingAndPlainCharacters) {
  tmux::SessionOptions options;
  options.environment["LC_ALL"] = "C";
  Session session(options);
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  // tmux marks line-drawing characters with shift out / shift in.
  const std::vector<std::string> rows = tmux.ScreenWithAttributes();
  EXPECT_NE(rows.at(termcheck::FrameTop - 1).find("\x0el" + std::string(37, 'q') + "k"), std::string::npos);
  EXPECT_NE(rows.at(termcheck::FrameBottom - 1).find("\x0em" + std::string(37, 'q') + "j"), std::string::npos);
  EXPECT_EQ(tmux.Row(termcheck::SymbolsRow), " x oo****o#o#mfdd*><|!PS-|^v><L-^v^    x");
  for (const std::string& row : tmux.Screen()) {
    for (unsigned char ch : row) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "in row: " << row;
  }
}

TEST(TerminalScreen, CursorFollowsVideoMemory) {
  Session session;
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  // After "key 0 codes: " on the status row.
  EXPECT_EQ(tmux.Format("#{cursor_x},#{cursor_y} #{cursor_flag}"), "13,19 1");
  EXPECT_EQ(session.Press({"c"}), "99");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "0");
  EXPECT_EQ(session.Press({"c"}), "99");
  EXPECT_EQ(tmux.Format("#{cursor_x},#{cursor_y} #{cursor_flag}"), "15,19 1");
}

TEST(TerminalScreen, TooSmallTerminalAsksToBeEnlargedAndDropsKeysMeanwhile) {
  tmux::SessionOptions options;
  options.columns = 70;
  options.rows = 20;
  Session session(options);
  tmux::TmuxSession& tmux = session.Tmux();
  ASSERT_TRUE(tmux.WaitForText("Please enlarge the terminal to 80 x 25"));
  EXPECT_TRUE(tmux.WaitForText("(it is now 70 x 20)"));
  EXPECT_EQ(tmux.Row(termcheck::FrameTop), "");
  tmux.SendKeys({"F1"});
  EXPECT_TRUE(tmux.WaitForText("(it is now 70 x 20)"));

  tmux.Resize(80, 25);
  ASSERT_TRUE(session.Started());
  EXPECT_EQ(tmux.Row(termcheck::FrameTop), DoubleTop);
  // F1 came while the request showed, so the first key the program reads is F2.
  EXPECT_EQ(session.Press({"F2"}), "0 60");
}

// 80 x 24, the size most terminals open with: before anything was typed nothing is lost by
// leaving, so Esc leaves and the request says so.
TEST(TerminalScreen, OneRowShortEscLeavesBeforeAnythingWasTyped) {
  tmux::SessionOptions options;
  options.rows = 24;
  Session session(options);
  tmux::TmuxSession& tmux = session.Tmux();
  ASSERT_TRUE(tmux.WaitForText("(it is now 80 x 24)"));
  EXPECT_TRUE(tmux.WaitForText("Esc leaves"));
  tmux.SendKeys({"q"});  // a letter is dropped: termcheck has no quit letter of the terminal's
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitCode(), 0);
  EXPECT_TRUE(tmux.TerminalModesRestored());
}

// xterm and the terminals that follow it are asked, once, for the missing row (tmux, which
// cannot grow its pane so, is not).
TEST(TerminalScreen, OneRowShortAnXtermIsAskedForTheMissingRow) {
  for (const std::string type : {"xterm-256color", "tmux-256color"}) {
    tmux::SessionOptions options;
    options.rows = 24;
    options.environment["TERM"] = type;
    Session session(options, "sh -c 'sleep 1; exec " + termcheck::Program + "'");
    tmux::TmuxSession& tmux = session.Tmux();
    const std::filesystem::path output = tmux.ScratchDirectory() / "output";
    tmux.RecordOutput(output);
    ASSERT_TRUE(tmux.WaitForText("(it is now 80 x 24)")) << type;
    tmux.Resize(80, 23);
    ASSERT_TRUE(tmux.WaitForText("(it is now 80 x 23)")) << type;
    const std::string written = tmux::ReadFile(output);
    const std::size_t asked = written.find("\x1b[8;25;80t");
    EXPECT_EQ(asked != std::string::npos, type.starts_with("xterm")) << type;
    if (asked != std::string::npos) {
      EXPECT_EQ(written.find("\x1b[8;", asked + 1), std::string::npos) << "asked once";
    }
  }
}

// In the middle of work Esc could mean anything to the screen nobody sees: only the
// interrupt key leaves, and the request says so.
TEST(TerminalScreen, OneRowShortInTheMiddleOfWorkCtrlCLeaves) {
  Session session;
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  EXPECT_EQ(session.Press({"F3"}), "0 61");
  tmux.Resize(80, 24);
  ASSERT_TRUE(tmux.WaitForText("(it is now 80 x 24)"));
  EXPECT_TRUE(tmux.WaitForText("Ctrl-C leaves"));
  tmux.SendKeys({"Escape"});
  std::this_thread::sleep_for(500ms);  // read while the request shows
  tmux.Resize(80, 25);
  EXPECT_EQ(session.Press({"F2"}), "0 60");
  EXPECT_FALSE(tmux.ExitCode().has_value());
}

TEST(TerminalScreen, ShrinkingAndGrowingBackRedrawsThePicture) {
  Session session;
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  EXPECT_EQ(session.Press({"F3"}), "0 61");
  tmux.Resize(79, 25);
  ASSERT_TRUE(tmux.WaitForText("(it is now 79 x 25)"));
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForText("key 1 codes: 0 61"));
  EXPECT_EQ(tmux.Row(termcheck::FrameTop), DoubleTop);
  EXPECT_EQ(tmux.Row(termcheck::SymbolsRow), " ║ ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂    ║");
  EXPECT_EQ(tmux.Format("#{cursor_x},#{cursor_y} #{cursor_flag}"), "17,19 1");
}

TEST(TerminalScreen, PauseShowsThePictureFirstAndFollowsResizesMeanwhile) {
  Session session;
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  // The pause lasts a minute, far longer than any of these waits.
  tmux.SendKeys({"p"});
  ASSERT_TRUE(tmux.WaitForText("pausing"));
  tmux.Resize(70, 20);
  EXPECT_TRUE(tmux.WaitForText("(it is now 70 x 20)"));
  tmux.Resize(80, 25);
  EXPECT_TRUE(tmux.WaitForText("pausing"));
  EXPECT_EQ(tmux.Row(termcheck::FrameTop), DoubleTop);
  EXPECT_FALSE(tmux.ExitCode().has_value());
}

TEST(TerminalScreen, BellRingsTheTerminalBell) {
  Session session;
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  EXPECT_EQ(tmux.Format("#{window_bell_flag}"), "0");
  EXPECT_EQ(session.Press({"g"}), "103");
  EXPECT_TRUE(tmux.WaitUntil([&] { return tmux.Format("#{window_bell_flag}") == "1"; }));
}

TEST(TerminalScreen, LargerTerminalShowsTheScreenTopLeftAndTheRestBlank) {
  tmux::SessionOptions options;
  options.columns = 100;
  options.rows = 30;
  Session session(options);
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  const std::vector<std::string> rows = tmux.Screen();
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows[termcheck::FrameTop - 1], DoubleTop);
  EXPECT_TRUE(rows[termcheck::SamplesRow - 1].ends_with("intense"));
  for (std::size_t y = 25; y < rows.size(); ++y) EXPECT_EQ(rows[y], "") << "row " << y + 1;
  tmux.Resize(90, 28);
  EXPECT_TRUE(tmux.WaitUntil([&] { return tmux.Screen().size() == 28u; }));
  EXPECT_EQ(tmux.Row(termcheck::FrameTop), DoubleTop);
}

}  // namespace
