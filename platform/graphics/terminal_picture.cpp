#include "platform/graphics/terminal_picture.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/picture_codes.h"
#include "platform/graphics/terminal_input.h"
#include "platform/fdio.h"
#include "platform/runtime.h"
#include "platform/terminfo/capabilities.h"
#include "platform/keymap.h"
#include "platform/terminal_restore.h"
#include "platform/textscreen.h"

namespace graphics {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int ImageId = 7301;

// The alternate screen keeps the user's own screen as it was; the cursor hides behind the
// picture.
constexpr std::string_view EnterGraphics = "\x1b[?1049h\x1b[?25l\x1b[2J";
constexpr std::string_view LeaveGraphics = "\x1b[2J\x1b[?25h\x1b[?1049l";
constexpr std::string_view LeaveLentGraphics = "\x1b[2J\x1b[?25h";
// Sixel display mode puts the picture at the top left without scrolling.
constexpr std::string_view SixelDisplayModeOn = "\x1b[?80h";
constexpr std::string_view SixelDisplayModeOff = "\x1b[?80l";
constexpr std::string_view CursorHome = "\x1b[H";

enum class Protocol { Kitty, Sixel };

// The keys as the terminal's description names them, or as terminals commonly send them
// where it has none; characters in the locale's encoding, as the text screen reads them.
keymap::Decoder KeysOf(int terminal) {
  std::setlocale(LC_CTYPE, "");
  if (capabilities::Load(terminal)) return keymap::Decoder(keymap::SequencesOf(capabilities::String));
  return keymap::Decoder(keymap::CommonSequences());
}

class TerminalPicture final : public platform::GraphicsScreen {
 public:
  TerminalPicture(int input, int output, std::chrono::milliseconds answerWait)
      : input_(input), output_(output), answerWait_(answerWait) {}
  ~TerminalPicture() override { Release(); }

  bool Open() override;
  void Show(const platform::Frame& frame) override;
  int ReadKey() override;
  void Release() override;

 private:
  void EnterRawMode();
  std::optional<Protocol> AskTerminal();
  std::string UndoBytes() const;
  Picture FittedToTerminal(const Picture& picture) const;
  bool WaitForInput(std::chrono::milliseconds timeout) const;
  bool ReadMore();
  void RestoreModes();
  void Write(std::string_view bytes) const;

