#include "platform/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keycodes.h"
#include "platform/runtime.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/keymap.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/terminal_type.h"
#include "platform/video.h"

namespace terminal {
namespace {

constexpr short EscDelayMilliseconds = 25;

// A capability's bytes without its padding marks ($<5>): the restore writes them raw.
std::string WithoutPadding(std::string_view capability) {
  std::string bytes;
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability.compare(i, 2, "$<") == 0) {
      const std::size_t end = capability.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    bytes += capability[i];
  }
  return bytes;
}

bool IsPresent(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<char*>(-1) && *capability != '\0';
}

std::string UndoSequence(bool keepScreen) {
  std::string bytes;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    if (keepScreen && std::strcmp(name, "rmcup") == 0) continue;
    const char* value = tigetstr(name);
    if (IsPresent(value)) bytes += WithoutPadding(value);
  }
  return bytes;
}

// endwin without its last step, the return from the program's screen to the shell's:
// curses has no switch for that, so the terminal's string for it is emptied meanwhile.
void EndKeepingScreen() {
  char* leaveScreen = tigetstr("rmcup");
  if (!IsPresent(leaveScreen)) {
    endwin();
    return;
  }
  const char first = *leaveScreen;
  *leaveScreen = '\0';
  endwin();
  *leaveScreen = first;
}

chtype LineDrawing(glyphs::LineShape shape) {
  using enum glyphs::LineShape;
  switch (shape) {
    case UpperLeft: return ACS_ULCORNER;
    case UpperRight: return ACS_URCORNER;
    case LowerLeft: return ACS_LLCORNER;
    case LowerRight: return ACS_LRCORNER;
    case Horizontal: return ACS_HLINE;
    case Vertical: return ACS_VLINE;
    case TeeRight: return ACS_LTEE;
    case TeeLeft: return ACS_RTEE;
    case TeeUp: return ACS_BTEE;
    case TeeDown: return ACS_TTEE;
    case Cross: return ACS_PLUS;
    case Block: return ACS_BLOCK;
    case Checkerboard: return ACS_CKBOARD;
    case Board: return ACS_BOARD;
    case None: break;
  }
  return ' ';
}

attr_t AttributesOf(const palette::Look& look) {
  attr_t attributes = A_NORMAL;
  if (look.bold) attributes |= A_BOLD;
  if (look.blink) attributes |= A_BLINK;
  if (look.underline) attributes |= A_UNDERLINE;
  if (look.reverse) attributes |= A_REVERSE;
  return attributes;
}

bool IsEsc(const keymap::Input& input) { return !input.isKeyCode && input.value == keycode::Esc; }

void PutCentred(int row, const std::string& text) {
  const int width = static_cast<int>(text.size());
  mvwaddnstr(stdscr, row, width < COLS ? (COLS - width) / 2 : 0, text.c_str(), COLS);
}

class Terminal final : public platform::TextScreen {
 public:
  Terminal(std::FILE* input, std::FILE* output) : input_(input), output_(output) {}
  ~Terminal() override { Release(); }

  void Show() override;
  int ReadKey() override;
  void Bell() override;
  void Release() override;
  void Retake() override;
  void Lend() override;

 private:
  enum class State { Untouched, Active, Released };

  void TakeOver();
  void GiveBack(bool keepScreen);
  void RequireTerminal() const;
  void StartCurses();
  void SetInputModes();
  void StartColours();
  void FollowTerminalSize();
  bool TooSmall() const { return LINES < video::Rows || COLS < video::Columns; }
  void ShowEnlargeRequest();
  void ShowVideoMemory();
  bool CellChanged(int cell, const video::Memory& memory, bool blink) const;
  void PaintCell(int cell, std::uint8_t code, std::uint8_t attr, bool blink);
  wchar_t GlyphOf(std::uint8_t code, attr_t& attributes) const;
  int PairFor(const palette::Look& look) const;
  void PlaceCursor();
  void SetCursorVisible(bool visible);
  std::vector<keymap::Input> ReadBurst();
  std::optional<keymap::Input> ReadInput();

  std::FILE* input_;
  std::FILE* output_;
  State state_ = State::Untouched;
  bool unicode_ = false;
  palette::Mode mode_ = palette::Mode::Mono;
  video::Memory shown_{};
  bool shownBlink_ = true;
  bool repaintAll_ = true;
  int knownRows_ = 0;
  int knownColumns_ = 0;
  std::optional<bool> cursorVisible_;
  std::deque<int> pendingKeys_;
};

