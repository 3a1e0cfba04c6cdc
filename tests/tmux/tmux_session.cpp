/*
 * Runs a private tmux server through its command-line client, so tests can start a program in a
 * pane, send it keys and read back the screen, cursor, flags and exit state. Each TmuxSession owns
 * a scratch directory that holds the server's socket and the files the wrapping shell writes: the
 * program's pid, the stty modes before and after, and the exit code. Every request spawns one tmux
 * client through Run, which throws if that client fails. Waits poll the screen or the scratch
 * files every PollInterval until a deadline, and captured rows with SGR sequences are parsed into
 * Cells whose style carries across rows.
 */
#include "tests/tmux/tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/utf8.h"

// Lets ClientEnvironment pass the tests' environment on to posix_spawnp.
extern char** environ;

namespace tmux {
namespace {

constexpr auto PollInterval = 20ms;
constexpr const char* SessionName = "main";

// Single quotes stop all expansion in sh, and each embedded quote becomes '\'' (close, escaped
// quote, reopen), so it's turns into 'it'\''s'.
std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char ch : text) {
    if (ch == '\'') {
      quoted += "'\\''";
    } else {
      quoted += ch;
    }
  }
  return quoted + "'";
}

// The environment of the tmux client and server: a tmux of the tests' own surroundings
// must not be mistaken for the private one.
std::vector<char*> ClientEnvironment() {
  // The entries point into environ itself, and the trailing null that posix_spawnp needs is pushed
  // last.
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "TMUX=", 5) != 0) environment.push_back(*entry);
  }
  environment.push_back(nullptr);
  return environment;
}

// Reads until end of file or an error; end of file only comes once every write end of the pipe is
// closed.
std::string ReadAll(int fd) {
  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) break;
    output.append(buffer, static_cast<std::size_t>(count));
  }
  return output;
}

// Runs a program to its end and returns its standard output; throws when it fails.
std::string Run(const std::vector<std::string>& arguments) {
  int output[2];
  // Close-on-exec, so the tmux server that the client starts keeps no end of the pipe open.
  if (pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  // Standard input is /dev/null, so the client never waits on the test's own input.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> environment = ClientEnvironment();
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before reading, or ReadAll would never see end of file.
  close(output[1]);
  std::string text = failed == 0 ? ReadAll(output[0]) : std::string();
  close(output[0]);
  int status = 0;
  // A spawn failure short-circuits before waitpid, and a client killed by a signal or exiting
  // nonzero also throws, naming its arguments.
  if (failed != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string line;
    for (const std::string& argument : arguments) line += " " + argument;
    throw std::runtime_error("command failed:" + line);
  }
  return text;
}

// Splits on newlines and drops the empty piece after a final one: "a\nb\n" gives {"a", "b"}.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The parameters of one SGR sequence's body ("1;38;5;231;48;2;0;0;170"), extended colours
// kept whole: {"1", "38;5;231", "48;2;0;0;170"}.
std::vector<std::string> SgrParameters(const std::string& body) {
  std::istringstream numbers(body);
  std::vector<std::string> fields;
  for (std::string field; std::getline(numbers, field, ';');) fields.push_back(field);
  std::vector<std::string> parameters;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string parameter = fields[i];
    if ((fields[i] == "38" || fields[i] == "48") && i + 1 < fields.size()) {
      // After 38 or 48, a 2 brings four more fields (2;r;g;b) and anything else two (5;n); the
      // loop stops early if the fields run out.
      const std::size_t more = fields[i + 1] == "2" ? 4 : 2;
      for (std::size_t j = 1; j <= more && i + 1 < fields.size(); ++j) parameter += ";" + fields[++i];
    }
    parameters.push_back(parameter);
  }
  return parameters;
}

// Combined parameters are rejected, so "38;5;231", whose atoi is 38, is not taken for a basic
// colour; Apply catches it by its "38;" prefix instead.
bool InRange(const std::string& parameter, int first, int last) {
  const int number = std::atoi(parameter.c_str());
  return number >= first && number <= last && parameter.find(';') == std::string::npos;
}

