// The menu and the program it runs share one terminal: a stop, the menu's death and keys typed
// meanwhile never leave the two fighting over it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/tmux/phonebook_files.h"
#include "tests/tmux/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string Menu = std::string(BIN_DIR) + "/veldorin";

tmux::SessionOptions MenuOptions(int rows = 25) {
  tmux::SessionOptions options;
  options.environment["PHONEBOOK_KEEP_SCREEN"] = "";
  options.rows = rows;
  return options;
}

// The first child process of pid, or -1.
pid_t ChildOf(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
  pid_t child = -1;
  std::ifstream(path) >> child;
  return child;
}

// Ended: gone, or a zombie nobody reaps.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string number, name, state;
  if (!(stat >> number >> name >> state)) return true;
  return state == "Z" || state == "X";
}

TEST(VeldorinOneRowShort, EscOrQLeavesBeforeAnythingWasTyped) {
  for (const std::string key : {"q", "Escape"}) {
    phonebookfiles::ScratchDirectory scratch("veldorin-short-");
    tmux::TmuxSession session(Menu + " " + scratch.Path().string() + " 2> report", MenuOptions(24));
    ASSERT_TRUE(session.WaitForText("(it is now 80 x 24)")) << key;
    EXPECT_TRUE(session.WaitForText("Esc or q leaves")) << key;
    session.SendKeys({key});
    ASSERT_TRUE(session.WaitForExit()) << key;
    EXPECT_EQ(session.ExitCode(), 0) << key;
    EXPECT_TRUE(session.TerminalModesRestored()) << key;
  }
}

// Killed outright (kill -9, a closed terminal window), the menu cannot give anything back: the
// program it ran ends with it, gives the terminal back and unlocks the book, instead of
// reading the terminal beside the shell.
TEST(VeldorinChildren, AProgramEndsWithAKilledMenu) {
  phonebookfiles::ScratchDirectory scratch("veldorin-killed-");
  tmux::TmuxSession session(Menu + " " + scratch.Path().string() + " 2> report", MenuOptions());
  ASSERT_TRUE(session.WaitForText("no records yet"));
  session.SendText("i");
  ASSERT_TRUE(session.WaitForText("Inserting Record : 1"));
  const pid_t menu = session.ProgramPid();
  const pid_t program = ChildOf(menu);
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(menu, SIGKILL), 0);
  EXPECT_TRUE(session.WaitUntil([&] { return Ended(program); }, 5s));
  EXPECT_TRUE(session.WaitUntil([&] { return session.Format("#{alternate_on} #{cursor_flag}") == "0 1"; }));
}

// Ctrl-Z stops the menu and its program as one job: the shell gets the whole screen, and fg
// brings the program's picture back.
TEST(VeldorinChildren, SuspendingAProgramGivesTheTerminalBackAndFgRepaints) {
  phonebookfiles::ScratchDirectory scratch("veldorin-suspend-");
  tmux::SessionOptions options = MenuOptions();
  options.environment["PS1"] = "prompt$ ";
  tmux::TmuxSession session("bash --norc --noprofile -i", options);
  ASSERT_TRUE(session.WaitForText("prompt$"));
  session.SendText(Menu + " " + scratch.Path().string() + " 2> report");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("no records yet"));
  session.SendText("i");
  ASSERT_TRUE(session.WaitForText("Inserting Record : 1"));

  session.SendBytes("\x1a");
  ASSERT_TRUE(session.WaitForText("Stopped"));
  EXPECT_EQ(session.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0");

  session.SendText("fg");
  session.SendKeys({"Enter"});
  EXPECT_TRUE(session.WaitForText("Inserting Record : 1"));
  EXPECT_EQ(session.Format("#{alternate_on}"), "1");
}

// A title screen in a desktop window reads no keys from the terminal; what was typed there
// meanwhile must not run menu items once the menu is back.
TEST(VeldorinChildren, KeysTypedWhileAProgramRanDoNotReachTheMenu) {
  phonebookfiles::ScratchDirectory scratch("veldorin-typeahead-");
  const fs::path programs = scratch.Path() / "bin";
  const fs::path book = scratch.Path() / "book";
  fs::create_directories(programs);
  fs::create_directories(book);
  fs::copy_file(Menu, programs / "veldorin");
  const fs::path done = scratch.Path() / "title-done";
  // A title screen that keeps its window a moment and leaves the terminal alone.
  std::ofstream(programs / "splash") << "#!/bin/sh\nsleep 1\ntouch '" << done.string() << "'\n";
  fs::permissions(programs / "splash", fs::perms::owner_all);
  tmux::SessionOptions options = MenuOptions();
  options.environment["PATH"] = "/usr/bin:/bin";
  tmux::TmuxSession session((programs / "veldorin").string() + " " + book.string() + " 2> report", options);
  ASSERT_TRUE(session.WaitForText("no records yet"));
  session.SendText("t");
  std::this_thread::sleep_for(300ms);
  session.SendText("i");
  ASSERT_TRUE(session.WaitUntil([&] { return fs::exists(done); }));
  std::this_thread::sleep_for(1500ms);
  for (const std::string& row : session.Screen()) {
    EXPECT_EQ(row.find("could not"), std::string::npos) << row;
    EXPECT_EQ(row.find("Inserting"), std::string::npos) << row;
  }
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
}

}  // namespace
