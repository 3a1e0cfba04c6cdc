#include "platform/terminal/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fdio.h"
#include "platform/idlework.h"
#include "platform/keycodes.h"
#include "platform/runtime.h"
#include "platform/terminfo/capabilities.h"
#include "platform/terminal/frame.h"
#include "platform/keymap.h"
#include "platform/terminal/palette.h"
#include "platform/terminal_restore.h"
#include "platform/video.h"

namespace terminal {
namespace {

constexpr std::size_t ReadSize = 256;

// What a wait for input ended with.
enum class Arrival { Bytes, Quiet, Signal };

std::string JoinedStrings(std::initializer_list<const char*> names) {
  std::string bytes;
  for (const char* name : names) bytes += capabilities::String(name);
  return bytes;
}

frame::Controls ControlsOfTerminal() {
  frame::Controls controls;
  controls.clear = capabilities::String("clear");
  controls.clearToEnd = capabilities::String("el");
  controls.eraseChars = capabilities::String("ech");
  controls.reset = capabilities::String("sgr0");
  controls.bold = capabilities::String("bold");
  controls.dim = capabilities::String("dim");
  controls.blink = capabilities::String("blink");
  controls.underline = capabilities::String("smul");
  controls.reverse = capabilities::String("rev");
  controls.enterLines = capabilities::String("smacs");
  controls.exitLines = capabilities::String("rmacs");
  controls.lineChars = capabilities::String("acsc");
  controls.showCursor = capabilities::String("cnorm");
  controls.hideCursor = capabilities::String("civis");
  controls.moveTo = capabilities::String("cup");
  controls.toColumn = capabilities::String("hpa");
  controls.foreground = capabilities::String("setaf");
  controls.background = capabilities::String("setab");
  controls.deleteLines = capabilities::String("dl");
  controls.insertLines = capabilities::String("il");
  controls.backColourErase = capabilities::Flag("bce");
  controls.lastCellScrolls = capabilities::Flag("am") && !capabilities::Flag("xenl");
  controls.fill = capabilities::WithParameters;
  return controls;
}

// Raw input, so every key reaches the program, but with the signal keys (interrupt, quit,
// suspend) doing what they do in any terminal program; output as it was.
termios ProgramModes(termios modes) {
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  modes.c_lflag |= ISIG;
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

[[noreturn]] void EndWithMessage(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
  std::fflush(stderr);
  runtime::EndProgram(1);
}

void RequireTerminal(int inputFd, int outputFd) {
  if (isatty(inputFd) && isatty(outputFd)) return;
  EndWithMessage("this program needs a terminal");
}

void LoadCapabilities(int outputFd) {
  if (capabilities::Load(outputFd)) return;
  const char* type = std::getenv("TERM");
  EndWithMessage(std::string("cannot use the terminal type '") + (type == nullptr ? "" : type) + "'");
}

class Terminal final : public platform::TextScreen {
 public:
  Terminal(std::FILE* input, std::FILE* output, char quitLetter)
      : inputFd_(fileno(input)), outputFd_(fileno(output)), quitLetter_(quitLetter) {}
  ~Terminal() override { Release(); }

  void Show() override;
  int ReadKey() override;
  bool KeyWaiting() override;
  void Bell() override;
  void Release() override;
  void Retake() override;
  void Lend() override;

 private:
  enum class State { Untouched, Active, Released };

  void TakeOver();
  void GiveBack(const std::string& leave);
  void LoadTerminalType();
  void FollowTerminalSize();
  bool TooSmall() const { return rows_ < video::Rows || columns_ < video::Columns; }
  frame::Cursor VideoCursor() const;
  void Send(const std::string& bytes) const;
  int ReadKeyHoldingSignals();
  bool WaitForInput();
  Arrival Await(int timeoutMilliseconds);
  bool ReadInput(int timeoutMilliseconds) { return Await(timeoutMilliseconds) == Arrival::Bytes; }
  void LeaveOrDropKeys();
  std::string GrowRequest();
  std::string WayOut() const;

  int inputFd_;
  int outputFd_;
  char quitLetter_;     // leaves, as Esc does, while the first screen waits for a larger terminal
  bool typed_ = false;  // a key has reached the program
  const sigset_t* waitMask_ = nullptr;  // the signals let in while waiting for a key
  State state_ = State::Untouched;
  std::optional<frame::Painter> painter_;
  std::optional<keymap::Decoder> decoder_;
  std::string enterSequence_;
  std::string wholeEnter_;  // the screen taken from the shell's, after a suspension say
  std::string pendingEnter_;  // sent with the next picture
  std::string leaveSequence_;
  std::string leaveKeepingScreen_;  // for lending the terminal to a program started meanwhile
  std::string bell_;
  termios savedModes_{};
  int rows_ = 0;
  int columns_ = 0;
  int escDelay_ = keymap::EscDelayOf(nullptr);
  bool alternateScreen_ = true;
  bool canAskToGrow_ = false;
};

void Terminal::TakeOver() {
  if (state_ == State::Active) return;
  RequireTerminal(inputFd_, outputFd_);
  std::fflush(stdout);  // what the program wrote before stays before the screen
  if (tcgetattr(outputFd_, &savedModes_) != 0) EndWithMessage("cannot read the terminal's modes");
  if (state_ == State::Untouched) LoadTerminalType();
  const termios program = ProgramModes(savedModes_);
  terminal_restore::Arm(outputFd_, savedModes_, program);
  tcsetattr(outputFd_, TCSADRAIN, &program);
  pendingEnter_ = enterSequence_;
  painter_->Forget();
  state_ = State::Active;
}

void Terminal::LoadTerminalType() {
  LoadCapabilities(outputFd_);
  std::setlocale(LC_CTYPE, "");
  const bool unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const int available = capabilities::Number("colors");
  const palette::Mode mode = palette::Choose(std::getenv("PHONEBOOK_COLOURS"), std::getenv("NO_COLOR"), available);
  painter_.emplace(ControlsOfTerminal(), mode, unicode);
  decoder_.emplace(keymap::SequencesOf(capabilities::String));
  // On a lent terminal the program that lent it keeps the screen: this one neither enters
  // nor leaves the alternate screen, so the shell's screen never shows in between.
  const bool lent = platform::ScreenIsLent();
  const std::string enterKeys = JoinedStrings({"smkx", "enacs"});
  wholeEnter_ = capabilities::String("smcup") + enterKeys;
  enterSequence_ = lent ? enterKeys : wholeEnter_;
  leaveKeepingScreen_ = JoinedStrings({"sgr0", "cnorm", "rmkx"});
  // Without an alternate screen (the Linux console, vt100) the picture would stay under the
  // shell's prompt: the screen is cleared instead, the cursor at the start of its top line.
  alternateScreen_ = !capabilities::String("smcup").empty();
  const std::string wholeLeave =
      leaveKeepingScreen_ + capabilities::String(alternateScreen_ ? "rmcup" : "clear");
  leaveSequence_ = lent ? leaveKeepingScreen_ : wholeLeave;
  const char* type = std::getenv("TERM");
  canAskToGrow_ = type != nullptr && std::string_view(type).starts_with("xterm");
  bell_ = capabilities::String("bel");
  escDelay_ = keymap::EscDelayOf(std::getenv("ESCDELAY"));
  terminal_restore::SetUndoSequence(leaveSequence_);
  // A suspension stops the lender too, so the shell takes the whole screen meanwhile.
  terminal_restore::SetScreenLeavingSequence(wholeLeave);
}

void Terminal::Show() {
  TakeOver();
  if (terminal_restore::TakeResumed()) {
    pendingEnter_ = wholeEnter_;
    painter_->Forget();
  }
  FollowTerminalSize();
  // Taking the screen and the first picture on it go out together.
  std::string bytes = std::move(pendingEnter_);
  pendingEnter_.clear();
  if (TooSmall() && canAskToGrow_) bytes += GrowRequest();
  bytes += TooSmall() ? painter_->EnlargeRequest(columns_, rows_, WayOut())
                      : painter_->Update(video::Bytes(), video::BlinkEnabled(), VideoCursor(), columns_, rows_);
  Send(bytes);
}

void Terminal::FollowTerminalSize() {
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else if (rows_ == 0) {
    rows_ = video::Rows;
    columns_ = video::Columns;
  }
}

frame::Cursor Terminal::VideoCursor() const {
  const int x = video::CursorColumn();
  const int y = video::CursorRow();
  const bool onScreen = x >= 1 && x <= video::Columns && y >= 1 && y <= video::Rows;
  return {video::CursorVisible() && onScreen, x, y};
}

// xterm and the terminals that follow it change their size on request (a window operation);
// asked once, as a window that cannot grow (a tiled one, say) stays as it is.
std::string Terminal::GrowRequest() {
  canAskToGrow_ = false;
  return "\x1b[8;" + std::to_string(std::max(rows_, video::Rows)) + ";" + std::to_string(std::max(columns_, video::Columns)) + "t";
}

// One write for the whole update. A suspension waits until it is out, so that the bytes that
// give the terminal back never land inside it.
void Terminal::Send(const std::string& bytes) const {
  if (bytes.empty()) return;
  sigset_t suspend;
  sigset_t before;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigprocmask(SIG_BLOCK, &suspend, &before);
  fdio::WriteAll(outputFd_, bytes);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// A resize or a suspension is held back from the picture's drawing and the idle work to the
// wait for a key, and let in only during the wait, so it always interrupts the wait: one that
// came outside it would otherwise be lost, and the picture stay at the old size, or the
// shell's screen stand after fg, until the next key.
int Terminal::ReadKey() {
  sigset_t held;
  sigset_t before;
  sigemptyset(&held);
  sigaddset(&held, SIGWINCH);
  sigaddset(&held, SIGTSTP);
  sigprocmask(SIG_BLOCK, &held, &before);
  waitMask_ = &before;
  const int key = ReadKeyHoldingSignals();
  waitMask_ = nullptr;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return key;
}

int Terminal::ReadKeyHoldingSignals() {
  for (;;) {
    Show();
    if (const auto key = decoder_->NextKey()) {
      typed_ = true;
      return *key;
    }
    const bool read = WaitForInput();
    if (read && TooSmall()) LeaveOrDropKeys();
  }
}

// Keys typed while the enlarge request shows would act on a screen nobody sees. Before the
// first key, though, nothing is lost by leaving: Esc (or the quit letter) ends the program.
void Terminal::LeaveOrDropKeys() {
  while (const auto key = decoder_->NextKey()) {
    const bool quit = *key == keycode::Esc || (quitLetter_ != 0 && (*key == quitLetter_ || *key == std::toupper(quitLetter_)));
    if (!typed_ && quit) runtime::EndProgram(0);
  }
}

// In the middle of work only the interrupt key leaves, as in any terminal program.
std::string Terminal::WayOut() const {
  if (typed_) return "Ctrl-C leaves";
  return quitLetter_ == 0 ? "Esc leaves" : std::string("Esc or ") + quitLetter_ + " leaves";
}

// Takes in what the terminal has sent already, without waiting.
bool Terminal::KeyWaiting() {
  if (state_ != State::Active) return false;
  while (!decoder_->HasKey() && ReadInput(0)) {
  }
  return decoder_->HasKey();
}

// Reads what the terminal sends until it makes up whole keys; false when a signal (a resize,
// a continued suspension) came first, so the picture is shown again. Each quiet moment gives
// the idle work its turn, outside the key wait: an end request that comes meanwhile waits
// until the work is done.
bool Terminal::WaitForInput() {
  for (;;) {
    terminal_restore::BeginKeyWait();
    // A key begun in what KeyWaiting took in (a lone Esc, say) is finished here, not held
    // until the next byte comes.
    const Arrival arrival =
        decoder_->Waiting() ? Arrival::Bytes : Await(idlework::Given() ? idlework::QuietMilliseconds : -1);
    while (arrival == Arrival::Bytes && decoder_->Waiting()) {
      if (!ReadInput(escDelay_)) decoder_->Flush();
    }
    terminal_restore::EndKeyWait();
    if (arrival != Arrival::Quiet) return arrival == Arrival::Bytes;
    idlework::Run();
  }
}

// Feeds what arrives within the timeout (-1: however long it takes) to the decoder.
Arrival Terminal::Await(int timeoutMilliseconds) {
  pollfd input{inputFd_, POLLIN, 0};
  const timespec timeout{timeoutMilliseconds / 1000, static_cast<long>(timeoutMilliseconds % 1000) * 1000000};
  const int ready = ppoll(&input, 1, timeoutMilliseconds < 0 ? nullptr : &timeout, waitMask_);
  if (ready == 0) return Arrival::Quiet;
  if (ready < 0 && errno == EINTR) return Arrival::Signal;
  char bytes[ReadSize];
  const ssize_t count = ready > 0 ? ::read(inputFd_, bytes, sizeof bytes) : -1;
  if (count < 0 && errno == EINTR) return Arrival::Signal;
  // The terminal has gone away.
  if (count <= 0) runtime::EndProgram(1);
  decoder_->Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
  return Arrival::Bytes;
}

// Before the program shows a screen the terminal is not ours to ring.
void Terminal::Bell() {
  if (state_ == State::Active) Send(bell_);
}

void Terminal::Retake() {
  TakeOver();
  Show();
}

// Where the screen is cleared on the way out, the last picture shows first (the paged list
// clears it in its own colours, as on the PC).
void Terminal::Release() {
  if (state_ == State::Active && !alternateScreen_ && !platform::ScreenIsLent()) Show();
  GiveBack(leaveSequence_);
}

// The program started meanwhile paints over the picture; Retake paints it anew.
void Terminal::Lend() { GiveBack(leaveKeepingScreen_); }

void Terminal::GiveBack(const std::string& leave) {
  if (state_ != State::Active) return;
  Send(leave);
  tcsetattr(outputFd_, TCSADRAIN, &savedModes_);
  terminal_restore::Disarm();
  state_ = State::Released;
}

}  // namespace

void RequireUsableTerminal() {
  RequireTerminal(STDIN_FILENO, STDOUT_FILENO);
  LoadCapabilities(STDOUT_FILENO);
}

std::unique_ptr<platform::TextScreen> MakeTerminal(char quitLetter) { return MakeTerminal(stdin, stdout, quitLetter); }

std::unique_ptr<platform::TextScreen> MakeTerminal(std::FILE* input, std::FILE* output, char quitLetter) {
  return std::make_unique<Terminal>(input, output, quitLetter);
}

}  // namespace terminal