  int input_;
  int output_;
  std::chrono::milliseconds answerWait_;
  termios saved_{};
  bool raw_ = false;
  Protocol protocol_ = Protocol::Kitty;
  bool open_ = false;
  std::optional<keymap::Decoder> keys_;  // what the terminal sends, as keys
  std::chrono::milliseconds sequenceWait_{};  // for the rest of a key's sequence, as the text screen waits
  std::string shown_;  // the picture's bytes, sent again after a suspension
  TerminalAnswers answers_;  // the text area's size in pixels among them
};

bool TerminalPicture::Open() {
  Release();
  if (!isatty(input_) || !isatty(output_) || tcgetattr(output_, &saved_) != 0) return false;
  keys_.emplace(KeysOf(output_));
  sequenceWait_ = std::chrono::milliseconds(keymap::EscDelayOf(std::getenv("ESCDELAY")));
  EnterRawMode();
  const std::optional<Protocol> protocol = AskTerminal();
  if (!protocol) {
    RestoreModes();
    return false;
  }
  protocol_ = *protocol;
  terminal_restore::SetUndoSequence(UndoBytes());
  Write(EnterGraphics);
  open_ = true;
  return true;
}

// Raw as the text screen has it: every key comes as typed, Ctrl-C among them. From here on
// the restore on a signal or at exit puts the modes back.
void TerminalPicture::EnterRawMode() {
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  terminal_restore::Arm(output_, saved_, raw);
  terminal_restore::SetUndoSequence("");
  tcsetattr(output_, TCSANOW, &raw);
  raw_ = true;
}

std::optional<Protocol> TerminalPicture::AskTerminal() {
  Write(GraphicsQueries);
  const Clock::time_point deadline = Clock::now() + answerWait_;
  std::string answers;
  for (;;) {
    const TerminalAnswers answered = ReadAnswers(answers);
    if (answered.complete) {
      answers_ = answered;
      keys_->Feed(answered.typed);
      if (answered.kittyGraphics) return Protocol::Kitty;
      if (answered.sixel) return Protocol::Sixel;
      return std::nullopt;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || !WaitForInput(left)) return std::nullopt;
    char buffer[256];
    const ssize_t count = read(input_, buffer, sizeof buffer);
    if (count > 0) answers.append(buffer, static_cast<std::size_t>(count));
    if (count == 0 || (count < 0 && errno != EINTR)) return std::nullopt;
  }
}

// On a lent terminal the picture goes but the screen stays, for the program that lent it.
std::string TerminalPicture::UndoBytes() const {
  const std::string_view leave = platform::ScreenIsLent() ? LeaveLentGraphics : LeaveGraphics;
  if (protocol_ == Protocol::Kitty) return KittyDelete(ImageId) + std::string(leave);
  return std::string(SixelDisplayModeOff) + std::string(leave);
}

// The text area's size in pixels as the terminal tells it now (it may have been resized), or
// as it answered when asked; a picture larger than that would be cut off.
Picture TerminalPicture::FittedToTerminal(const Picture& picture) const {
  winsize size{};
  if (ioctl(output_, TIOCGWINSZ, &size) == 0 && size.ws_xpixel > 0 && size.ws_ypixel > 0) {
    return Fitted(picture, size.ws_xpixel, size.ws_ypixel);
  }
  return Fitted(picture, answers_.pixelWidth, answers_.pixelHeight);
}

void TerminalPicture::Show(const platform::Frame& frame) {
  const Picture picture = FittedToTerminal(PictureOf(frame));
  std::string bytes(CursorHome);
  if (protocol_ == Protocol::Kitty) {
    bytes += KittyPicture(picture, ImageId);
  } else {
    bytes += SixelDisplayModeOn;
    bytes += SixelPicture(picture);
  }
  Write(bytes);  // in one write: over a network every write can become a packet
  shown_ = std::move(bytes);
}

// An end request that comes while the picture waits for its key takes effect at once; a
// suspension gave the screen back, so the picture goes up again when the program continues.
int TerminalPicture::ReadKey() {
  for (;;) {
    if (terminal_restore::TakeResumed()) Write(std::string(EnterGraphics) + shown_);
    if (const std::optional<int> key = keys_->NextKey()) return *key;
    // The start of a sequence whose rest does not follow is taken as it stands.
    if (keys_->Waiting() && !WaitForInput(sequenceWait_)) {
      keys_->Flush();
    } else if (!ReadMore()) {
      runtime::EndProgram(1);  // the terminal has gone away
    }
  }
}

bool TerminalPicture::WaitForInput(std::chrono::milliseconds timeout) const {
  pollfd waiting{input_, POLLIN, 0};
  return poll(&waiting, 1, static_cast<int>(timeout.count())) > 0;
}

// Blocks until the terminal sends something; false when it never will.
bool TerminalPicture::ReadMore() {
  char buffer[256];
  terminal_restore::BeginKeyWait();
  const ssize_t count = read(input_, buffer, sizeof buffer);
  const int readError = errno;
  terminal_restore::EndKeyWait();
  if (count > 0) keys_->Feed(std::string_view(buffer, static_cast<std::size_t>(count)));
  return count > 0 || (count < 0 && readError == EINTR);
}

void TerminalPicture::Release() {
  if (open_) Write(UndoBytes());
  open_ = false;
  RestoreModes();
}

void TerminalPicture::RestoreModes() {
  if (!raw_) return;
  tcsetattr(output_, TCSANOW, &saved_);
  terminal_restore::Disarm();
  raw_ = false;
}

void TerminalPicture::Write(std::string_view bytes) const { fdio::WriteAll(output_, bytes); }

}  // namespace

std::unique_ptr<platform::GraphicsScreen> MakeTerminalPicture() { return MakeTerminalPicture(STDIN_FILENO, STDOUT_FILENO); }

std::unique_ptr<platform::GraphicsScreen> MakeTerminalPicture(int input, int output,
                                                              std::chrono::milliseconds answerWait) {
  return std::make_unique<TerminalPicture>(input, output, answerWait);
}

}  // namespace graphics
