// The printer utilities: the status tests and underlined printing.
#include "common/scrutil.h"
#include "tests/support/recordingprinter.h"
#include "tests/support/screentest.h"

namespace {

// The recording printer is installed after the base SetUp so it is the one the utilities reach.
// The pointer is kept so tests can script statuses and read back what was printed.
class PrinterUtilitiesTest : public support::ScreenTest {
 protected:
  void SetUp() override {
    support::ScreenTest::SetUp();
    printer = &support::InstallRecordingPrinter();
  }
  support::RecordingPrinter* printer = nullptr;
};

TEST_F(PrinterUtilitiesTest, StatusBitsGiveReadyAndPaperOut) {
  struct Case {
    std::uint8_t status;
    bool ready, paperOut;
  };
  const Case cases[] = {
      {0x90, true, false},  {0xD0, true, false},  {0x98, false, false},  // I/O error
      {0x30, false, true},  {0x10, false, false},                       // busy
      {0x80, false, false},                                             // not selected
      {0xB0, true, true},   {0x00, false, false},
  };
  for (const Case& c : cases) {
    // Each case scripts one status, and both calls below must read it, so the total number of
    // reads is two per case.
    printer->StatusesInTurn({c.status});
    EXPECT_EQ(scrutil::PrinterReady(0), c.ready) << int{c.status};
    EXPECT_EQ(scrutil::PaperOut(0), c.paperOut) << int{c.status};
  }
  EXPECT_EQ(printer->StatusReads(), 2 * static_cast<int>(std::size(cases))) << "each test reads a fresh status";
  EXPECT_FALSE(scrutil::PrinterReady(1)) << "there is no second printer";
}

// The expected stream is "ABC", three backspaces, three underscores, then the empty call's
// backspace and a blank. The return values are ' ' and '\b'.
TEST_F(PrinterUtilitiesTest, UnderlinedTextOverprintsUnderscores) {
  printer::BeginDocument("t");
  EXPECT_EQ(scrutil::PrintUnderlined("ABC"), ' ');
  EXPECT_EQ(scrutil::PrintUnderlined(""), '\b');
  printer::EndDocument();
  EXPECT_EQ(printer->Printed(), "ABC\b\b\b___\b ");
}

}  // namespace
