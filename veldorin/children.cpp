#include "veldorin/children.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include "platform/fdio.h"
#include "platform/runtime.h"
#include "platform/textscreen.h"
#include "veldorin/status.h"

extern char** environ;

namespace children {
namespace {

namespace fs = std::filesystem;

// Caught rather than ignored, so the program started meanwhile gets the default back.
void LeaveTheStopToTheProgram(int) {}

// While a program runs, Ctrl-C and Ctrl-\ are its own: the menu waits on. A suspension is
// the program's first: the menu stops only once the program has given the terminal back and
// stopped (see WaitFor), so the shell's "Stopped" never lands on the program's screen.
class SignalsWhileWaiting {
 public:
  SignalsWhileWaiting() {
    Set(SIGINT, SIG_IGN, interrupt_);
    Set(SIGQUIT, SIG_IGN, quit_);
    Set(SIGTSTP, LeaveTheStopToTheProgram, suspend_);
  }
  ~SignalsWhileWaiting() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
    sigaction(SIGTSTP, &suspend_, nullptr);
  }
  SignalsWhileWaiting(const SignalsWhileWaiting&) = delete;
  SignalsWhileWaiting& operator=(const SignalsWhileWaiting&) = delete;

 private:
  static void Set(int signal, void (*handler)(int), struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &previous);
  }

  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
  struct sigaction suspend_ {};
};

// The terminal's modes as the menu handed them over, put back whatever the program left
// (one killed outright leaves its own).
class TerminalModes {
 public:
  TerminalModes() {
    if (tcgetattr(STDIN_FILENO, &modes_) == 0) saved_ = true;
  }
  void Restore() const {
    if (saved_) tcsetattr(STDIN_FILENO, TCSADRAIN, &modes_);
  }

 private:
  termios modes_{};
  bool saved_ = false;
};

// The menu's environment, with the setting that keeps the program's last picture standing.
std::vector<std::string> ChildEnvironment() {
  const std::string keepScreen = std::string(platform::KeepScreenVariable) + "=";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with(keepScreen)) environment.emplace_back(*entry);
  }
  environment.push_back(keepScreen + "1");
  return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the new process, before the program replaces it: the program ends with the menu (the
// kernel hangs it up should the menu be killed, and it gives the terminal back instead of
// reading it beside the shell), and the signals the menu ignores while waiting come back to
// their default. Only calls that are safe after fork; a failed start reports its error.
[[noreturn]] void BecomeProgram(const char* path, char** arguments, char** environment, pid_t menu, int reportFd) {
  prctl(PR_SET_PDEATHSIG, SIGHUP);
  if (getppid() != menu) _exit(127);  // the menu went before the request could be made
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGINT, &standard, nullptr);
  sigaction(SIGQUIT, &standard, nullptr);
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  sigprocmask(SIG_SETMASK, &noneBlocked, nullptr);
  execve(path, arguments, environment);
  const int error = errno;
  [[maybe_unused]] const ssize_t written = write(reportFd, &error, sizeof error);
  _exit(127);
}

// The error of a start that failed, read from the new process's report; 0 once the program
// runs (the report's end closes on exec).
int StartError(int reportFd) {
  int error = 0;
  const ssize_t count = fdio::ReadUpTo(reportFd, reinterpret_cast<char*>(&error), sizeof error);
  return count == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// The menu stops as the shell's job, after its program; both go on together with fg.
void StopAfterTheProgram() {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction waiting {};
  sigaction(SIGTSTP, &stop, &waiting);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &waiting, nullptr);
}

Outcome WaitFor(pid_t pid) {
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, WUNTRACED) < 0) {
      if (errno != EINTR) return {Outcome::Kind::NotStarted, errno};
      continue;
    }
    if (!WIFSTOPPED(status)) break;
    StopAfterTheProgram();
  }
  if (WIFSIGNALED(status)) return {Outcome::Kind::Signalled, WTERMSIG(status)};
  return {Outcome::Kind::Exited, WEXITSTATUS(status)};
}