void Apply(const std::string& parameter, Cell& style) {
  struct Switch {
    const char* on;
    const char* off;
    bool Cell::*flag;
  };
  const Switch switches[] = {
      {"1", "22", &Cell::bold},      {"2", "22", &Cell::dim},       {"5", "25", &Cell::blink},
      {"4", "24", &Cell::underline}, {"7", "27", &Cell::reverse}};
  // An empty parameter, as in a bare "\x1b[m", resets like 0.
  if (parameter.empty() || parameter == "0") style = {};
  for (const Switch& change : switches) {
    if (parameter == change.on) style.*change.flag = true;
    if (parameter == change.off) style.*change.flag = false;
  }
  // Colours are kept as the parameter text, e.g. "31" or "38;5;231"; 39 and 49 are stored the same
  // way rather than clearing the field.
  if (parameter.starts_with("38;") || InRange(parameter, 30, 39) || InRange(parameter, 90, 97)) {
    style.foreground = parameter;
  }
  if (parameter.starts_with("48;") || InRange(parameter, 40, 49) || InRange(parameter, 100, 107)) {
    style.background = parameter;
  }
}

// tmux carries the style over from one row to the next.
std::vector<std::vector<Cell>> CellsOf(const std::vector<std::string>& rows) {
  Cell style;
  std::vector<std::vector<Cell>> cells;
  for (const std::string& row : rows) {
    std::vector<Cell>& line = cells.emplace_back();
    for (std::size_t at = 0; at < row.size(); ++at) {
      if (row.compare(at, 2, "\x1b[") == 0) {
        // The body runs from after "\x1b[" up to the next 'm', and setting at to end lets the
        // loop's increment step past that 'm'.
        const std::size_t end = row.find('m', at);
        for (const std::string& parameter : SgrParameters(row.substr(at + 2, end - at - 2))) Apply(parameter, style);
        at = end;
      } else if (utf8::IsContinuationByte(row[at]) && !line.empty()) {
        line.back().character += row[at];
      } else if (static_cast<unsigned char>(row[at]) >= 0x20) {
        line.push_back(style);
        line.back().character = row[at];
      }
    }
  }
  return cells;
}

