// How many bytes the terminal device sends for typical screen changes: a full redraw, one
// typed character, a list scrolled by one line, and an unfolding window. The device runs on
// a pseudo-terminal of type xterm-256color; everything it writes is read back and counted.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bench/pseudo_terminal.h"
#include "platform/console.h"
#include "platform/terminal/terminal.h"
#include "platform/video.h"

namespace {

constexpr int ListTop = 10;
constexpr int ListBottom = 24;
constexpr std::uint8_t ListAttr = 0x1E;

class Bench {
 public:
  Bench(platform::TextScreen& device, bench::PseudoTerminal& terminal) : device_(device), terminal_(terminal) {}

  // Applies a change to video memory, shows it and prints the bytes it took.
  std::size_t Measure(const std::string& name, const std::function<void()>& change) {
    const video::Memory before = video::Bytes();
    change();
    const int cells = ChangedCells(before, video::Bytes());
    const std::size_t bytes = ShowAndCount();
    std::printf("%-44s %6d cells %7zu bytes %7.2f bytes/cell\n", name.c_str(), cells, bytes,
                cells > 0 ? static_cast<double>(bytes) / cells : 0.0);
    return bytes;
  }

  std::size_t ShowAndCount() {
    device_.Show();
    return terminal_.BytesOfLastUpdate();
  }

 private:
  static int ChangedCells(const video::Memory& before, const video::Memory& after) {
    int cells = 0;
    for (int cell = 0; cell < video::CellCount; ++cell) {
      if (before[2 * cell] != after[2 * cell] || before[2 * cell + 1] != after[2 * cell + 1]) ++cells;
    }
    return cells;
  }

  platform::TextScreen& device_;
  bench::PseudoTerminal& terminal_;
};

void Put(int x, int y, std::uint8_t attr, std::string_view text) {
  for (char ch : text) video::StoreCell(video::CellOffset(x++, y), static_cast<std::uint8_t>(ch), attr);
}

void PutCode(int x, int y, std::uint8_t code, std::uint8_t attr) { video::StoreCell(video::CellOffset(x, y), code, attr); }

void Fill(int x1, int y1, int x2, int y2, std::uint8_t code, std::uint8_t attr) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) PutCode(x, y, code, attr);
  }
}

void DoubleFrame(int x1, int y1, int x2, int y2, std::uint8_t attr) {
  Fill(x1, y1, x2, y2, ' ', attr);
  Fill(x1 + 1, y1, x2 - 1, y1, 205, attr);
  Fill(x1 + 1, y2, x2 - 1, y2, 205, attr);
  Fill(x1, y1 + 1, x1, y2 - 1, 186, attr);
  Fill(x2, y1 + 1, x2, y2 - 1, 186, attr);
  PutCode(x1, y1, 201, attr);
  PutCode(x2, y1, 187, attr);
  PutCode(x1, y2, 200, attr);
  PutCode(x2, y2, 188, attr);
}

// One row of the list, the full screen width.
std::string ListEntry(int number) {
  char line[128];
  std::snprintf(line, sizeof line, " %-30s %-26s %05d-%06d", ("Surname" + std::to_string(number)).c_str(),
                ("Town " + std::to_string(number * 7 % 100)).c_str(), 10000 + number * 37 % 90000,
                number * 7919 % 1000000);
  std::string entry(line);
  entry.resize(video::Columns, ' ');
  return entry;
}

void DrawList(int firstEntry) {
  for (int y = ListTop; y <= ListBottom; ++y) Put(1, y, ListAttr, ListEntry(firstEntry + y - ListTop));
}

// A phone book screen: title row, a framed form, the list below it and a status row.
void DrawPhoneBookScreen(int firstEntry) {
  Put(1, 1, 0x70, std::string(80, ' '));
  Put(30, 1, 0x70, "TELEPHONE BOOK");
  DoubleFrame(1, 2, 80, ListTop - 1, 0x1B);
  Put(3, 4, 0x1F, "Name:");
  Put(3, 5, 0x1F, "Town:");
  Put(3, 6, 0x1F, "Number:");
  Put(12, 4, 0x70, std::string(30, ' '));
  DrawList(firstEntry);
  Put(1, 25, 0x30, " F1 Help  F2 Save  F3 Find  Esc Quit" + std::string(44, ' '));
}

// Every cell differs from the phone book screen: other text, other attributes.
void DrawOtherScreen() {
  for (int y = 1; y <= video::Rows; ++y) {
    for (int x = 1; x <= video::Columns; ++x) {
      PutCode(x, y, static_cast<std::uint8_t>('a' + (x + y) % 26), static_cast<std::uint8_t>(0x40 | ((x / 8) % 8 + 8)));
    }
  }
}

void UnfoldWindow(Bench& bench) {
  constexpr int Frames = 17;
  constexpr int Width = 37;
  constexpr int Height = 7;
  constexpr int CentreX = 40;
  constexpr int CentreY = 13;
  std::size_t total = 0;
  for (int frame = 1; frame <= Frames; ++frame) {
    const int width = std::max(2, Width * frame / Frames);
    const int height = std::max(2, Height * frame / Frames);
    const int x1 = CentreX - width / 2;
    const int y1 = CentreY - height / 2;
    total += bench.Measure("  unfolding window, frame " + std::to_string(frame),
                           [&] { DoubleFrame(x1, y1, x1 + width - 1, y1 + height - 1, 0x4F); });
  }
  std::printf("%-44s %20zu bytes in %d frames\n", "unfolding 37 x 7 window, all frames", total, Frames);
}

void Measure(bench::PseudoTerminal& terminal) {
  std::unique_ptr<platform::TextScreen> device = terminal::MakeTerminal(terminal.Input(), terminal.Output());
  Bench bench(*device, terminal);

  std::printf("terminal bytes on xterm-256color, 80 x 25 (%d cells)\n\n", video::CellCount);
  bench.Measure("first screen, with taking the terminal", [] { DrawPhoneBookScreen(1); });
  bench.Measure("full redraw, every cell changed", DrawOtherScreen);
  bench.Measure("back to the phone book screen", [] { DrawPhoneBookScreen(1); });

  bench.Measure("cursor placed in the field", [] { console::GotoXY(12, 4); });
  const std::size_t typed = bench.Measure("one character typed into the field", [] {
    Put(12, 4, 0x70, "M");
    console::GotoXY(13, 4);
  });

  bench.Measure("list rows 10-24 blanked in another colour", [] { Fill(1, ListTop, 80, ListBottom, ' ', 0x17); });
  const std::size_t redrawn = bench.Measure("list rows 10-24 redrawn", [] { DrawList(101); });
  // As a list scrolls: the rows below the top one move up, a blank row opens at the bottom.
  const std::size_t scrolled = bench.Measure("list rows 10-24 scrolled one line, new row", [] {
    console::SetTextAttr(ListAttr);
    console::GotoXY(1, ListTop);
    console::DelLine();
    console::GotoXY(1, ListBottom);
    console::InsLine();
    Put(1, ListBottom, ListAttr, ListEntry(101 + ListBottom - ListTop + 1));
  });

  UnfoldWindow(bench);
  device->Release();

  std::printf("\none typed character: %zu bytes (target under 40): %s\n", typed, typed < 40 ? "met" : "MISSED");
  std::printf("one-line scroll: %zu bytes, a quarter of redrawing the 15 rows is %zu: %s\n", scrolled, redrawn / 4,
              scrolled * 4 < redrawn ? "met" : "MISSED");
}

}  // namespace

int main() {
  bench::ChooseTerminalType();
  bench::PseudoTerminal terminal;
  Measure(terminal);
  return 0;
}
