#include "platform/terminal/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/runtime.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/keymap.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/video.h"

namespace terminal {
namespace {

// How long the rest of a key's sequence may take after its first byte (Esc, say).
constexpr int DefaultEscDelayMilliseconds = 25;
constexpr std::size_t ReadSize = 256;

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

int EscDelay() {
  const char* setting = std::getenv("ESCDELAY");
  if (setting == nullptr || *setting == '\0') return DefaultEscDelayMilliseconds;
  return std::atoi(setting);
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

class Terminal final : public platform::TextScreen {
 public:
  Terminal(std::FILE* input, std::FILE* output) : inputFd_(fileno(input)), outputFd_(fileno(output)) {}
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
  void RequireTerminal() const;
  void LoadTerminalType();
  void FollowTerminalSize();
  bool TooSmall() const { return rows_ < video::Rows || columns_ < video::Columns; }
  frame::Cursor VideoCursor() const;
  void Send(const std::string& bytes) const;
  bool WaitForInput();
  bool ReadInput(int timeoutMilliseconds);

  int inputFd_;
  int outputFd_;
  State state_ = State::Untouched;
  std::optional<frame::Painter> painter_;
  std::optional<keymap::Decoder> decoder_;
  std::string enterSequence_;
  std::string pendingEnter_;  // sent with the next picture
  std::string leaveSequence_;
  std::string leaveKeepingScreen_;  // for lending the terminal to a program started meanwhile
  std::string bell_;
  termios savedModes_{};
  int rows_ = 0;
  int columns_ = 0;
  int escDelay_ = DefaultEscDelayMilliseconds;
};

void Terminal::TakeOver() {
  if (state_ == State::Active) return;
  RequireTerminal();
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

void Terminal::RequireTerminal() const {
  if (isatty(inputFd_) && isatty(outputFd_)) return;
  EndWithMessage("this program needs a terminal");
}

void Terminal::LoadTerminalType() {
  if (!capabilities::Load(outputFd_)) {
    const char* type = std::getenv("TERM");
    EndWithMessage(std::string("cannot use the terminal type '") + (type == nullptr ? "" : type) + "'");
  }
  std::setlocale(LC_CTYPE, "");
  const bool unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const int available = capabilities::Number("colors");
  const palette::Mode mode = palette::Choose(std::getenv("PHONEBOOK_COLOURS"), std::getenv("NO_COLOR"), available);
  painter_.emplace(ControlsOfTerminal(), mode, unicode);
  decoder_.emplace(keymap::SequencesOf(capabilities::String));
  // On a lent terminal the program that lent it keeps the screen: this one neither enters
  // nor leaves the alternate screen, so the shell's screen never shows in between.
  const bool lent = platform::ScreenIsLent();
  enterSequence_ = lent ? JoinedStrings({"smkx", "enacs"}) : JoinedStrings({"smcup", "smkx", "enacs"});
  leaveKeepingScreen_ = JoinedStrings({"sgr0", "cnorm", "rmkx"});
  leaveSequence_ = lent ? leaveKeepingScreen_ : leaveKeepingScreen_ + capabilities::String("rmcup");
  bell_ = capabilities::String("bel");
  escDelay_ = EscDelay();
  terminal_restore::SetUndoSequence(leaveSequence_);
}

void Terminal::Show() {
  TakeOver();
  if (terminal_restore::TakeResumed()) {
    pendingEnter_ = enterSequence_;
    painter_->Forget();
  }
  FollowTerminalSize();
  // Taking the screen and the first picture on it go out together.
  std::string bytes = std::move(pendingEnter_);
  pendingEnter_.clear();
  bytes += TooSmall() ? painter_->EnlargeRequest(columns_, rows_)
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

// One write for the whole update. A suspension waits until it is out, so that the bytes that
// give the terminal back never land inside it.
void Terminal::Send(const std::string& bytes) const {
  if (bytes.empty()) return;
  sigset_t suspend;
  sigset_t before;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigprocmask(SIG_BLOCK, &suspend, &before);
  terminal_restore::WriteAll(outputFd_, bytes);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

int Terminal::ReadKey() {
  for (;;) {
    Show();
    if (const auto key = decoder_->NextKey()) return *key;
    const bool read = WaitForInput();
    // Keys typed while the enlarge request shows would act on a screen nobody sees.
    if (read && TooSmall()) decoder_->DropKeys();
  }
}

// Takes in what the terminal has sent already, without waiting.
bool Terminal::KeyWaiting() {
  if (state_ != State::Active) return false;
  while (!decoder_->HasKey() && ReadInput(0)) {
  }
  return decoder_->HasKey();
}

// Reads what the terminal sends until it makes up whole keys; false when a signal (a resize,
// a continued suspension) came first, so the picture is shown again.
bool Terminal::WaitForInput() {
  terminal_restore::BeginKeyWait();
  bool read = ReadInput(-1);
  while (read && decoder_->Waiting()) {
    if (!ReadInput(escDelay_)) decoder_->Flush();
  }
  terminal_restore::EndKeyWait();
  return read;
}

// Feeds what arrives within the timeout (-1: however long it takes) to the decoder.
bool Terminal::ReadInput(int timeoutMilliseconds) {
  pollfd input{inputFd_, POLLIN, 0};
  const int ready = poll(&input, 1, timeoutMilliseconds);
  if (ready == 0 || (ready < 0 && errno == EINTR)) return false;
  char bytes[ReadSize];
  const ssize_t count = ready > 0 ? ::read(inputFd_, bytes, sizeof bytes) : -1;
  if (count < 0 && errno == EINTR) return false;
  // The terminal has gone away.
  if (count <= 0) runtime::EndProgram(1);
  decoder_->Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
  return true;
}

// Before the program shows a screen the terminal is not ours to ring.
void Terminal::Bell() {
  if (state_ == State::Active) Send(bell_);
}

void Terminal::Retake() {
  TakeOver();
  Show();
}

void Terminal::Release() { GiveBack(leaveSequence_); }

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

std::unique_ptr<platform::TextScreen> MakeTerminal() { return MakeTerminal(stdin, stdout); }

std::unique_ptr<platform::TextScreen> MakeTerminal(std::FILE* input, std::FILE* output) {
  return std::make_unique<Terminal>(input, output);
}

}  // namespace terminal
