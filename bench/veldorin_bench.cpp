// The menu's hand-over: how long the menu takes to lend the terminal to a program, wait for
// it and take the terminal back, and how many bytes taking it back costs. The menu runs on a
// pseudo-terminal of type xterm-256color; the program is the real recview on a small phone
// book, showing its list on the terminal until the Esc typed ahead for it ends it (with
// ESCDELAY at its shortest, 1 ms, so the lone Esc is not held back). Each round is timed
// alone and the median is shown.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pseudo_terminal.h"
#include "common/indexfile.h"
#include "common/launch.h"
#include "common/phonefile.h"
#include "platform/clock.h"
#include "platform/keycodes.h"
#include "platform/terminal/terminal.h"
#include "veldorin/children.h"
#include "veldorin/menu.h"
#include "veldorin/places.h"

namespace {

using Stopwatch = std::chrono::steady_clock;

constexpr int Rounds = 21;

double Milliseconds(Stopwatch::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// A hundred records with their index and a colour file: enough for a full list screen.
void WritePhoneBook() {
  std::ofstream data(std::string(phonefile::DataFileName), std::ios::binary);
  std::ofstream index(std::string(phonefile::IndexFileName), std::ios::binary);
  for (int k = 1; k <= 100; ++k) {
    phonefile::PhoneRecord record{};
    phonefile::BlankAllFields(record);
    record.LastName.Assign("Name" + std::to_string(1000 + k));
    record.FirstName.Assign("First");
    data.write(reinterpret_cast<const char*>(&record), sizeof record);
    index << indexfile::IndexLine(k, record.LastName.View()) << "\r\n";
  }
  std::ofstream(std::string(phonefile::ColourFileName), std::ios::binary) << std::string(17 * 24, '\0');
}

}  // namespace

int main() {
  const auto program = places::FindProgram("recview", {places::OwnDirectory()});
  if (!program) {
    std::fputs("recview is not beside this benchmark\n", stderr);
    return 1;
  }
  const auto directory = std::filesystem::temp_directory_path() / ("phonebook-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);
  WritePhoneBook();

  bench::ChooseTerminalType();
  setenv("ESCDELAY", "1", 1);
  bench::PseudoTerminal terminal;
  // The pseudo-terminal becomes the menu's own, as a terminal is the menu's in use: the
  // programs it starts inherit it. The figures go where the output went before.
  std::fflush(stdout);
  const int figures = dup(STDOUT_FILENO);
  const int tty = fileno(terminal.Input());
  if (setsid() >= 0) ioctl(tty, TIOCSCTTY, 0);
  dup2(tty, STDIN_FILENO);
  dup2(tty, STDOUT_FILENO);
  platform::Screen::Install(terminal::MakeTerminal(terminal.Input(), terminal.Output()));
  platform::Clocks::Install(platform::MakeSystemClock());
  launch::StartModules();
  menu::DrawMenuScreen({directory, {}, nullptr});
  platform::Screen::Get().Show();
  dprintf(figures, "the menu's first frame:                                          %7zu bytes\n",
              terminal.BytesOfLastUpdate());

  std::vector<double> times;
  std::size_t bytes = 0;
  for (int round = 0; round < Rounds; ++round) {
    terminal.Type(std::string(1, static_cast<char>(keycode::Esc)));
    const auto start = Stopwatch::now();
    const children::Outcome outcome = children::Run(*program, "%B");
    times.push_back(Milliseconds(Stopwatch::now() - start));
    if (outcome.kind != children::Outcome::Kind::Exited || outcome.value != 0) {
      dprintf(figures, "recview %%B ended with exit code %d\n", outcome.value);
      return 1;
    }
    bytes += terminal.BytesOfLastUpdate();
  }
  std::sort(times.begin(), times.end());
  dprintf(figures, "lend, run recview %%B (list shown, Esc), take back and repaint, median of %d: %7.2f ms\n", Rounds,
              times[times.size() / 2]);
  dprintf(figures, "  bytes of the whole round (recview's list and the menu's repaint):  %7zu bytes\n", bytes / Rounds);

  platform::ReleaseAll();
  std::signal(SIGHUP, SIG_IGN);  // the pseudo-terminal's end hangs up its session, this one
  // The pseudo-terminal's reader stops once no one holds its program side.
  const int nothing = open("/dev/null", O_RDWR);
  dup2(nothing, STDIN_FILENO);
  dup2(nothing, STDOUT_FILENO);
  close(nothing);
  close(figures);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(directory);
}
