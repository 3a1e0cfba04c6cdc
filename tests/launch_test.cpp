// The launch frame: notices, switches, case folding, the order of checks and actions.
#include "common/launch.h"

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/runtime.h"
#include "recedit/recedit.h"
#include "recsort/recsort.h"
#include "recview/recview.h"
#include "splash/splash.h"
#include "tests/support/screentest.h"

namespace {

// Each hook appends its token and a blank, so the order of a run reads as one string, e.g. "check
// A B ".
std::string calls;

void CheckFiles() { calls += "check "; }
void Insert() { calls += "A "; }
void Browse() { calls += "B "; }
// Ends the program right after logging, so no later letter or parameter runs.
void EndingAction() {
  calls += "E ";
  runtime::EndProgram(0);
}

// Each entry is a letter, the check run before it and its action, null for none: A has both, B no
// check, C no action, and E's action ends the program.
const launch::Program& TestProgram() {
  static const launch::Program program{
      "notice  ",
      {{'A', CheckFiles, Insert}, {'B', nullptr, Browse}, {'C', CheckFiles, nullptr}, {'E', CheckFiles, EndingAction}}};
  return program;
}

class LaunchTest : public support::ScreenTest {
 protected:
  void SetUp() override {
    support::ScreenTest::SetUp();
    calls.clear();
  }
  int Run(const std::vector<std::string>& parameters) {
    // RunAction gives back the exit code, so an action that ends the program returns here with its
    // code.
    return support::RunAction([&] { launch::RunFrame(TestProgram(), parameters); });
  }
};

TEST_F(LaunchTest, SwitchesRunTheirKnownLettersInOrder) {
  struct Case {
    std::vector<std::string> parameters;
    std::string calls;
  };
  // Lower case folds to upper, a parameter is a switch only when it starts with %, unknown letters
  // are skipped, and every parameter is scanned, so "%AB x %b" runs A, B and B.
  const Case cases[] = {
      {{"%a"}, "check A "},
      {{"%"}, ""},
      {{"a%A"}, ""},
      {{"%QA"}, "check A "},
      {{"%AB", "x", "%b"}, "check A B B "},
      {{"%AA"}, "check A check A "},  // the check runs again before every letter
      {{"%EA"}, "check E "},          // an action that ends the program ends the frame
      {{"%E", "%A"}, "check E "},
      {{"%\xE1" "B"}, "B "},  // only a to z fold
      {{"%cc"}, "check check "},  // a letter without its action yet runs only its check
  };
  for (const Case& c : cases) {
    // Cleared per case, since SetUp clears it only once per test.
    calls.clear();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Run(c.parameters), 0);
    // No switch prints anything; the notice belongs to a start with no parameter.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.parameters[0];
    EXPECT_EQ(calls, c.calls) << c.parameters[0];
  }
}

TEST_F(LaunchTest, ALongSwitchIsCutTo255Characters) {
  ::testing::internal::CaptureStdout();
  // "%", 253 x and "A" make 255 characters, so the second A is cut off and A runs once.
  Run({"%" + std::string(253, 'x') + "AA"});  // the second A is character 256
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(calls, "check A ");
}

