#include "platform/terminal_restore.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/endrequest.h"
#include "platform/fdio.h"

namespace terminal_restore {
namespace {

// A crash ends the program at once; an end request waits for a safe moment (see BeginKeyWait).
constexpr std::array<int, 5> CrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::array<int, 4> EndRequests = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr std::array<int, 11> HandledSignals = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,  SIGINT,
                                                SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH};

volatile std::sig_atomic_t armed = 0;
volatile std::sig_atomic_t waitingForKey = 0;
volatile std::sig_atomic_t resumed = 0;
int terminalFd = -1;
termios savedModes{};
termios programModes{};
std::array<char, 512> undoBytes{};
std::size_t undoLength = 0;
std::array<char, 512> leaveBytes{};
std::size_t leaveLength = 0;
std::array<struct sigaction, HandledSignals.size()> previousActions{};
std::array<bool, HandledSignals.size()> handled{};

void GiveBack(bool leaveScreen) {
  fdio::WriteAll(terminalFd, leaveScreen ? std::string_view(leaveBytes.data(), leaveLength)
                                   : std::string_view(undoBytes.data(), undoLength));
  tcsetattr(terminalFd, TCSADRAIN, &savedModes);
}

// Once per Arm: the undo sequence, then the saved modes.
void RestoreNow(bool leaveScreen) {
  if (!armed) return;
  armed = 0;
  GiveBack(leaveScreen);
}

void RestoreAtExit() { RestoreNow(false); }

std::size_t IndexOf(int signal) {
  return static_cast<std::size_t>(std::find(HandledSignals.begin(), HandledSignals.end(), signal) - HandledSignals.begin());
}

// The signal goes on to whoever had it before: the default action, or a sanitizer's report.
// A hang-up on a lent terminal means the lender is gone: nobody else will leave its screen.
[[noreturn]] void EndBy(int signal) {
  RestoreNow(signal == SIGHUP);
  sigaction(signal, &previousActions[IndexOf(signal)], nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  std::_Exit(128 + signal);  // whoever had it before chose to go on: the program ends all the same
}

void OnCrash(int signal) { EndBy(signal); }

void OnEndRequest(int signal) {
  if (waitingForKey) EndBy(signal);
  endrequest::Note(signal);
}

// Stops as any terminal program does: the terminal is given back meanwhile and its modes
// taken again on continuing; the picture is painted anew by the program.
void OnSuspend(int) {
  const int savedErrno = errno;
  if (armed) GiveBack(true);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(SIGTSTP);
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  if (armed) {
    tcsetattr(terminalFd, TCSADRAIN, &programModes);
    resumed = 1;
  }
  errno = savedErrno;
}

// A resize only has to interrupt a wait, so the picture can follow it.
void OnResize(int) {}

void (*HandlerFor(int signal))(int) {
  if (std::find(CrashSignals.begin(), CrashSignals.end(), signal) != CrashSignals.end()) return OnCrash;
  if (std::find(EndRequests.begin(), EndRequests.end(), signal) != EndRequests.end()) return OnEndRequest;
  return signal == SIGTSTP ? OnSuspend : OnResize;
}

void InstallHandlers() {
  for (std::size_t i = 0; i < HandledSignals.size(); ++i) {
    const int signal = HandledSignals[i];
    struct sigaction action {};
    action.sa_handler = HandlerFor(signal);
    sigfillset(&action.sa_mask);
    // No restart: a wait for a key or a pause is interrupted, so the program looks again.
    action.sa_flags = 0;
    sigaction(signal, nullptr, &previousActions[i]);
    // A signal the caller chose to ignore (nohup, a background job) stays ignored.
    handled[i] = previousActions[i].sa_handler != SIG_IGN;
    if (handled[i]) sigaction(signal, &action, nullptr);
  }
}

}  // namespace

void Arm(int fd, const termios& saved, const termios& program) {
  static bool exitHandlerInstalled = false;
  terminalFd = fd;
  savedModes = saved;
  programModes = program;
  endrequest::Clear();
  resumed = 0;
  InstallHandlers();
  if (!exitHandlerInstalled) exitHandlerInstalled = std::atexit(RestoreAtExit) == 0;
  armed = 1;
}

void SetUndoSequence(std::string_view bytes) {
  undoLength = std::min(bytes.size(), undoBytes.size());
  std::copy_n(bytes.begin(), undoLength, undoBytes.begin());
  SetScreenLeavingSequence(bytes);
}

void SetScreenLeavingSequence(std::string_view bytes) {
  leaveLength = std::min(bytes.size(), leaveBytes.size());
  std::copy_n(bytes.begin(), leaveLength, leaveBytes.begin());
}

void BeginKeyWait() {
  waitingForKey = 1;
  if (endrequest::Pending() != 0) EndBy(endrequest::Pending());
}

void EndKeyWait() { waitingForKey = 0; }

bool TakeResumed() {
  if (!resumed) return false;
  resumed = 0;
  return true;
}

void Disarm() {
  armed = 0;
  waitingForKey = 0;
  for (std::size_t i = 0; i < HandledSignals.size(); ++i) {
    if (handled[i]) sigaction(HandledSignals[i], &previousActions[i], nullptr);
    handled[i] = false;
  }
}

}  // namespace terminal_restore
