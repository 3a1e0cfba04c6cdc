// A program running in a terminal of its own: a private tmux server with one detached
// session, whose screen, cursor and modes the tests read and to which they send keys.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tmux {

using namespace std::chrono_literals;

// Long enough for a sanitized build on a busy machine; a wait that runs out fails the test.
constexpr std::chrono::milliseconds DefaultWait = 10s;

struct SessionOptions {
  int columns = 80;
  int rows = 25;
  // Where the command starts; empty for the session's scratch directory.
  std::filesystem::path directory;
  // Set for the command; an empty value unsets the variable, so nothing leaks in from the
  // environment the tests run in.
  std::map<std::string, std::string> environment = {
      {"TERM", "tmux-256color"}, {"LC_ALL", "C.UTF-8"}, {"NO_COLOR", ""}, {"PHONEBOOK_COLOURS", ""}, {"ESCDELAY", ""}};
};

// A screen cell as tmux shows it: its character, and the colours and attributes in force,
// the colours as SGR parameters ("39" the default, "34", "97", "38;5;19", "38;2;0;0;170").
struct Cell {
  std::string character = " ";
  std::string foreground = "39";
  std::string background = "49";
  bool bold = false;
  bool dim = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;

  bool operator==(const Cell&) const = default;
};

void PrintTo(const Cell& cell, std::ostream* out);

class TmuxSession {
 public:
  // `command` is one shell command (redirections allowed); it replaces the shell that starts
  // it, so its process id is known. The terminal modes are recorded before it starts and
  // after it ends, and its exit code is kept.
  explicit TmuxSession(const std::string& command, SessionOptions options = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name ("F1", "Up", "C-y", "M-p", "Escape", "a"), sent together.
  void SendKeys(const std::vector<std::string>& keys) const;
  // Text typed as it is.
  void SendText(std::string_view text) const;
  // Raw bytes, as a terminal of another kind would send them.
  void SendBytes(std::string_view bytes) const;
  void Resize(int columns, int rows) const;
  // From now on, everything the command writes to the terminal is added to the file too.
  void RecordOutput(const std::filesystem::path& file) const;

  // The screen rows as text (trailing blanks cut), top row first.
  std::vector<std::string> Screen() const;
  // Row y (1-based) of the screen.
  std::string Row(int y) const;
  // The screen rows with the escape sequences that set colours and attributes.
  std::vector<std::string> ScreenWithAttributes() const;
  // Every cell of the screen, row by row; a row ends after its last cell that is not blank.
  std::vector<std::vector<Cell>> Cells() const;
  // A tmux format about the pane, such as "#{cursor_x}" or "#{alternate_on}".
  std::string Format(std::string_view format) const;

  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = DefaultWait) const;
  bool WaitForText(std::string_view text, std::chrono::milliseconds timeout = DefaultWait) const;
  bool WaitForExit(std::chrono::milliseconds timeout = DefaultWait) const;

  // The command's process id (waits until it has started); -1 if it never did.
  pid_t ProgramPid() const;
  // The exit code once the command has ended (128 + signal when a signal ended it).
  std::optional<int> ExitCode() const;
  // Whether the terminal modes after the command are those from before it.
  bool TerminalModesRestored() const;
  // A scratch directory of the session, removed with it.
  const std::filesystem::path& ScratchDirectory() const { return scratch_; }

 private:
  std::string Tmux(const std::vector<std::string>& arguments) const;
  std::string WrappedCommand(const std::string& command, const SessionOptions& options) const;
  std::string ReadScratchFile(const std::string& name) const;

  std::filesystem::path scratch_;
};

// The text of a file, or empty when there is none.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace tmux
