// The splash program itself inside a pseudo-terminal that shows pictures, or does not: its
// picture, its key, its message, and the terminal given back on every way out.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/graphics/pty_terminal.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using ptytest::PtyTerminal;

const std::string Splash = std::string(BIN_DIR) + "/splash";
constexpr std::string_view LeaveGraphics = "\x1b[2J\x1b[?25h\x1b[?1049l";
constexpr std::string_view PictureEnd = "m=0;";

// The environment without a desktop, for a terminal that could be any.
std::vector<std::string> EnvironmentWithoutDesktop() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const bool desktop = variable.starts_with("DISPLAY=") || variable.starts_with("WAYLAND_DISPLAY=") ||
                         variable.starts_with("SDL_VIDEODRIVER=") || variable.starts_with("TERM=");
    if (!desktop) environment.push_back(variable);
  }
  environment.push_back("TERM=xterm-256color");
  return environment;
}

// Starts splash in a session of its own with the pseudo-terminal as its terminal; what it
// writes on standard error goes to a file, so sanitizer reports stay apart.
class SplashRun {
 public:
  SplashRun(PtyTerminal& terminal, const std::string& launchSwitch) {
    const std::string errors = ::testing::TempDir() + "splash-errors-" + std::to_string(getpid());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminal.ProgramEndName().c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> environment = EnvironmentWithoutDesktop();
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = Splash;
    std::string argument = launchSwitch;
    char* argv[] = {program.data(), argument.data(), nullptr};
    if (posix_spawn(&pid_, Splash.c_str(), &actions, &attributes, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }

  ~SplashRun() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  pid_t Pid() const { return pid_; }

  // The wait status once the program has ended; none if it has not within the time.
  std::optional<int> Ended(std::chrono::milliseconds timeout = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_ && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
      std::this_thread::sleep_for(10ms);
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(SplashInTheTerminal, ShowsThePictureUntilAKey) {
  PtyTerminal terminal(ptytest::KittyAnswers);
  const termios before = terminal.Modes();
  SplashRun run(terminal, "%G");
  ASSERT_GT(run.Pid(), 0);
  ASSERT_TRUE(terminal.WaitForOutput(PictureEnd));
  EXPECT_FALSE(run.Ended(200ms));
  terminal.Type("q");
  const std::optional<int> status = run.Ended();
  ASSERT_TRUE(status);
  EXPECT_EQ(ExitCode(*status), 0);
  ASSERT_TRUE(terminal.WaitForOutput(LeaveGraphics));
  EXPECT_TRUE(terminal.Output().ends_with(LeaveGraphics));
  EXPECT_TRUE(ptytest::SameModes(terminal.Modes(), before));
}

TEST(SplashInTheTerminal, AnExtendedKeyEndsTwoTitleScreens) {
  PtyTerminal terminal(ptytest::SixelAnswers);
  SplashRun run(terminal, "%GG");
  ASSERT_TRUE(terminal.WaitForOutput("\x1bP"));
  terminal.Type("\x1b[B");
  const std::optional<int> status = run.Ended();
  ASSERT_TRUE(status);
  EXPECT_EQ(ExitCode(*status), 0);
  ASSERT_TRUE(terminal.WaitForOutput(LeaveGraphics));
  EXPECT_EQ(Count(terminal.Output(), "\x1b[?80h\x1bP"), 2u);
  EXPECT_EQ(Count(terminal.Output(), LeaveGraphics), 2u);
}

TEST(SplashInTheTerminal, WithoutPicturesTheProgramCannotBeLoaded) {
  PtyTerminal terminal(ptytest::PlainAnswers);
  const termios before = terminal.Modes();
  SplashRun run(terminal, "%G");
  const std::optional<int> status = run.Ended();
  ASSERT_TRUE(status);
  EXPECT_EQ(ExitCode(*status), 1);
  ASSERT_TRUE(terminal.WaitForOutput("Program can't be loaded."));
  EXPECT_EQ(terminal.Output(), "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[14t\x1b[cProgram can't be loaded.\r\n");
  EXPECT_TRUE(ptytest::SameModes(terminal.Modes(), before));
}

// An 80 x 25 xterm with its default font is 480 x 325 pixels: the 640 x 480 picture would be
// cut off. Its size comes from the terminal's window size, or from its answer where that
// holds no pixels; the picture shrinks to fit, keeping its proportions.
TEST(SplashInTheTerminal, ThePictureFitsTheTerminalsPixels) {
  for (const bool sizeInAnswer : {false, true}) {
    PtyTerminal terminal(sizeInAnswer ? "\x1b[4;325;480t" + ptytest::KittyAnswers : ptytest::KittyAnswers);
    terminal.SetSize(80, 25, sizeInAnswer ? 0 : 480, sizeInAnswer ? 0 : 325);
    SplashRun run(terminal, "%G");
    ASSERT_TRUE(terminal.WaitForOutput(PictureEnd)) << sizeInAnswer;
    EXPECT_NE(terminal.Output().find("a=T,f=24,o=z,s=433,v=325,"), std::string::npos) << sizeInAnswer;
    terminal.Type("q");
    ASSERT_TRUE(run.Ended());
  }
}

struct SignalCase {
  std::string name;
  int signal;
};

void PrintTo(const SignalCase& value, std::ostream* out) { *out << value.name; }

class SplashInTheTerminalOnSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SplashInTheTerminalOnSignal, TakesThePictureAwayAndGivesTheTerminalBack) {
  PtyTerminal terminal(ptytest::KittyAnswers);
  const termios before = terminal.Modes();
  SplashRun run(terminal, "%G");
  ASSERT_TRUE(terminal.WaitForOutput(PictureEnd));
  ASSERT_EQ(kill(run.Pid(), GetParam().signal), 0);
  const std::optional<int> status = run.Ended();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam().signal) << *status;
  ASSERT_TRUE(terminal.WaitForOutput(LeaveGraphics));
  EXPECT_NE(terminal.Output().find(",d=I,"), std::string::npos);  // the image is deleted
  EXPECT_TRUE(ptytest::SameModes(terminal.Modes(), before));
}

INSTANTIATE_TEST_SUITE_P(Signals, SplashInTheTerminalOnSignal,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT}, SignalCase{"HangUp", SIGHUP},
                                           SignalCase{"Terminate", SIGTERM}),
                         [](const auto& instance) { return instance.param.name; });

}  // namespace
