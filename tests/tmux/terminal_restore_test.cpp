// The terminal is taken only when a screen is shown, and given back on every way out.
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tmux/termcheck_session.h"

namespace {

using termcheck::Session;

const std::string ShellLine = "shell-line-before-the-program";
// Reports of the program's end (a sanitizer's, say) go to a file, so the shell line stays in view.
const std::string AfterShellLine = "sh -c 'echo " + ShellLine + "; exec " + termcheck::Program + " 2> report'";

// The shell's screen is back as it was: main screen, visible cursor, normal cursor keys,
// the same terminal modes, and nothing of the program's screen left.
void ExpectTerminalGivenBack(const tmux::TmuxSession& tmux) {
  EXPECT_TRUE(tmux.WaitForText(ShellLine));
  EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0");
  for (const std::string& row : tmux.Screen()) EXPECT_EQ(row.find("╔"), std::string::npos) << row;
  EXPECT_TRUE(tmux.TerminalModesRestored());
}

TEST(TerminalRestore, QuittingGivesTheTerminalBack) {
  Session session({}, AfterShellLine);
  ASSERT_TRUE(session.Started());
  EXPECT_EQ(session.Tmux().Format("#{alternate_on} #{keypad_cursor_flag}"), "1 1");
  session.Tmux().SendKeys({"q"});
  ASSERT_TRUE(session.Tmux().WaitForExit());
  EXPECT_EQ(session.Tmux().ExitCode(), 0);
  ExpectTerminalGivenBack(session.Tmux());
}

TEST(TerminalRestore, ExitingFromAnywhereGivesTheTerminalBack) {
  Session session({}, AfterShellLine);
  ASSERT_TRUE(session.Started());
  session.Tmux().SendKeys({"e"});
  ASSERT_TRUE(session.Tmux().WaitForExit());
  EXPECT_EQ(session.Tmux().ExitCode(), 3);
  ExpectTerminalGivenBack(session.Tmux());
}

TEST(TerminalRestore, AReleasedTerminalIsTakenAgainAndShownWhole) {
  Session session({}, AfterShellLine);
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  tmux.SendKeys({"r"});
  ASSERT_TRUE(tmux.WaitForText("terminal given back, type a line:"));
  EXPECT_TRUE(tmux.WaitForText(ShellLine));
  EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0");

  tmux.SendText("typed in cooked mode");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("line: typed in cooked mode"));
  EXPECT_TRUE(tmux.WaitForText("key 1 codes: 114"));
  EXPECT_EQ(tmux.Format("#{alternate_on} #{keypad_cursor_flag}"), "1 1");
  EXPECT_EQ(tmux.Row(termcheck::FrameTop + 1), " ║ termcheck                           ║");
  EXPECT_EQ(session.Press({"F1"}, 2), "0 59");

  session.Tmux().SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitCode(), 0);
  ExpectTerminalGivenBack(tmux);
}

// Without an alternate screen the picture would stay under the shell's prompt: it is cleared
// on the way out, the cursor at the start of a line, by quitting and by a signal alike.
class WithoutAlternateScreen : public ::testing::TestWithParam<std::string> {};

TEST_P(WithoutAlternateScreen, TheScreenIsClearedOnTheWayOut) {
  tmux::SessionOptions options;
  options.environment["TERM"] = GetParam();
  for (const bool bySignal : {false, true}) {
    Session session(options, AfterShellLine);
    ASSERT_TRUE(session.Started());
    tmux::TmuxSession& tmux = session.Tmux();
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
    if (bySignal) {
      ASSERT_EQ(kill(tmux.ProgramPid(), SIGTERM), 0);
    } else {
      tmux.SendKeys({"q"});
    }
    ASSERT_TRUE(tmux.WaitForExit());
    // After a signal the shell that started the program says so on the cleared screen.
    const std::vector<std::string> rows = tmux.Screen();
    for (std::size_t y = bySignal ? 1 : 0; y < rows.size(); ++y) EXPECT_EQ(rows[y], "") << GetParam() << " row " << y + 1;
    EXPECT_EQ(tmux.Format("#{cursor_x} #{cursor_flag}"), "0 1");
    EXPECT_TRUE(tmux.TerminalModesRestored());
  }
}

INSTANTIATE_TEST_SUITE_P(Types, WithoutAlternateScreen, ::testing::Values("linux", "vt100"));

struct SignalCase {
  std::string name;
  int signal;
  bool exactStatus;  // a crash may go on to a sanitizer's report, which picks its own status
};

void PrintTo(const SignalCase& value, std::ostream* out) { *out << value.name; }

class TerminalRestoreOnSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(TerminalRestoreOnSignal, GivesTheTerminalBackAndEnds) {
  Session session({}, AfterShellLine);
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  ASSERT_EQ(kill(tmux.ProgramPid(), GetParam().signal), 0);
  ASSERT_TRUE(tmux.WaitForExit());
  if (GetParam().exactStatus) {
    EXPECT_EQ(tmux.ExitCode(), 128 + GetParam().signal);
  } else {
    EXPECT_NE(tmux.ExitCode(), 0);
  }
  ExpectTerminalGivenBack(tmux);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalRestoreOnSignal,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM, true},
                                           SignalCase{"Interrupt", SIGINT, true},
                                           SignalCase{"HangUp", SIGHUP, true},
                                           SignalCase{"Abort", SIGABRT, true},
                                           SignalCase{"SegmentationFault", SIGSEGV, false},
                                           SignalCase{"BusError", SIGBUS, false},
                                           SignalCase{"FloatingPointError", SIGFPE, false},
                                           SignalCase{"IllegalInstruction", SIGILL, false}),
                         [](const auto& instance) { return instance.param.name; });

