/*
 * Gives each test a headless screen and clock, freshly started modules and a scratch working
 * directory, plus helpers that read screen cells and whole files. Restart can be called again
 * within a test to reinstall the screen and module state. SetUp calls Restart before changing
 * directory; TearDown disarms fault injection, then returns to the previous directory and deletes
 * the scratch one. FailEachFileOperation arms a failure at each operation number in turn, and
 * ShownWhenWorkBegan registers a watcher that filefaults calls on each operation.
 */
#include "tests/support/screentest.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/launch.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "tests/support/filefaults.h"

namespace support {

std::string RowText(int y, int x1, int x2) {
  std::string text;
  // x2 is included, so the default 1 to 80 yields 80 characters.
  for (int x = x1; x <= x2; ++x) text += static_cast<char>(video::CharAt(x, y));
  return text;
}

std::uint8_t Attr(int x, int y) { return video::AttrAt(x, y); }
std::uint8_t Char(int x, int y) { return video::CharAt(x, y); }

int RunAction(const std::function<void()>& action) { return runtime::RunProgram(action); }

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteColourFile(int slots, const std::vector<int>& colours) {
  // Every slot starts as 24 zero bytes and only its first two are set, low byte first, with k
  // counting slots from 0: colours {0x0104} puts 0x04 then 0x01 at the start of slot 0. Colours
  // beyond `slots` are dropped.
  std::string bytes(static_cast<std::size_t>(slots) * 24, '\0');
  for (int k = 0; k < slots && k < static_cast<int>(colours.size()); ++k) {
    bytes[static_cast<std::size_t>(k) * 24] = static_cast<char>(colours[k] & 0xFF);
    bytes[static_cast<std::size_t>(k) * 24 + 1] = static_cast<char>((colours[k] >> 8) & 0xFF);
  }
  WriteFile("VELDCOL.ORS", bytes);
}

void ScreenTest::Restart(platform::Date today) {
  const headless::Installed installed = headless::Install(today);
  display = &installed.screen;
  clock = &installed.clock;
  video::Reset();
  launch::StartModules();
}

void ScreenTest::SetUp() {
  Restart();

  previousDirectory = std::filesystem::current_path();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::ostringstream name;
  // The process id keeps concurrent runs of the same test apart; remove_all below clears whatever
  // an earlier run with this name left.
  name << "phonebook-" << info->test_suite_name() << "-" << info->name() << "-" << ::getpid();
  std::string leaf = name.str();
  std::replace(leaf.begin(), leaf.end(), '/', '_');  // parameterised test names hold slashes
  directory = std::filesystem::temp_directory_path() / leaf;
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);
}

bool ScreenTest::FailEachFileOperation(const std::function<int()>& run, const std::function<void()>& prepare,
                                       const std::function<bool(int exitCode)>& checkRun) {
  // A program that makes 5000 or more operations never reaches a clean run, and the loop falls
  // through to false.
  constexpr int MostOperations = 5000;
  for (int n = 1; n <= MostOperations; ++n) {
    SCOPED_TRACE("failing file operation " + std::to_string(n));
    Restart();
    prepare();
    // Operation n of this run fails. For a program of three operations, runs 1 to 3 meet their
    // fault, and run 4 fires none and ends the loop.
    filefaults::FailOperation(n);
    int exitCode = -1;
    ::testing::internal::CaptureStdout();
    try {
      exitCode = run();
    } catch (const headless::OutOfKeys&) {
    }
    ::testing::internal::GetCapturedStdout();
    // The fault is disarmed before checkRun, so the files it reads are not failed. For runs that
    // met their fault, the answer of checkRun is not used here; only its own expectations count.
    const bool fired = filefaults::FailureFired();
    failedOperation = filefaults::FailedOperation();
    filefaults::FailOperation(0);
    const bool through = checkRun(exitCode);
    // The first run past the last operation met no fault: it is the clean run, which must
    // get through, and there must have been faults before it.
    if (!fired) return through && n > 1;
  }
  return false;
}

namespace {

struct WorkWatch {
  headless::Screen* display;
  int x, y;
  char ch;
  int shown;
};
WorkWatch watch{};

void NoteWorkBegan() {
  // Only the first operation after the cell holds ch is noted: once shown is no longer -1 it stays
  // set.
  if (watch.shown < 0 && video::CharAt(watch.x, watch.y) == static_cast<std::uint8_t>(watch.ch)) {
    watch.shown = static_cast<int>(watch.display->ShownScreens().size());
  }
}

}  // namespace

int ScreenTest::ShownWhenWorkBegan(int x, int y, char ch, const std::function<void()>& run) {
  watch = {display, x, y, ch, -1};
  filefaults::WatchOperations(NoteWorkBegan);
  // The watcher is removed on both ways out, so no later file operation calls into a finished
  // watch.
  try {
    run();
  } catch (...) {
    filefaults::WatchOperations(nullptr);
    throw;
  }
  filefaults::WatchOperations(nullptr);
  return watch.shown;
}

void ScreenTest::TearDown() {
  filefaults::FailOperation(0);  // an injected failure never outlives its test
  filefaults::InterruptEveryOtherCall(false);
  // The scratch directory is left before it is removed, so the process is not left working in a
  // deleted directory.
  std::filesystem::current_path(previousDirectory);
  std::filesystem::remove_all(directory);
}

}  // namespace support
