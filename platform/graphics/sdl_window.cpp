#include "platform/graphics/sdl_window.h"

#include <SDL.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/keycodes.h"
#include "platform/keymap.h"
#include "platform/pccolours.h"
#include "platform/terminal_restore.h"
#include "platform/utf8.h"

namespace graphics {
namespace {

using keycode::Extended;
using keycode::FunctionScan;

constexpr const char* Title = "VELDORIN";

struct KeyEntry {
  SDL_Keycode key;
  int pcKey;
};

// Keys that type no character.
constexpr KeyEntry KeyTable[] = {
    {SDLK_RETURN, keycode::Enter},   {SDLK_KP_ENTER, keycode::Enter},  {SDLK_ESCAPE, keycode::Esc},
    {SDLK_BACKSPACE, keycode::Backspace}, {SDLK_TAB, keycode::Tab},
    {SDLK_F1, Extended(FunctionScan(1))},   {SDLK_F2, Extended(FunctionScan(2))},   {SDLK_F3, Extended(FunctionScan(3))},
    {SDLK_F4, Extended(FunctionScan(4))},   {SDLK_F5, Extended(FunctionScan(5))},   {SDLK_F6, Extended(FunctionScan(6))},
    {SDLK_F7, Extended(FunctionScan(7))},   {SDLK_F8, Extended(FunctionScan(8))},   {SDLK_F9, Extended(FunctionScan(9))},
    {SDLK_F10, Extended(FunctionScan(10))}, {SDLK_F11, Extended(FunctionScan(11))}, {SDLK_F12, Extended(FunctionScan(12))},
    {SDLK_HOME, Extended(keycode::scan::Home)},   {SDLK_UP, Extended(keycode::scan::Up)},
    {SDLK_PAGEUP, Extended(keycode::scan::PgUp)}, {SDLK_LEFT, Extended(keycode::scan::Left)},
    {SDLK_RIGHT, Extended(keycode::scan::Right)}, {SDLK_END, Extended(keycode::scan::End)},
    {SDLK_DOWN, Extended(keycode::scan::Down)},   {SDLK_PAGEDOWN, Extended(keycode::scan::PgDn)},
    {SDLK_INSERT, Extended(keycode::scan::Ins)},  {SDLK_DELETE, Extended(keycode::scan::Del)},
};

std::optional<int> KeyWithoutText(const SDL_Keysym& key) {
  for (const KeyEntry& entry : KeyTable) {
    if (entry.key == key.sym) return entry.pcKey;
  }
  // Control with a letter types no text in SDL; the PC gives its control code.
  if ((key.mod & KMOD_CTRL) != 0 && key.sym >= SDLK_a && key.sym <= SDLK_z) return key.sym - SDLK_a + 1;
  return std::nullopt;
}

// The desktops the environment names, X11 first as SDL has it. A driver is not tried
// without its display: the Wayland library would complain on standard error.
std::string DesktopDrivers() {
  std::string drivers;
  if (std::getenv("DISPLAY") != nullptr) drivers = "x11";
  if (std::getenv("WAYLAND_DISPLAY") != nullptr) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

bool IsCloseRequest(const SDL_Event& event) {
  return event.type == SDL_QUIT ||
         (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

// How often the terminal is looked at while the window waits for a key.
constexpr int TerminalLookMilliseconds = 50;

// The terminal the program was started from, while the window waits for a key: a key typed
// there ends the wait as one in the window does, and is neither echoed over the screen
// behind the window nor left for whoever reads the terminal next. The signal keys still act.
class TerminalKeys {
 public:
  TerminalKeys() {
    // A program in the background would be stopped for changing the terminal's modes.
    if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp() || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    terminal_restore::Arm(STDIN_FILENO, saved_, quiet);
    terminal_restore::SetUndoSequence("");
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    taken_ = true;
    terminal_restore::BeginKeyWait();  // nothing is half-done: Ctrl-C ends the program at once
  }
  ~TerminalKeys() {
    if (!taken_) return;
    terminal_restore::EndKeyWait();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    terminal_restore::Disarm();
  }
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  // Waits up to the time for a key typed at the terminal (or for an event of the window,
  // without the terminal); what the key was does not matter to the title screen.
  bool KeyTyped(int milliseconds) const {
    if (!taken_) {
      SDL_WaitEventTimeout(nullptr, milliseconds);
      return false;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, milliseconds) <= 0) return false;
    char bytes[256];
    return read(STDIN_FILENO, bytes, sizeof bytes) > 0;
  }

 private:
  termios saved_{};
  bool taken_ = false;
};

class SdlWindow final : public platform::GraphicsScreen {
 public:
  ~SdlWindow() override;

  bool Open() override;
  void Show(const platform::Frame& frame) override;
  int ReadKey() override;
  void Release() override;

 private:
  std::optional<int> KeyOf(const SDL_Event& event);
  void Redraw();

  SDL_Window* window_ = nullptr;
  SDL_Surface* picture_ = nullptr;  // what the window shows, for drawing it again
  // The video subsystem stays up from the first window to the end of the program: taken down
  // and up again between two title screens, its X11 driver at times finds no display.
  bool videoStarted_ = false;
};

bool SdlWindow::Open() {
  Release();
  // SDL_VIDEODRIVER in the environment wins over the hint.
  const bool driverNamed = std::getenv("SDL_VIDEODRIVER") != nullptr;
  const std::string drivers = DesktopDrivers();
  if (!driverNamed && drivers.empty()) return false;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  // Ctrl-C and a hang-up end the program as they do everywhere else.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The frame goes to the window as it is: no 3D driver is needed to show it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!videoStarted_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    videoStarted_ = true;
  }
  window_ = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, platform::Frame::Width,
                             platform::Frame::Height, 0);
  return window_ != nullptr;
}

// The frame goes through a picture of its own sixteen colours, which SDL converts to the
// window's pixels.
void SdlWindow::Show(const platform::Frame& frame) {
  SDL_FreeSurface(picture_);
  picture_ = SDL_CreateRGBSurfaceWithFormat(0, platform::Frame::Width, platform::Frame::Height, 8,
                                            SDL_PIXELFORMAT_INDEX8);
  if (picture_ == nullptr) return;
  std::array<SDL_Color, 16> colours{};
  for (int colour = 0; colour < 16; ++colour) {
    const int rgb = pccolour::Rgb(colour);
    colours[colour] = {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 0xFF};
  }
  SDL_SetPaletteColors(picture_->format->palette, colours.data(), 0, static_cast<int>(colours.size()));
  for (int y = 0; y < platform::Frame::Height; ++y) {
    auto* row = static_cast<std::uint8_t*>(picture_->pixels) + y * picture_->pitch;
    for (int x = 0; x < platform::Frame::Width; ++x) row[x] = static_cast<std::uint8_t>(frame.Shown(x, y));
  }
  Redraw();
}

// A resize gives the window a new surface, blank: the picture is drawn into it again.
void SdlWindow::Redraw() {
  SDL_Surface* window = SDL_GetWindowSurface(window_);
  if (window != nullptr && picture_ != nullptr) SDL_BlitSurface(picture_, nullptr, window, nullptr);
  SDL_UpdateWindowSurface(window_);
}

int SdlWindow::ReadKey() {
  const TerminalKeys terminal;
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (const std::optional<int> key = KeyOf(event)) return *key;
    }
    if (terminal.KeyTyped(TerminalLookMilliseconds)) return keycode::Enter;
  }
}

std::optional<int> SdlWindow::KeyOf(const SDL_Event& event) {
  if (IsCloseRequest(event)) return keycode::Esc;
  if (event.type == SDL_WINDOWEVENT &&
      (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
    Redraw();
  }
  if (event.type == SDL_KEYDOWN) return KeyWithoutText(event.key.keysym);
  if (event.type == SDL_TEXTINPUT) {
    if (const std::optional<utf8::Character> typed = utf8::First(event.text.text)) return keymap::KeyForCharacter(typed->code);
  }
  return std::nullopt;
}

SdlWindow::~SdlWindow() {
  Release();
  if (videoStarted_) SDL_Quit();
}

void SdlWindow::Release() {
  SDL_FreeSurface(picture_);
  picture_ = nullptr;
  if (window_ == nullptr) return;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
}

}  // namespace

std::unique_ptr<platform::GraphicsScreen> MakeSdlWindow() { return std::make_unique<SdlWindow>(); }

}  // namespace graphics
