// The printer back ends: how VELDOR_PRINTER chooses one, the file and device printers, and
// the status byte made from a CUPS queue's state or a printer device's status.
#include <fcntl.h>
#include <linux/lp.h>

#include "platform/printer/cupsprinter.h"
#include "platform/printer/fdprinter.h"
#include "platform/printer/lpstatus.h"
#include "platform/printer/printers.h"
#include "tests/support/screentest.h"

namespace {

namespace status = platform::printerstatus;

using PrintersTest = support::ScreenTest;

// Each case pairs a queue state number and its reason keywords with the byte StatusOfQueue should
// give. The table shows that a paper reason outranks "paused" even in state 5, that state 5 alone
// means off line, and that toner-low-warning leaves the queue ready while cover-open-warning does
// not, so the keyword decides, not its "-warning" suffix.
TEST_F(PrintersTest, QueueStateGivesTheStatusByte) {
  struct Case {
    std::optional<printers::QueueState> state;
    std::uint8_t status;
  };
  const Case cases[] = {
      {printers::QueueState{3, {"none"}}, status::Ready},
      {printers::QueueState{4, {"none"}}, status::Ready},  // printing another job
      {printers::QueueState{3, {"toner-low-warning"}}, status::Ready},
      {printers::QueueState{3, {"media-empty-error"}}, status::PaperOut},
      {printers::QueueState{3, {"media-needed"}}, status::PaperOut},
      {printers::QueueState{5, {"paused", "media-empty-report"}}, status::PaperOut},  // paper first
      {printers::QueueState{5, {"none"}}, status::OffLine},
      {printers::QueueState{3, {"offline-report"}}, status::OffLine},
      {printers::QueueState{3, {"paused"}}, status::OffLine},
      {printers::QueueState{3, {"shutdown"}}, status::OffLine},
      {printers::QueueState{3, {"media-jam-error"}}, status::OffLine},
      {printers::QueueState{3, {"door-open-error"}}, status::OffLine},
      {printers::QueueState{3, {"cover-open-warning"}}, status::OffLine},
      {std::nullopt, status::OffLine},  // no answer from the scheduler
  };
  // The message names only the first reason, and a missing state prints "no answer" rather than
  // being dereferenced.
  for (const Case& c : cases) {
    EXPECT_EQ(printers::StatusOfQueue(c.state), c.status) << (c.state ? c.state->reasons.front() : "no answer");
  }
}

// What a queue reports of itself decides whether the list goes as text or as raw bytes.
TEST_F(PrintersTest, OnlyAQueueThatLaysTextOutGetsText) {
  struct Case {
    std::optional<printers::QueueKind> kind;
    bool text;
  };
  // The flag must be true for text, but it is not enough: the raw queue's make and model still
  // gives raw bytes although its flag is true.
  const Case cases[] = {
      {printers::QueueKind{"Generic PDF Printer", true}, true},
      {printers::QueueKind{"HP LaserJet 4 Plus, driverless, cups-filters 1.28.17", true}, true},
      {printers::QueueKind{"Local Raw Printer", true}, false},  // no filters: the device gets the bytes
      {printers::QueueKind{"Some Printer", false}, false},      // no text filter installed
      {std::nullopt, false},                                    // no answer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printers::SendsText(c.kind), c.text) << (c.kind ? c.kind->makeAndModel : "no answer");
  }
}

// The raw word is built from linux/lp.h status bits, and the flag tells whether it came from a
// parallel port. The same LP_PSELECD | LP_PERRORP gives 0x10 on a parallel port and 0x90
// otherwise, so the busy reading depends on the port kind.
TEST_F(PrintersTest, DeviceStatusGivesTheStatusByte) {
  struct Case {
    int raw;
    bool parallelPort;
    std::uint8_t status;
  };
  const Case cases[] = {
      {LP_PBUSY | LP_PSELECD | LP_PERRORP, true, 0x90},  // ready
      {LP_PSELECD | LP_PERRORP, true, 0x10},             // busy
      {LP_PBUSY | LP_PSELECD, true, 0x98},               // error: its line is low
      {LP_PBUSY | LP_POUTPA | LP_PERRORP, true, 0xA0},   // out of paper, not selected
      {LP_PSELECD | LP_PERRORP, false, 0x90},            // a USB printer never says busy
      {LP_POUTPA | LP_PSELECD, false, 0xB8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lpstatus::StatusByte({c.raw, c.parallelPort}), c.status) << c.raw << (c.parallelPort ? " lp" : " usb");
  }
}

// A "file:" setting appends: the final read expects the 7 bytes that were already there followed
// by the 6 written, 13 in all.
TEST_F(PrintersTest, AFilePrinterAppendsAndIsReadyWhileTheFileCanBeWritten) {
  support::WriteFile("printed", "before\n");
  const auto printer = printers::MakePrinter("file:printed");
  EXPECT_EQ(printer->Status(), status::Ready);
  EXPECT_TRUE(printer->BeginDocument("LIST"));
  // The length is given so the backspace and form feed go out as plain bytes, six of them, with
  // nothing added.
  EXPECT_TRUE(printer->Write(std::string("a\r\n\b_\f", 6)));
  EXPECT_TRUE(printer->EndDocument());
  // The file is read back only after Release, so the printer has let go of it before the
  // comparison.
  printer->Release();
  EXPECT_EQ(support::ReadFile("printed"), std::string("before\na\r\n\b_\f", 13));

  // A directory cannot be written as a file, so it reports OffLine. The missing path shows that a
  // printer made while its directory is absent does not stay off line once the directories exist.
  std::filesystem::create_directory("a directory");
  EXPECT_EQ(printers::MakePrinter("file:a directory")->Status(), status::OffLine);
  const auto later = printers::MakePrinter("file:no/such/dir/printed");
  EXPECT_EQ(later->Status(), status::OffLine);
  std::filesystem::create_directories("no/such/dir");
  EXPECT_EQ(later->Status(), status::Ready) << "tried again at each status read";
}

TEST_F(PrintersTest, ADevicePrinterReadsItsStatusFromTheDevice) {
  support::WriteFile("lp0", "");
  // Static, so the capture-less lambda can read it and the test can change the answer between two
  // Status calls.
  static std::optional<lpstatus::PortStatus> reported;
  reported = lpstatus::PortStatus{LP_PBUSY | LP_POUTPA | LP_PSELECD | LP_PERRORP, true};
  // The lambda ignores its int argument and returns whatever reported holds at that moment.
  const auto printer = printers::MakeDevicePrinter("lp0", [](int) { return reported; });
  EXPECT_EQ(printer->Status(), 0xB0);
  EXPECT_TRUE(printer->Write("raw"));
  reported = std::nullopt;
  EXPECT_EQ(printer->Status(), status::OffLine) << "a device that gives no status";
  printer->Release();
  EXPECT_EQ(support::ReadFile("lp0"), "raw");
  // Made through MakePrinter, the printer reads status from the device itself, and a plain file
  // yields none, although the printer built with the lambda could write to the same file.
  EXPECT_EQ(printers::MakePrinter("device:lp0")->Status(), status::OffLine) << "a plain file has no printer status";
  EXPECT_EQ(printers::MakePrinter("device:/no/such/lp0")->Status(), status::OffLine);
}

TEST_F(PrintersTest, ASettingThatNamesNoPrinterIsNeverReady) {
  // Bare names, an empty path after a prefix, unknown prefixes, a command line, a pipe and an
  // upper-case "FILE:" are all refused, so prefixes are matched exactly, case included.
  for (const char* setting : {"lp0", "file:", "device:", "pdf:", "cups", "lpr -P office", "|cat > x", "FILE:x"}) {
    const auto printer = printers::MakePrinter(setting);
    EXPECT_EQ(printer->Status(), status::OffLine) << setting;
    EXPECT_FALSE(printer->BeginDocument("LIST")) << setting;
    EXPECT_FALSE(printer->Write("x")) << setting;
  }
  EXPECT_TRUE(std::filesystem::is_empty(directory)) << "nothing was opened or run";
}

}  // namespace