// The pid and an atomic counter keep scratch directories apart across threads and test processes.
std::string UniqueName() {
  static std::atomic<int> counter{0};
  return "phonebook-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

void PrintTo(const Cell& cell, std::ostream* out) {
  *out << "'" << cell.character << "' " << cell.foreground << "/" << cell.background << (cell.bold ? " bold" : "")
       << (cell.dim ? " dim" : "") << (cell.blink ? " blink" : "") << (cell.underline ? " underline" : "") << (cell.reverse ? " reverse" : "");
}

// A missing file reads as an empty string, which callers treat as not written yet.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ";" separated commands run in one client call; escape-time 10 shortens tmux's wait after Esc
// before passing it on.
TmuxSession::TmuxSession(const std::string& command, SessionOptions options)
    : scratch_(std::filesystem::temp_directory_path() / UniqueName()) {
  std::filesystem::create_directories(scratch_);
  // The options come first, so they hold from the command's first moment on.
  Tmux({"start-server", ";", "set-option", "-g", "escape-time", "10", ";", "new-session", "-d", "-s", SessionName, "-x", std::to_string(options.columns), "-y",
        std::to_string(options.rows), WrappedCommand(command, options)});
}

// Destructors must not throw, so a failed kill-server is swallowed and remove_all reports errors
// into ignored.
TmuxSession::~TmuxSession() {
  try {
    Tmux({"kill-server"});
  } catch (const std::exception&) {
    // The server is gone already.
  }
  std::error_code ignored;
  std::filesystem::remove_all(scratch_, ignored);
}

std::string TmuxSession::WrappedCommand(const std::string& command, const SessionOptions& options) const {
  const auto file = [&](const char* name) { return ShellQuote((scratch_ / name).string()); };
  // The inner shell later execs the command, so the pid it writes is the program's own.
  std::string inner = "echo $$ > " + file("pid") + ";";
  for (const auto& [name, value] : options.environment) {
    // An empty value unsets the variable instead of exporting an empty one.
    inner += value.empty() ? " unset " + name + ";" : " export " + name + "=" + ShellQuote(value) + ";";
  }
  // The directory defaults to the scratch directory, so relative redirections such as "2> error"
  // land where ReadScratchFile finds them.
  const std::filesystem::path& directory = options.directory.empty() ? scratch_ : options.directory;
  inner += " cd " + ShellQuote(directory.string()) + " &&";
  inner += " exec " + command;
  // The shell stays after the command, so the screen it leaves can be read; a dead pane's
  // notice would scroll it. Like a shell at a prompt it outlives the interrupt and quit keys
  // (a trap, not an ignored signal, so the command gets them as usual).
  return "trap : INT QUIT; stty -g > " + file("modes-before") + "; sh -c " + ShellQuote(inner) + "; status=$?; stty -g > " +
         file("modes-after") + "; echo $status > " + file("exit-code") + "; exec sleep infinity";
}

std::string TmuxSession::Tmux(const std::vector<std::string>& arguments) const {
  // The server's socket lives in the scratch directory, so it goes with it.
  std::vector<std::string> full = {"tmux", "-S", (scratch_ / "tmux-socket").string(), "-f", "/dev/null"};
  full.insert(full.end(), arguments.begin(), arguments.end());
  return Run(full);
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments = {"send-keys", "-t", SessionName};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

void TmuxSession::SendText(std::string_view text) const {
  // -l sends the text literally, so words like Enter are not read as key names.
  Tmux({"send-keys", "-t", SessionName, "-l", std::string(text)});
}

void TmuxSession::SendBytes(std::string_view bytes) const {
  std::vector<std::string> arguments = {"send-keys", "-t", SessionName, "-H"};
  // -H sends each byte raw from two hex digits, e.g. "\x03" becomes "03"; hex holds those two
  // digits and the terminator.
  for (unsigned char byte : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    arguments.emplace_back(hex);
  }
  Tmux(arguments);
}

void TmuxSession::Resize(int columns, int rows) const {
  Tmux({"resize-window", "-t", SessionName, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxSession::RecordOutput(const std::filesystem::path& file) const {
  // -O pipes only what the pane prints, appended to the file.
  Tmux({"pipe-pane", "-O", "-t", SessionName, "cat >> " + ShellQuote(file.string())});
}

std::vector<std::string> TmuxSession::Screen() const { return Lines(Tmux({"capture-pane", "-p", "-t", SessionName})); }

std::string TmuxSession::Row(int y) const {
  const std::vector<std::string> rows = Screen();
  // Rows count from 1; any row outside the screen reads as empty.
  return y >= 1 && y <= static_cast<int>(rows.size()) ? rows[y - 1] : std::string();
}

std::vector<std::string> TmuxSession::ScreenWithAttributes() const {
  // -e keeps the escape sequences that CellsOf parses.
  return Lines(Tmux({"capture-pane", "-p", "-e", "-t", SessionName}));
}

std::vector<std::vector<Cell>> TmuxSession::Cells() const { return CellsOf(ScreenWithAttributes()); }

std::string TmuxSession::Format(std::string_view format) const {
  std::string value = Tmux({"display-message", "-p", "-t", SessionName, std::string(format)});
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

bool TmuxSession::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tried before each deadline check, so it runs at least once even with a zero
  // timeout.
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(PollInterval);
  }
}

bool TmuxSession::WaitForText(std::string_view text, std::chrono::milliseconds timeout) const {
  return WaitUntil(
      [&] {
        for (const std::string& row : Screen()) {
          if (row.find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeout);
}

bool TmuxSession::WaitForExit(std::chrono::milliseconds timeout) const {
  return WaitUntil([&] { return ExitCode().has_value(); }, timeout);
}

pid_t TmuxSession::ProgramPid() const {
  // The shell's echo ends with a newline, so waiting for it avoids parsing a half-written pid; -1
  // means it never appeared.
  if (!WaitUntil([&] { return ReadScratchFile("pid").ends_with('\n'); })) return -1;
  return static_cast<pid_t>(std::stol(ReadScratchFile("pid")));
}

std::optional<int> TmuxSession::ExitCode() const {
  const std::string code = ReadScratchFile("exit-code");
  // A missing or partly written file has no trailing newline yet, so the program counts as still
  // running.
  if (!code.ends_with('\n')) return std::nullopt;
  return std::stoi(code);
}

bool TmuxSession::TerminalModesRestored() const {
  const std::string before = ReadScratchFile("modes-before");
  // An empty before-file, from a failed or not-yet-run stty, counts as not restored rather than
  // matching an empty after-file.
  return !before.empty() && before == ReadScratchFile("modes-after");
}

std::string TmuxSession::ReadScratchFile(const std::string& name) const { return ReadFile(scratch_ / name); }

}  // namespace tmux