struct RedirectionCase {
  std::string name;
  std::string redirections;
};

void PrintTo(const RedirectionCase& value, std::ostream* out) { *out << value.name; }

class WithoutTerminal : public ::testing::TestWithParam<RedirectionCase> {};

TEST_P(WithoutTerminal, EndsWithAMessageAndExitCodeOne) {
  Session session({}, termcheck::Program + " " + GetParam().redirections + " 2> error");
  tmux::TmuxSession& tmux = session.Tmux();
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitCode(), 1);
  EXPECT_EQ(tmux::ReadFile(tmux.ScratchDirectory() / "error"), "termcheck: this program needs a terminal\n");
  EXPECT_EQ(tmux::ReadFile(tmux.ScratchDirectory() / "output"), "");
  EXPECT_TRUE(tmux.TerminalModesRestored());
}

INSTANTIATE_TEST_SUITE_P(Redirections, WithoutTerminal,
                         ::testing::Values(RedirectionCase{"NeitherInputNorOutput", "< /dev/null > output"},
                                           RedirectionCase{"NoOutput", "> output"},
                                           RedirectionCase{"NoInput", "< /dev/null"}),
                         [](const auto& instance) { return instance.param.name; });

// An unknown type, or one that cannot place the cursor, would show nothing usable.
class UnusableTerminalType : public ::testing::TestWithParam<std::string> {};

TEST_P(UnusableTerminalType, EndsWithAMessage) {
  tmux::SessionOptions options;
  options.environment["TERM"] = GetParam();
  Session session(options, termcheck::Program + " 2> error");
  tmux::TmuxSession& tmux = session.Tmux();
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitCode(), 1);
  EXPECT_EQ(tmux::ReadFile(tmux.ScratchDirectory() / "error"),
            "termcheck: cannot use the terminal type '" + GetParam() + "'\n");
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_TRUE(tmux.TerminalModesRestored());
}

INSTANTIATE_TEST_SUITE_P(Types, UnusableTerminalType, ::testing::Values("no-such-terminal", "dumb"),
                         [](const auto& instance) { return instance.param == "dumb" ? std::string("Dumb") : "Unknown"; });

struct SignalKeyCase {
  std::string name;
  std::string key;  // the byte the terminal sends
  int signal;
};

void PrintTo(const SignalKeyCase& value, std::ostream* out) { *out << value.name; }

class SignalKeys : public ::testing::TestWithParam<SignalKeyCase> {};

// Interrupt and quit end the program as in any terminal program, the terminal given back.
TEST_P(SignalKeys, EndTheProgramAtTheKeyWait) {
  Session session({}, AfterShellLine);
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  tmux.SendBytes(GetParam().key);
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitCode(), 128 + GetParam().signal);
  ExpectTerminalGivenBack(tmux);
}

INSTANTIATE_TEST_SUITE_P(Keys, SignalKeys,
                         ::testing::Values(SignalKeyCase{"Interrupt", "\x03", SIGINT},
                                           SignalKeyCase{"Quit", "\x1c", SIGQUIT}),
                         [](const auto& instance) { return instance.param.name; });

// An interrupt during work waits for the work to be done, so nothing is left half-written.
TEST(TerminalSignals, InterruptDuringWorkEndsTheProgramOnceTheWorkIsDone) {
  Session session({}, AfterShellLine);
  ASSERT_TRUE(session.Started());
  tmux::TmuxSession& tmux = session.Tmux();
  tmux.SendKeys({"w"});
  ASSERT_TRUE(tmux.WaitForText("working"));
  tmux.SendBytes("\x03");
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitCode(), 128 + SIGINT);
  EXPECT_EQ(tmux::ReadFile(tmux.ScratchDirectory() / "work"), "started\nfinished\n");
  ExpectTerminalGivenBack(tmux);
}

// Suspended from an interactive shell: the shell gets the terminal, fg brings the whole
// picture back and the keys work again.
TEST(TerminalSignals, SuspendGivesTheTerminalBackAndFgRedrawsThePicture) {
  tmux::SessionOptions options;
  options.environment["PS1"] = "prompt$ ";
  Session session(options, "bash --norc --noprofile -i");
  tmux::TmuxSession& tmux = session.Tmux();
  ASSERT_TRUE(tmux.WaitForText("prompt$"));
  tmux.SendText(termcheck::Program);
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(session.Started());

  tmux.SendBytes("\x1a");
  ASSERT_TRUE(tmux.WaitForText("Stopped"));
  EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0");

  tmux.SendText("fg");
  tmux.SendKeys({"Enter"});
  EXPECT_TRUE(tmux.WaitUntil([&] { return tmux.Row(termcheck::FrameTop + 1) == " ║ termcheck                           ║"; }));
  EXPECT_EQ(tmux.Format("#{alternate_on} #{keypad_cursor_flag}"), "1 1");
  EXPECT_EQ(session.Press({"F1"}), "0 59");
  tmux.SendKeys({"q"});
  EXPECT_TRUE(tmux.WaitForText("prompt$"));
}

std::string TodayLine() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char line[64];
  std::strftime(line, sizeof line, "%Y-%m-%d weekday %w\n", &local);
  return line;
}

TEST(TerminalRestore, AProgramWithoutAScreenLeavesTheTerminalAlone) {
  const std::string before = TodayLine();
  // Standard output is no terminal: taking the terminal would end the program with an error.
  Session session({}, termcheck::Program + " --today > output");
  tmux::TmuxSession& tmux = session.Tmux();
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitCode(), 0);
  const std::string output = tmux::ReadFile(tmux.ScratchDirectory() / "output");
  EXPECT_TRUE(output == before || output == TodayLine()) << output;
  EXPECT_TRUE(tmux.TerminalModesRestored());
}

}  // namespace
