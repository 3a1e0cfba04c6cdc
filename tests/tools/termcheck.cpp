// A known screen for the terminal tests: a double frame, the symbols of the control codes,
// colour samples, a table of every attribute, and a status row that shows the codes of each
// key read. Keys: b switches blink, c shows or hides the cursor, g rings the bell, p pauses
// for a minute, r gives the terminal back until a line is typed and then takes it again,
// w works for a second, writing the file "work" in two steps, e exits at once with code 3
// (past the run time's own ending), q quits.
// With --today it only prints the date on standard output, never showing a screen.
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/speaker.h"
#include "platform/terminal/terminal.h"
#include "platform/timer.h"
#include "platform/video.h"

namespace {

constexpr int StatusRow = 20;
constexpr int LineRow = 22;
constexpr int LongPause = 60'000;
constexpr int WorkMilliseconds = 1000;
constexpr int HiddenCursorShape = 0x2000;

void PutCode(int x, int y, std::uint8_t code, std::uint8_t attr) {
  video::StoreCell(video::CellOffset(x, y), code, attr);
}

void PutText(int x, int y, std::uint8_t attr, std::string_view text) {
  for (char ch : text) PutCode(x++, y, static_cast<std::uint8_t>(ch), attr);
}

void DrawDoubleFrame(int x1, int y1, int x2, int y2, std::uint8_t attr) {
  for (int x = x1 + 1; x < x2; ++x) {
    PutCode(x, y1, 205, attr);
    PutCode(x, y2, 205, attr);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    PutCode(x1, y, 186, attr);
    PutCode(x2, y, 186, attr);
  }
  PutCode(x1, y1, 201, attr);
  PutCode(x2, y1, 187, attr);
  PutCode(x1, y2, 200, attr);
  PutCode(x2, y2, 188, attr);
}

void DrawControlCodeSymbols(int x, int y) {
  for (int code = 1; code < 32; ++code) PutCode(x++, y, static_cast<std::uint8_t>(code), 0x07);
  PutCode(x, y, 127, 0x07);
}

void DrawColourSamples(int y) {
  PutText(3, y, 0x1F, "white on blue");
  PutText(18, y, 0x4E, "yellow on red");
  PutText(33, y, 0x8E, "blinking yellow");
  PutText(50, y, 0x01, "underlined");
  PutText(62, y, 0x70, "reverse");
  PutText(71, y, 0x0F, "intense");
}

// Every attribute byte once: attribute a at row 14 + a / 64, column 9 + a % 64.
void DrawAttributeTable() {
  for (int attr = 0; attr < 256; ++attr) {
    PutCode(9 + attr % 64, 14 + attr / 64, 'x', static_cast<std::uint8_t>(attr));
  }
}

void DrawScreen() {
  console::SetTextAttr(0x07);
  console::ClrScr();
  DrawDoubleFrame(2, 2, 40, 8, 0x1F);
  PutText(4, 3, 0x1F, "termcheck");
  DrawControlCodeSymbols(4, 5);
  DrawColourSamples(12);
  DrawAttributeTable();
  PutText(70, 25, 0x07, "lower right");
}

void ShowCodes(int keyNumber, const std::string& codes) {
  console::GotoXY(1, StatusRow);
  console::ClrEol();
  console::Write("key " + std::to_string(keyNumber) + " codes: " + codes);
}

void GiveTerminalBackForALine() {
  platform::Screen::Get().Release();
  std::printf("terminal given back, type a line: ");
  std::fflush(stdout);
  char line[80] = "";
  if (std::fgets(line, sizeof line, stdin) == nullptr) line[0] = '\0';
  std::string text(line);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  console::GotoXY(1, LineRow);
  console::Write("line: " + text);
  platform::Screen::Get().Retake();
}

// Work that must not be cut short: the file says "started" and, once done, "finished".
void Work() {
  std::FILE* file = std::fopen("work", "w");
  if (file == nullptr) return;
  std::fputs("started\n", file);
  std::fflush(file);
  console::GotoXY(1, LineRow);
  console::Write("working");
  timer::Delay(WorkMilliseconds);
  std::fputs("finished\n", file);
  std::fclose(file);
}

void Act(int code) {
  switch (code) {
    case 'b': video::SetBlinkEnabled(!video::BlinkEnabled()); break;
    case 'c': video::SetCursorShape(video::CursorVisible() ? HiddenCursorShape : video::NormalCursorShape); break;
    case 'g': speaker::Bell(); break;
    case 'p':
      console::GotoXY(1, LineRow);
      console::Write("pausing");
      timer::Delay(LongPause);
      break;
    case 'r': GiveTerminalBackForALine(); break;
    case 'w': Work(); break;
    case 'e': std::exit(3);
    default: break;
  }
}

void Run() {
  DrawScreen();
  ShowCodes(0, "");
  for (int keyNumber = 1;; ++keyNumber) {
    const int code = keyboard::ReadKey();
    if (code == 'q') return;
    std::string codes = std::to_string(code);
    if (code == 0) codes += " " + std::to_string(keyboard::ReadKey());
    Act(code);
    ShowCodes(keyNumber, codes);
  }
}

void PrintToday() {
  const platform::Date today = timer::Today();
  std::printf("%04d-%02d-%02d weekday %d\n", today.year, today.month, today.day, today.weekday);
}

}  // namespace

int main(int argc, char** argv) {
  platform::Screen::Install(terminal::MakeTerminal());
  platform::Clocks::Install(platform::MakeSystemClock());
  if (argc > 1 && std::string_view(argv[1]) == "--today") return runtime::RunProgram(PrintToday);
  return runtime::RunProgram(Run);
}
