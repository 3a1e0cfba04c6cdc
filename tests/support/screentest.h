// What most tests share: a headless screen and clock, fresh module state and a scratch
// directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless.h"
#include "tests/support/keys.h"

namespace support {

// The characters of row y from column x1 to x2, as stored.
std::string RowText(int y, int x1 = 1, int x2 = 80);
std::uint8_t Attr(int x, int y);
std::uint8_t Char(int x, int y);

// Runs a whole action as a program runs it and returns its exit code.
int RunAction(const std::function<void()>& action);

// Writes a file of the given bytes; a colour file of `slots` 24-byte records whose slot k
// holds colours[k - 1] (or 0 beyond the list).
void WriteFile(const std::string& name, const std::string& bytes);
std::string ReadFile(const std::string& name);
void WriteColourFile(int slots, const std::vector<int>& colours = {});

// Every test starts on a blank screen with the modules freshly started, in a scratch
// directory of its own that is removed afterwards.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Keys(const std::vector<int>& keys) { display->AddKeys(keys); }
  // A fresh screen, clock and module state for one more run within the same test.
  void Restart(platform::Date today = headless::DefaultToday);

  // Runs a program once for each file operation it makes, with that operation failing:
  // before each run `prepare` writes the files and keys, after it `checkRun` looks at the
  // files and says whether the run got through (the exit code is -1 when the run wanted
  // more keys than it was given; failedOperation names the operation that failed). The loop
  // ends with the first run that makes fewer operations than the one made to fail: that run
  // met no fault, and true comes back only when it got through and every run before it met
  // its fault. A writer that bypasses the disk fails this. What a run prints is swallowed.
  bool FailEachFileOperation(const std::function<int()>& run, const std::function<void()>& prepare,
                             const std::function<bool(int exitCode)>& checkRun);
  // The operation FailEachFileOperation made fail in the run being checked, as
  // filefaults::FailedOperation names it.
  std::string failedOperation;

  // Runs the action and returns how many pictures the screen had shown when the first file
  // operation ran after cell (x, y) came to hold ch, or -1 when none did: whether a window
  // reached the user before the work behind it began.
  int ShownWhenWorkBegan(int x, int y, char ch, const std::function<void()>& run);

  headless::Screen* display = nullptr;
  headless::Clock* clock = nullptr;
  std::filesystem::path directory;

 private:
  std::filesystem::path previousDirectory;
};

}  // namespace support
