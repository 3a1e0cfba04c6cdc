// What the fuzz targets share: a scratch directory of their own, the headless screen, a run
// of a program that may end anywhere, and the checks every screen must pass.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/textscreen.h"
#include "platform/video.h"
#include "tests/support/headless.h"

namespace fuzzsupport {

// The input as text.
std::string_view BytesOf(const std::uint8_t* data, std::size_t size);

// Leaves the process in an empty scratch directory of its own, emptied at every call. It
// lies in memory where the system has such a file system, so file steps cost little.
void EnterEmptyScratchDirectory();

// The text screen the targets run on: keys from a script (headless::OutOfKeys when it runs
// out), and every picture the terminal would show: at each Show and at each wait for a key.
class Screen final : public platform::TextScreen {
 public:
  explicit Screen(const std::vector<int>& keys) : keys_(keys.begin(), keys.end()) {}
  int KeysLeft() const { return static_cast<int>(keys_.size()); }
  const std::vector<video::Memory>& Pictures() const { return pictures_; }

  void Show() override { pictures_.push_back(video::Bytes()); }
  int ReadKey() override;
  void Bell() override {}
  void Release() override {}
  void Retake() override {}

 private:
  std::deque<int> keys_;
  std::vector<video::Memory> pictures_;
};

// A fresh screen with these keys, a fixed clock, and every module in its state at program
// start.
Screen& StartHeadless(const std::vector<int>& keys);

// Runs a program's body as the program runs it and returns its exit code; a key script
// that runs out ends it too, with -1.
int RunProgram(const std::function<void()>& body);

// Runs what a command-line program does with its complaints on standard error sent nowhere:
// millions of them say nothing here, and the fuzzer's own reports must stay readable.
int RunWithoutComplaints(const std::function<int()>& run);

void WriteFile(const std::string& name, std::string_view bytes);
std::string ReadFile(const std::string& name);
bool Exists(const std::string& name);

// The bytes of a data file whose records have these last names, the first name "Ann" and
// every other field blank.
std::string BookOf(const std::vector<std::string>& lastNames);
// The whole records of a data file, sorted, so that two files can be compared as sets.
std::vector<std::string> RecordsAsSet(std::string_view dataFile);
// The index a rebuild writes for a data file.
std::string IndexFor(std::string_view dataFile);

// A colour file whose every slot holds a colour the screens can show.
void WriteGoodColourFile();

// Ends the process with the failed promise, so that the fuzzer keeps the input.
void Require(bool holds, std::string_view promise);

// Every picture the screen has shown, painted as the terminal would be painted, with and
// without Unicode: no byte of the output may be a control character of the terminal's
// except those of the painter's own control strings.
void RequireNoControlBytesReachTheTerminal(const Screen& screen);

}  // namespace fuzzsupport