void Terminal::TakeOver() {
  if (state_ == State::Active) return;
  RequireTerminal();
  std::fflush(stdout);  // what the program wrote before stays before the screen
  termios modes{};
  tcgetattr(fileno(output_), &modes);
  terminal_restore::Arm(fileno(output_), modes);
  // After a release, the next update resumes the screen curses still holds.
  if (state_ == State::Untouched) StartCurses();
  state_ = State::Active;
  cursorVisible_.reset();
}

void Terminal::RequireTerminal() const {
  if (isatty(fileno(input_)) && isatty(fileno(output_))) return;
  std::fprintf(stderr, "%s: this program needs a terminal\n", program_invocation_short_name);
  std::exit(1);
}

void Terminal::StartCurses() {
  std::setlocale(LC_CTYPE, "");
  unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (!terminal_type::IsKnown(fileno(output_)) || newterm(nullptr, output_, input_) == nullptr) {
    terminal_restore::Disarm();
    const char* type = std::getenv("TERM");
    std::fprintf(stderr, "%s: cannot use the terminal type '%s'\n", program_invocation_short_name,
                 type == nullptr ? "" : type);
    std::exit(1);
  }
  SetInputModes();
  idlok(stdscr, TRUE);  // lets a scrolled list move by insert and delete line
  StartColours();
  terminal_restore::SetUndoSequence(UndoSequence(platform::ScreenIsLent()));
}

void Terminal::SetInputModes() {
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(EscDelayMilliseconds);
}

void Terminal::StartColours() {
  const int available = has_colors() ? tigetnum("colors") : 0;
  mode_ = palette::Choose(std::getenv("PHONEBOOK_COLOURS"), std::getenv("NO_COLOR"), available);
  if (mode_ == palette::Mode::Mono) return;
  start_color();
  // Pair 0 keeps the terminal's own colours, which curses returns to after every update:
  // that costs least when they are left alone. It also lets every combination of 8
  // colours find a pair on terminals that count only 64.
  use_default_colors();
}

void Terminal::Show() {
  TakeOver();
  FollowTerminalSize();
  if (TooSmall()) {
    ShowEnlargeRequest();
  } else {
    ShowVideoMemory();
  }
  doupdate();
}

