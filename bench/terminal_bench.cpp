// What the terminal device costs: the bytes and writes it sends for typical screen changes (a
// full redraw, one typed character, a list scrolled by one line, an unfolding window), and the
// time from a program's start to its first frame, beside a plain ncursesw program. Everything
// runs on a pseudo-terminal of type xterm-256color, 80 x 25; what the device writes is read
// back and counted.
#include <curses.h>
#include <dlfcn.h>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/pseudo_terminal.h"
#include "common/launch.h"
#include "platform/console.h"
#include "platform/terminal/terminal.h"
#include "platform/video.h"
#include "recedit/recedit.h"

// Every write of the process, curses' own included, passes here, so the writes that reach the
// terminal can be counted. Before its first read of the keyboard a program started by the
// first-frame measurement reports how many writes and bytes its first frame took.
namespace writecount {

std::atomic<int> countedFd{-1};
std::atomic<long> writes{0};
std::atomic<long> bytes{0};
int reportFd = -1;
bool reported = false;

void ReportFirstFrame() {
  reported = true;
  if (reportFd < 0) return;
  const std::string report = std::to_string(writes.load()) + " " + std::to_string(bytes.load()) + "\n";
  if (syscall(SYS_write, reportFd, report.data(), report.size()) < 0) std::_Exit(1);
  syscall(SYS_close, reportFd);
}

}  // namespace writecount

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  const long written = syscall(SYS_write, fd, buffer, count);
  if (fd == writecount::countedFd.load() && written > 0) {
    ++writecount::writes;
    writecount::bytes += written;
  }
  return written;
}

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  if (fd == STDIN_FILENO && !writecount::reported) writecount::ReportFirstFrame();
  return syscall(SYS_read, fd, buffer, count);
}

// A program may wait for its keyboard before it reads it: a wait without end is that one (a
// glance for typed-ahead keys does not wait).
extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
  if (timeout < 0 && !writecount::reported) writecount::ReportFirstFrame();
  static const auto realPoll = reinterpret_cast<int (*)(pollfd*, nfds_t, int)>(dlsym(RTLD_NEXT, "poll"));
  return realPoll(fds, count, timeout);
}

extern "C" int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  if (timeout == nullptr && !writecount::reported) writecount::ReportFirstFrame();
  static const auto realPpoll =
      reinterpret_cast<int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*)>(dlsym(RTLD_NEXT, "ppoll"));
  return realPpoll(fds, count, timeout, mask);
}

namespace {

using Stopwatch = std::chrono::steady_clock;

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
    const long writesBefore = writecount::writes.load();
    const std::size_t bytes = ShowAndCount();
    const long writes = writecount::writes.load() - writesBefore;
    mostWrites_ = std::max(mostWrites_, writes);
    std::printf("%-44s %6d cells %7zu bytes %7.2f bytes/cell %3ld writes\n", name.c_str(), cells, bytes,
                cells > 0 ? static_cast<double>(bytes) / cells : 0.0, writes);
    return bytes;
  }

  long MostWrites() const { return mostWrites_; }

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
  long mostWrites_ = 0;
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
  writecount::countedFd = fileno(terminal.Output());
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
  std::printf("most writes for one update: %ld (target 1): %s\n", bench.MostWrites(),
              bench.MostWrites() <= 1 ? "met" : "MISSED");
}

// The plain program the first frame is compared with: curses started, one coloured line.
int RunPlainProgram() {
  newterm(nullptr, stdout, stdin);
  raw();
  noecho();
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  attron(COLOR_PAIR(1));
  mvaddstr(12, 20, " a plain ncursesw program, one coloured line ");
  refresh();
  getch();
  endwin();
  return 0;
}

// recedit %A in a scratch phone-book directory, whose first frame is the insert form.
int RunRecedit() {
  char name[] = "recedit";
  char launchSwitch[] = "%A";
  char* argv[] = {name, launchSwitch, nullptr};
  return launch::Main(recedit::Program(), 2, argv);
}

void WriteColourFile(const std::filesystem::path& directory) {
  std::string slots(17 * 24, '\0');
  slots[14 * 24] = 1;  // the screen colour of the insert form: blue
  std::ofstream(directory / "VELDCOL.ORS", std::ios::binary) << slots;
}

struct FirstFrame {
  double milliseconds;
  long writes;
  long bytes;
};

// Starts this program anew in `mode` on a fresh 80 x 25 pseudo-terminal and waits for the
// report of its first frame; the time runs from the start to the report.
FirstFrame StartAndWaitForFirstFrame(const char* mode, const std::filesystem::path& directory) {
  int master = -1;
  int slave = -1;
  winsize size{static_cast<unsigned short>(video::Rows), static_cast<unsigned short>(video::Columns), 0, 0};
  int report[2];
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0 || pipe(report) != 0) std::exit(1);
  std::thread drain([master] {
    char buffer[4096];
    while (syscall(SYS_read, master, buffer, sizeof buffer) > 0) {
    }
  });
  const auto start = Stopwatch::now();
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(report[1], 3);
    if (chdir(directory.c_str()) != 0) std::_Exit(1);
    execl("/proc/self/exe", "terminal_bench", mode, nullptr);
    std::_Exit(1);
  }
  close(report[1]);
  char line[64] = "";
  const long length = syscall(SYS_read, report[0], line, sizeof line - 1);
  const double elapsed = std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
  FirstFrame frame{elapsed, 0, 0};
  if (length <= 0 || std::sscanf(line, "%ld %ld", &frame.writes, &frame.bytes) != 2) std::exit(1);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  close(report[0]);
  close(slave);
  close(master);
  drain.join();
  return frame;
}

FirstFrame MedianFirstFrame(const char* mode, const std::filesystem::path& directory) {
  constexpr int Runs = 21;
  std::vector<FirstFrame> frames;
  for (int run = 0; run < Runs; ++run) frames.push_back(StartAndWaitForFirstFrame(mode, directory));
  std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.milliseconds < b.milliseconds; });
  return frames[Runs / 2];
}

void MeasureFirstFrames() {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("terminal-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  WriteColourFile(directory);
  const FirstFrame plain = MedianFirstFrame("--plain", directory);
  const FirstFrame recedit = MedianFirstFrame("--recedit", directory);
  std::filesystem::remove_all(directory);

  std::printf("\nstart to first frame, median of 21 starts on a fresh pseudo-terminal\n");
  std::printf("%-44s %7.2f ms %3ld writes %6ld bytes\n", "plain ncursesw program, one coloured line",
              plain.milliseconds, plain.writes, plain.bytes);
  std::printf("%-44s %7.2f ms %3ld writes %6ld bytes\n", "recedit %A, the insert form", recedit.milliseconds,
              recedit.writes, recedit.bytes);
  const double ratio = recedit.milliseconds / plain.milliseconds;
  std::printf("recedit %.2f x the plain program, goal 1.5 x: %s\n", ratio, ratio <= 1.5 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "--plain" || mode == "--recedit") {
    writecount::countedFd = STDOUT_FILENO;
    writecount::reportFd = 3;
    return mode == "--plain" ? RunPlainProgram() : RunRecedit();
  }
  bench::ChooseTerminalType();
  {
    bench::PseudoTerminal terminal;
    Measure(terminal);
  }
  MeasureFirstFrames();
  return 0;
}