TEST_F(LaunchTest, NoParameterPrintsTheNotice) {
  struct Case {
    const launch::Program& program;
    std::string notice;
  };
  const Case cases[] = {
      {recedit::Program(), "File used by VELDORIN.EXE  \n"},
      {recview::Program(), "File used by VELDORIN.EXE  \n"},
      {recsort::Program(), "File used by VELDORIN.EXE \n"},
      {splash::Program(), "Graphics file used by VELDORIN.EXE  \n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(support::RunAction([&] { launch::RunFrame(c.program, {}); }), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.notice);
  }
}

TEST_F(LaunchTest, RunTimeErrorGivesItsReportAndNumber) {
  ::testing::internal::CaptureStdout();
  // The report gives the number, then both texts after "at", and the exit code is the error
  // number.
  const int code = support::RunAction([] { runtime::RunTimeError(100, "read", "VELDCOL.ORS"); });
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Runtime error 100 at read VELDCOL.ORS\n");
  EXPECT_EQ(code, 100);
}

// A library's exception (iconv, a graphics library, no memory) ends the program as a run-time
// error does: reported on a terminal given back, never as a crash.
TEST_F(LaunchTest, ALibraryExceptionEndsTheProgramAsARunTimeError) {
  struct Case {
    std::function<void()> body;
    std::string report;
    int code;
  };
  // A runtime_error becomes error 217 with its message, bad_alloc becomes 203, and a control
  // character is printed in caret form, escape as ^[, so the report cannot clear the terminal.
  const Case cases[] = {
      {[] { throw std::runtime_error("iconv_open: no conversion to CP437"); },
       "Runtime error 217 at iconv_open: no conversion to CP437\n", 217},
      {[] { throw std::bad_alloc(); }, "Runtime error 203 at std::bad_alloc\n", 203},
      {[] { throw std::out_of_range("line\x1b[2J"); }, "Runtime error 217 at line^[[2J\n", 217},
  };
  for (const Case& c : cases) {
    // Counted before and after, so each case shows the display released exactly once.
    const int releasesBefore = display->Releases();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(support::RunAction(c.body), c.code) << c.report;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.report);
    EXPECT_EQ(display->Releases(), releasesBefore + 1) << c.report;
  }
}

}  // namespace

namespace {

// Whole programs through their launch frames, from the file check on.
class ProgramStartTest : public support::ScreenTest {};

TEST_F(ProgramStartTest, FileChecksAndFirstScreens) {
  struct Case {
    const char* name;
    const launch::Program& program;
    std::string launchSwitch;
    int colourSlots;  // 0: no colour file
    bool emptyDataFile;
    int exitCode;
    int row;
    std::string text;
  };
  // A short colour file of 14 slots, against 17 whole, ends recedit with error 100, judged by its
  // printed report rather than a screen row.
  const Case cases[] = {
      {"recedit %D, first run", recedit::Program(), "%D", 17, false, 0, 12, "File has No data yet."},
      {"recedit %E, empty file", recedit::Program(), "%e", 17, true, 0, 12, "File has No data yet."},
      {"recedit %A, short colour file", recedit::Program(), "%A", 14, false, 100, 1, ""},
      {"recview %B, no colour file", recview::Program(), "%B", 0, false, 0, 12, "Critical Error: File is missing"},
      {"recsort %S, empty file", recsort::Program(), "%S", 17, true, 0, 18, "File has No data yet."},
      {"recsort %S, no data file", recsort::Program(), "%S", 17, false, 0, 12,
       "Critical Error: File is missing or NOT Created yet"},
  };
  for (const Case& c : cases) {
    // Each case starts in a new empty directory made current, since the programs find their files
    // by name there.
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
    if (c.colourSlots > 0) support::WriteColourFile(c.colourSlots);
    if (c.emptyDataFile) support::WriteFile("VELDOR{}.DAT", "");
    // One key answers whichever box the case leaves waiting.
    Keys({'x'});
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(support::RunAction([&] { launch::RunFrame(c.program, {c.launchSwitch}); }), c.exitCode) << c.name;
    const std::string printed = ::testing::internal::GetCapturedStdout();
    if (c.exitCode == 100) {
      EXPECT_EQ(printed.rfind("Runtime error 100 at ", 0), 0u) << c.name << ": " << printed;
    } else {
      EXPECT_NE(support::RowText(c.row).find(c.text), std::string::npos) << c.name << ": " << support::RowText(c.row);
    }
    // Program() returns the same object on each call, so comparing addresses picks out recsort.
    const bool recsort = &c.program == &recsort::Program();
    // recsort creates neither file, so its data file exists only when the case wrote one; recedit
    // and recview leave both, even without a colour file.
    EXPECT_EQ(std::filesystem::exists("VELDOR{}.DAT"), !recsort || c.emptyDataFile) << c.name;
    EXPECT_EQ(std::filesystem::exists("VELDOR{}.IDX"), !recsort) << c.name;
  }
}

}  // namespace
