// The title screen in a desktop window: the splash program on a virtual X display, and the
// window back end itself.
#include "platform/graphics/sdl_window.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/keycodes.h"
#include "tests/graphics/pty_terminal.h"
#include "tests/support/titlescreen.h"

// Declared here for EnvironmentWith, which copies the process's environment entry by entry.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// BIN_DIR is given by the build, and splash is run from that directory.
const std::string Splash = std::string(BIN_DIR) + "/splash";

// Copies this process's environment without any DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER entry,
// then adds DISPLAY with the given name. The child therefore sees only that X display, and an
// empty name gives "DISPLAY=", as used for Xvfb itself.
std::vector<std::string> EnvironmentWith(const std::string& display) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (!variable.starts_with("DISPLAY=") && !variable.starts_with("WAYLAND_DISPLAY=") &&
        !variable.starts_with("SDL_VIDEODRIVER=")) {
      environment.push_back(variable);
    }
  }
  environment.push_back("DISPLAY=" + display);
  return environment;
}

// Standard input is always /dev/null. Output and errors go to the given descriptors only when
// these are 0 or more; otherwise the child keeps this process's. posix_spawnp searches PATH for
// argv[0], so "Xvfb" needs no path, and a failed spawn returns -1.
pid_t Spawn(std::vector<std::string> arguments, std::vector<std::string> environment, int outputFd = -1,
            int errorFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  if (errorFd >= 0) posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Polls every 20 ms without blocking. A normal exit gives its exit code, a death by signal gives
// 128 plus the signal number, and the deadline passing gives none. The child is checked once
// before the deadline is, so an already ended child is found even with a short timeout. A pid can
// be reaped only once, so a later call for the same child finds nothing and returns none.
std::optional<int> ExitCodeWithin(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

// A private X server without a screen of its own; it picks a free display number.
class VirtualDisplay {
 public:
  // Xvfb writes the display number it chose, followed by a newline, to the write end named by
  // -displayfd. The parent closes its own copy of that end before reading, so the read sees end of
  // file if Xvfb ends without writing.
  VirtualDisplay() {
    int numberPipe[2];
    if (pipe(numberPipe) != 0) return;
    // An empty DISPLAY, so that Xvfb itself is given no display to use.
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(numberPipe[1]), "-screen", "0", "800x600x24", "-nolisten",
                  "tcp"},
                 EnvironmentWith(""));
    close(numberPipe[1]);
    std::string number;
    char ch = 0;
    while (read(numberPipe[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(numberPipe[0]);
    // If no number was read, the name stays empty, and SetUp fails the test with "Xvfb did not
    // start".
    if (!number.empty()) name_ = ":" + number;
  }
  // Only a server that was started is stopped. waitpid reaps it, so no ended child is left behind.
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  const std::string& Name() const { return name_; }

  // Runs a command on this display and returns what it printed, or none when it failed.
  std::optional<std::string> Run(const std::string& command) const {
    const std::string line = "DISPLAY=" + name_ + " " + command;
    std::FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    return pclose(pipe) == 0 ? std::optional(output) : std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Each test object holds its own VirtualDisplay, started when the fixture is built, and a scratch
// directory named by the process id and removed in TearDown.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    // The directory is named by the test process's id, so tests in other processes do not share
    // it.
    scratch = std::filesystem::temp_directory_path() / ("phonebook-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
  }
  void TearDown() override { std::filesystem::remove_all(scratch); }

  // Splash's standard output and standard error go to files in scratch, so tests can check that
  // both stay empty. The parent closes its copies after the spawn. If an open fails, its -1 makes
  // Spawn leave that stream to the child.
  pid_t StartSplash(const std::string& launchSwitch) {
    const int output = open((scratch / "output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errors = open((scratch / "errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = Spawn({Splash, launchSwitch}, EnvironmentWith(display.Name()), output, errors);
    close(output);
    close(errors);
    return pid;
  }

  // splash with the pseudo-terminal as its controlling terminal, in a session of its own.
  pid_t StartSplashOnTerminal(const ptytest::PtyTerminal& terminal) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminal.ProgramEndName().c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (scratch / "errors").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> environment = EnvironmentWith(display.Name());
    // TERM is replaced by xterm-256color, so the terminal could show pictures as well as the
    // display.
    std::erase_if(environment, [](const std::string& variable) { return variable.starts_with("TERM="); });
    environment.push_back("TERM=xterm-256color");
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = Splash;
    std::string argument = "%G";
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, Splash.c_str(), &actions, &attributes, argv, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
  }

  // The id of the title screen's window once it shows.
  std::string WindowId() const {
    // xdotool waits for a visible window named VELDORIN, and the timeout command limits the wait
    // to 20 seconds. Only the first id printed is kept, and a failed run gives an empty string.
    const std::optional<std::string> id = display.Run("timeout 20 xdotool search --sync --onlyvisible --name VELDORIN");
    return id ? id->substr(0, id->find('\n')) : std::string();
  }

  // A screenshot of the window, taken once the picture is in it.
  std::optional<titlescreen::RgbPicture> Screenshot(const std::string& window) const {
    const std::filesystem::path file = scratch / "window.ppm";
    // Tries up to 50 times, 100 ms apart, until import succeeds and the pixel at (320, 150) maps
    // to PC colour 1. This tells a drawn picture from a window that is still blank.
    for (int attempt = 0; attempt < 50; ++attempt) {
      if (display.Run("import -window " + window + " -depth 8 '" + file.string() + "'")) {
        std::optional<titlescreen::RgbPicture> picture = titlescreen::ReadPpm(file);
        if (picture && titlescreen::NearestPcColours(*picture)(320, 150) == 1) return picture;
      }
      std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
  }

  void PressKey(const std::string& window, const std::string& key) const {
    // Focuses the window first, waiting until focus is set, so that the key goes to the splash
    // window.
    EXPECT_TRUE(display.Run("xdotool windowfocus --sync " + window + " key " + key));
  }

  VirtualDisplay display;
  std::filesystem::path scratch;
};

// The picture is 640 x 480 and shows the title screen. Splash is still running 200 ms later
// without a key, exits with 0 after space, and writes nothing to either file.
TEST_F(WindowTest, SplashShowsTheTitleScreenUntilAKey) {
  const pid_t splash = StartSplash("%G");
  ASSERT_GT(splash, 0);
  const std::string window = WindowId();
  ASSERT_FALSE(window.empty());
  const std::optional<titlescreen::RgbPicture> picture = Screenshot(window);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 640);
  EXPECT_EQ(picture->height, 480);
  titlescreen::ExpectTitleScreen(titlescreen::NearestPcColours(*picture));
  // Still running after 200 ms: the picture stays until a key.
  EXPECT_FALSE(ExitCodeWithin(splash, 200ms));
  PressKey(window, "space");
  EXPECT_EQ(ExitCodeWithin(splash, 20s), 0);
  EXPECT_EQ(std::filesystem::file_size(scratch / "output"), 0u);
  EXPECT_EQ(std::filesystem::file_size(scratch / "errors"), 0u);
}

TEST_F(WindowTest, AnExtendedKeyEndsTwoTitleScreens) {
  const pid_t splash = StartSplash("%GG");
  const std::string window = WindowId();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(Screenshot(window));
  // Down is one of the extended keys, and one press must end both title screens that "%GG" asks
  // for.
  PressKey(window, "Down");
  EXPECT_EQ(ExitCodeWithin(splash, 20s), 0);
}

// A resize gives the window a new, blank surface, and the expose that follows asks for the
// picture again.
TEST_F(WindowTest, TheWindowIsDrawnAgainAfterAResizeAndAnExpose) {
  const pid_t splash = StartSplash("%G");
  const std::string window = WindowId();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(Screenshot(window));
  // The resize to 700 x 540 is followed by an unmap and a map, which expose the window. The next
  // screenshot must show the title screen once more.
  ASSERT_TRUE(display.Run("xdotool windowsize --sync " + window + " 700 540"));
  ASSERT_TRUE(display.Run("xdotool windowunmap --sync " + window + " windowmap --sync " + window));
  const std::optional<titlescreen::RgbPicture> picture = Screenshot(window);
  ASSERT_TRUE(picture);
  titlescreen::ExpectTitleScreen(titlescreen::NearestPcColours(*picture));
  PressKey(window, "space");
  EXPECT_EQ(ExitCodeWithin(splash, 20s), 0);
}

// splash on a terminal that also shows pictures, with a desktop: the window comes first, and a
// key typed at the terminal ends it as one in the window does, neither echoed nor left behind
// for the menu.
TEST_F(WindowTest, WithADesktopTheWindowComesFirstAndATerminalKeyEndsIt) {
  ptytest::PtyTerminal terminal(ptytest::KittyAnswers);
  const termios before = terminal.Modes();
  // The terminal answers as kitty, yet the window is expected, and no kitty picture command may
  // reach the terminal.
  const pid_t splash = StartSplashOnTerminal(terminal);
  ASSERT_GT(splash, 0);
  const std::string window = WindowId();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(Screenshot(window));
  EXPECT_EQ(terminal.Output().find("\x1b_G"), std::string::npos) << "no picture in the terminal";
  terminal.Type("i");
  EXPECT_EQ(ExitCodeWithin(splash, 20s), 0);
  // The typed 'i' must not show up in the terminal's output. Once splash exits, the modes must
  // equal the ones saved before it started.
  EXPECT_EQ(terminal.Output().find('i'), std::string::npos) << "the key is not echoed";
  EXPECT_TRUE(ptytest::SameModes(terminal.Modes(), before));
}

// The window back end in this process: what closing the window and a missing desktop do.
class WindowBackEndTest : public WindowTest {
 protected:
  // Saves and removes the three display variables before the in-process SDL tests. TearDown
  // removes any a test set, then restores the saved values.
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
      if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    WindowTest::TearDown();
  }

  std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(WindowBackEndTest, ClosingTheWindowCountsAsAKey) {
  setenv("DISPLAY", display.Name().c_str(), 1);
  auto window = graphics::MakeSdlWindow();
  ASSERT_TRUE(window->Open());
  window->Show(platform::Frame{});
  // A window close event pushed into SDL's queue must come out of ReadKey as keycode::Esc. Release
  // is then called twice, and the test expects the second call to return normally.
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_EQ(SDL_PushEvent(&close), 1);
  EXPECT_EQ(window->ReadKey(), keycode::Esc);
  window->Release();
  window->Release();
}

// With no display, or with ":99999" where no server listens, Open fails. Naming the dummy SDL
// driver lets Open succeed without any real display.
TEST_F(WindowBackEndTest, OpensOnlyOnARealDisplayUnlessADriverIsNamed) {
  EXPECT_FALSE(graphics::MakeSdlWindow()->Open());
  setenv("DISPLAY", ":99999", 1);
  EXPECT_FALSE(graphics::MakeSdlWindow()->Open());
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  auto window = graphics::MakeSdlWindow();
  EXPECT_TRUE(window->Open());
  window->Release();
}

}  // namespace