void Terminal::FollowTerminalSize() {
  winsize size{};
  if (ioctl(fileno(output_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resize_term(size.ws_row, size.ws_col);
  }
  if (LINES == knownRows_ && COLS == knownColumns_) return;
  knownRows_ = LINES;
  knownColumns_ = COLS;
  werase(stdscr);
  clearok(curscr, TRUE);
  repaintAll_ = true;
  cursorVisible_.reset();
}

void Terminal::ShowEnlargeRequest() {
  werase(stdscr);
  const int row = LINES / 2 > 0 ? LINES / 2 - 1 : 0;
  PutCentred(row, "Please enlarge the terminal to " + std::to_string(video::Columns) + " x " +
                      std::to_string(video::Rows));
  PutCentred(row + 1, "(it is now " + std::to_string(COLS) + " x " + std::to_string(LINES) + ")");
  SetCursorVisible(false);
  wnoutrefresh(stdscr);
  repaintAll_ = true;
}

void Terminal::ShowVideoMemory() {
  const video::Memory& memory = video::Bytes();
  const bool blink = video::BlinkEnabled();
  for (int cell = 0; cell < video::CellCount; ++cell) {
    if (repaintAll_ || CellChanged(cell, memory, blink)) PaintCell(cell, memory[2 * cell], memory[2 * cell + 1], blink);
  }
  shown_ = memory;
  shownBlink_ = blink;
  repaintAll_ = false;
  PlaceCursor();
  wnoutrefresh(stdscr);
}

bool Terminal::CellChanged(int cell, const video::Memory& memory, bool blink) const {
  const int offset = 2 * cell;
  if (memory[offset] != shown_[offset] || memory[offset + 1] != shown_[offset + 1]) return true;
  return blink != shownBlink_ && (memory[offset + 1] & 0x80) != 0;
}

void Terminal::PaintCell(int cell, std::uint8_t code, std::uint8_t attr, bool blink) {
  const palette::Look look = palette::LookFor(attr, blink, mode_);
  attr_t attributes = AttributesOf(look);
  const wchar_t text[2] = {look.blank ? L' ' : GlyphOf(code, attributes), L'\0'};
  int pair = PairFor(look);
  cchar_t character;
  setcchar(&character, text, attributes, 0, &pair);
  mvwadd_wch(stdscr, cell / video::Columns, cell % video::Columns, &character);
}

// Without Unicode, box lines come from the terminal's line-drawing set, which needs its
// attribute bit.
wchar_t Terminal::GlyphOf(std::uint8_t code, attr_t& attributes) const {
  if (unicode_) return static_cast<wchar_t>(glyphs::Unicode(code));
  const glyphs::PlainGlyph plain = glyphs::Plain(code);
  if (plain.shape == glyphs::LineShape::None) return plain.ascii;
  const chtype line = LineDrawing(plain.shape);
  attributes |= line & A_ALTCHARSET;
  return static_cast<wchar_t>(line & A_CHARTEXT);
}

int Terminal::PairFor(const palette::Look& look) const {
  if (mode_ == palette::Mode::Mono) return 0;
  const int pair = alloc_pair(look.foreground, look.background);
  return pair > 0 ? pair : 0;
}

void Terminal::PlaceCursor() {
  const bool visible = video::CursorVisible() && video::CursorColumn() >= 1 && video::CursorColumn() <= video::Columns &&
                       video::CursorRow() >= 1 && video::CursorRow() <= video::Rows;
  SetCursorVisible(visible);
  if (visible) wmove(stdscr, video::CursorRow() - 1, video::CursorColumn() - 1);
}

void Terminal::SetCursorVisible(bool visible) {
  // A hidden cursor need not be moved at all.
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (cursorVisible_ == visible) return;
  curs_set(visible ? 1 : 0);
  cursorVisible_ = visible;
}

int Terminal::ReadKey() {
  for (;;) {
    Show();
    if (!pendingKeys_.empty()) {
      const int key = pendingKeys_.front();
      pendingKeys_.pop_front();
      return key;
    }
    const std::vector<keymap::Input> burst = ReadBurst();
    // Keys typed while the enlarge request shows would act on a screen nobody sees.
    if (TooSmall()) continue;
    for (int key : keymap::KeysFor(burst)) pendingKeys_.push_back(key);
  }
}

// One input, and with an Esc whatever came right along with it: Alt arrives as Esc and a key.
std::vector<keymap::Input> Terminal::ReadBurst() {
  std::optional<keymap::Input> first = ReadInput();
  while (!first) {
    // A read fails without a signal only when the terminal has gone away.
    if (errno != EINTR) runtime::EndProgram(1);
    first = ReadInput();
  }
  std::vector<keymap::Input> burst{*first};
  if (IsEsc(*first)) {
    wtimeout(stdscr, 0);
    if (const auto next = ReadInput()) burst.push_back(*next);
    wtimeout(stdscr, -1);
  }
  return burst;
}

std::optional<keymap::Input> Terminal::ReadInput() {
  wint_t value = 0;
  errno = 0;
  const int kind = wget_wch(stdscr, &value);
  if (kind == ERR) return std::nullopt;
  return keymap::Input{kind == KEY_CODE_YES, static_cast<int>(value)};
}

// Before the program shows a screen the terminal is not ours to ring.
void Terminal::Bell() {
  if (state_ == State::Active) beep();
}

void Terminal::Retake() {
  TakeOver();
  clearok(curscr, TRUE);
  repaintAll_ = true;
  Show();
}

// A program on a lent terminal leaves its picture standing for the one that lent it.
void Terminal::Release() { GiveBack(platform::ScreenIsLent()); }

void Terminal::Lend() { GiveBack(true); }

void Terminal::GiveBack(bool keepScreen) {
  if (state_ != State::Active) return;
  if (keepScreen) {
    EndKeepingScreen();
  } else {
    endwin();
  }
  terminal_restore::Disarm();
  state_ = State::Released;
}

}  // namespace

std::unique_ptr<platform::TextScreen> MakeTerminal() { return MakeTerminal(stdin, stdout); }

std::unique_ptr<platform::TextScreen> MakeTerminal(std::FILE* input, std::FILE* output) {
  return std::make_unique<Terminal>(input, output);
}

}  // namespace terminal
