// The menu's hand-over: how long the menu takes to lend the terminal to a program, wait for
// it and take the terminal back, and how many bytes taking it back costs. The menu runs on a
// pseudo-terminal of type xterm-256color; the program is the real recview started with a
// switch of no letters, which starts and ends without touching the terminal.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/pseudo_terminal.h"
#include "common/launch.h"
#include "platform/clock.h"
#include "platform/terminal/terminal.h"
#include "veldorin/children.h"
#include "veldorin/menu.h"
#include "veldorin/places.h"

namespace {

using Stopwatch = std::chrono::steady_clock;

constexpr int Rounds = 50;

double Milliseconds(Stopwatch::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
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

  bench::ChooseTerminalType();
  bench::PseudoTerminal terminal;
  platform::Screen::Install(terminal::MakeTerminal(terminal.Input(), terminal.Output()));
  platform::Clocks::Install(platform::MakeSystemClock());
  launch::StartModules();
  menu::DrawMenuScreen({directory, {}, nullptr});
  platform::Screen::Get().Show();
  std::printf("the menu's first frame:                               %7zu bytes\n", terminal.BytesOfLastUpdate());

  std::size_t bytes = 0;
  const auto start = Stopwatch::now();
  for (int round = 0; round < Rounds; ++round) {
    const children::Outcome outcome = children::Run(*program, "%");
    if (outcome.kind != children::Outcome::Kind::Exited || outcome.value != 0) return 1;
    bytes += terminal.BytesOfLastUpdate();
  }
  const double perRound = Milliseconds(Stopwatch::now() - start) / Rounds;
  std::printf("lend, run recview %%, take back and repaint: %7.2f ms %7zu bytes\n", perRound, bytes / Rounds);

  platform::ReleaseAll();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(directory);
}
