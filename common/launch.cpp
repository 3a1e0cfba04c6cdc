/*
 * Starts every module, then reads the launch parameters and runs a program's actions by letter.
 * Main installs the terminal and system clock and runs the frame inside runtime::RunProgram. When
 * there are no parameters, the frame prints the program's notice and stops. Otherwise each
 * parameter that begins with "%" is read letter by letter, and each known letter runs its check
 * and then its action.
 */
#include "common/launch.h"

#include <cstdio>

#include "common/namelookup.h"
#include "common/screen.h"
#include "common/scrutil.h"
#include "common/windows.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/endrequest.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/terminal/terminal.h"

namespace launch {
namespace {

constexpr std::size_t MaxParameterLength = 255;

// Folds only ASCII lower-case letters: 'v' becomes 'V', while digits and other characters stay as
// they are and match no action.
char FoldToCapital(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

const Action* FindAction(const Program& program, char letter) {
  for (const Action& action : program.actions) {
    if (action.letter == letter) return &action;
  }
  return nullptr;
}

void RunLetter(const Program& program, char letter) {
  const Action* action = FindAction(program, FoldToCapital(letter));
  if (!action) return;  // unknown letters are skipped silently
  // The check runs before the action, so a check that ends the program keeps the action from
  // running.
  if (action->runFirst) action->runFirst();
  if (action->action) action->action();
}

void PrintNotice(std::string_view notice) {
  std::fwrite(notice.data(), 1, notice.size(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

}  // namespace

void StartModules() {
  console::Start();
  keyboard::Reset();
  screen::DetectDisplay();
  windows::Start();
  scrutil::Start();
  namelookup::Forget();
}

void RunFrame(const Program& program, const std::vector<std::string>& parameters) {
  StartModules();
  if (parameters.empty()) {
    PrintNotice(program.notice);
    return;
  }
  for (const std::string& parameter : parameters) {
    // Only the first 255 characters count. "%VE" runs V and then E, a repeated letter runs again,
    // and "%" alone or a parameter without "%" runs nothing.
    const std::string_view launchSwitch = std::string_view(parameter).substr(0, MaxParameterLength);
    if (launchSwitch.empty() || launchSwitch.front() != '%') continue;
    for (char letter : launchSwitch.substr(1)) RunLetter(program, letter);
  }
}

void RequireUsableTerminal() { terminal::RequireUsableTerminal(); }

void InstallTerminalAndClock(char quitLetter) {
  platform::Screen::Install(terminal::MakeTerminal(quitLetter));
  platform::Clocks::Install(platform::MakeSystemClock());
}

int Main(const Program& program, int argc, char** argv) {
  InstallTerminalAndClock();
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  const int exitCode = runtime::RunProgram([&] {
    // A terminal is demanded only when switches will run, so printing the notice works without
    // one; the demand comes before the frame touches any file.
    if (program.textScreens && !parameters.empty()) RequireUsableTerminal();
    RunFrame(program, parameters);
  });
  // Checked only after RunProgram has returned and handed back its exit code.
  endrequest::EndIfPending();
  return exitCode;
}

}  // namespace launch