Outcome SpawnAndWait(const fs::path& program, std::string_view launchSwitch) {
  std::vector<std::string> arguments = {program.filename().string(), std::string(launchSwitch)};
  std::vector<std::string> environment = ChildEnvironment();
  std::vector<char*> argumentPointers = Pointers(arguments);
  std::vector<char*> environmentPointers = Pointers(environment);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return {Outcome::Kind::NotStarted, errno};
  const pid_t menu = getpid();
  const pid_t pid = fork();
  if (pid == 0) BecomeProgram(program.c_str(), argumentPointers.data(), environmentPointers.data(), menu, report[1]);
  const int forkError = errno;
  close(report[1]);
  const int startError = pid < 0 ? forkError : StartError(report[0]);
  close(report[0]);
  if (pid < 0) return {Outcome::Kind::NotStarted, startError};
  const Outcome outcome = WaitFor(pid);
  if (startError != 0) return {Outcome::Kind::NotStarted, startError};
  return outcome;
}

std::string RunTimeMeaning(int number) {
  switch (number) {
    case runtime::FileNotFound: return "a file it needs was not found.";
    case runtime::PathNotFound: return "a folder it needs was not found.";
    case runtime::TooManyOpenFiles: return "too many files were open.";
    case runtime::AccessDenied: return "a file or the folder may not be read or written.";
    case runtime::ReadFailed: return "a file could not be read, or is too short.";
    case runtime::WriteFailed: return "a file could not be written: is the disk full?";
    case runtime::FileNotOpen: return "it used a file that was not open.";
    default: return "";
  }
}

std::string SignalMeaning(int signal) {
  switch (signal) {
    case SIGINT: return "it was interrupted (Ctrl-C).";
    case SIGQUIT: return "it was told to quit (Ctrl-\\).";
    case SIGTERM: return "it was told to end.";
    case SIGHUP: return "the terminal went away.";
    case SIGKILL: return "it was killed.";
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT: return "it crashed.";
    default: return "";
  }
}

// The first line alone ends with a full stop when there is no meaning to follow it.
std::vector<std::string> Lines(const std::string& what, const std::string& meaning) {
  if (meaning.empty()) return {what + "."};
  return {what + ":", meaning};
}

std::string SignalName(int signal) {
  const char* abbreviation = sigabbrev_np(signal);
  return abbreviation == nullptr ? "signal " + std::to_string(signal) : std::string("SIG") + abbreviation;
}

}  // namespace

Outcome Run(const fs::path& program, std::string_view launchSwitch) {
  platform::TextScreen& screen = platform::Screen::Get();
  screen.Show();
  screen.Lend();
  const TerminalModes modes;
  Outcome outcome{};
  {
    const SignalsWhileWaiting signals;
    outcome = SpawnAndWait(program, launchSwitch);
  }
  modes.Restore();
  // Keys typed meanwhile were meant for the program (or typed over a title window): none
  // may run a menu item.
  tcflush(STDIN_FILENO, TCIFLUSH);
  screen.Retake();
  return outcome;
}

std::vector<std::string> Explain(std::string_view title, const Outcome& outcome, std::string_view exitOneMeaning) {
  const std::string name(title);
  switch (outcome.kind) {
    case Outcome::Kind::NotStarted:
      return Lines(name + " could not be started", status::ErrorText(outcome.value) + ".");
    case Outcome::Kind::Signalled:
      return Lines(name + " was stopped by " + SignalName(outcome.value), SignalMeaning(outcome.value));
    case Outcome::Kind::Exited: break;
  }
  if (outcome.value == 0) return {};
  if (outcome.value == 1) return Lines(name + " ended with exit code 1", std::string(exitOneMeaning));
  const std::string meaning = RunTimeMeaning(outcome.value);
  if (meaning.empty()) return Lines(name + " ended with exit code " + std::to_string(outcome.value), "");
  return Lines(name + " stopped with run-time error " + std::to_string(outcome.value), meaning);
}

}  // namespace children
