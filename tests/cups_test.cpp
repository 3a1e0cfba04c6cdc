// Printing through a real CUPS scheduler of the test's own: the listing arrives as one raw
// job, byte for byte, and the waiting boxes follow the queue's real state.
#include "platform/dosfile.h"
#include "platform/printer/printers.h"
#include "recsort/actions.h"
#include "tests/support/privatecups.h"
#include "tests/support/sortfixture.h"

namespace {

using support::RowText;

constexpr const char* ListFile = "BYZIP.SRT";
const std::string NoPaper = "No paper  ";
const std::string OffLine = " Off Line  ";

class CupsTest : public sorttest::SortTest {
 protected:
  void UseQueue(const char* setting) { platform::Printers::Install(printers::MakePrinter(setting)); }

  // The word of the waiting box CheckPrinter draws, or "ready" when it returns at once.
  std::string CheckPrinterAnswer() {
    Restart();
    support::WriteFile(ListFile, "x\r\n");
    UseQueue("cups:phonebook");
    Keys({});
    try {
      recsort::CheckPrinter(ListFile);
    } catch (const headless::OutOfKeys&) {
      return RowText(11, 34, 45);
    }
    return "ready";
  }

  support::PrivateCups cups;
};

TEST_F(CupsTest, AListingIsPrintedAsOneRawJob) {
  ASSERT_TRUE(cups.Running());
  support::WriteFile(ListFile, sorttest::NumberedLines(1, 60) + std::string("tab\tbell\a\r\n", 11));
  UseQueue("cups:phonebook");
  EXPECT_EQ(support::RunAction([] { recsort::PrintListFile(ListFile); }), 0);
  const std::string pages = sorttest::PageHeading(1) + sorttest::NumberedLines(1, 52) + sorttest::PageHeading(2) +
                            sorttest::NumberedLines(53, 60) + std::string("tab\tbell\a\r\n", 11) + sorttest::PrintEnd;
  EXPECT_EQ(cups.Printed(), pages);
  EXPECT_FALSE(dosfile::Exists(ListFile));
}

TEST_F(CupsTest, TheBoxesFollowTheQueueState) {
  ASSERT_TRUE(cups.Running());
  EXPECT_EQ(CheckPrinterAnswer(), "ready");
  cups.SetReasons("media-empty-error");
  EXPECT_EQ(CheckPrinterAnswer(), " " + NoPaper + " ");
  cups.SetReasons("offline-report");
  EXPECT_EQ(CheckPrinterAnswer(), OffLine + " ");
  cups.SetReasons("none");
  cups.Pause();
  EXPECT_EQ(CheckPrinterAnswer(), OffLine + " ");
  cups.Resume();
  EXPECT_EQ(CheckPrinterAnswer(), "ready");
}

TEST_F(CupsTest, TheDefaultDestinationWhenNoQueueIsNamed) {
  ASSERT_TRUE(cups.Running());
  UseQueue(nullptr);
  EXPECT_EQ(platform::Printers::Get().Status(), platform::printerstatus::OffLine) << "no default destination yet";
  cups.MakeDefault();
  EXPECT_EQ(platform::Printers::Get().Status(), platform::printerstatus::Ready);
  support::WriteFile(ListFile, "only\r\n");
  EXPECT_EQ(support::RunAction([] { recsort::PrintListFile(ListFile); }), 0);
  EXPECT_EQ(cups.Printed(), sorttest::PageHeading(1) + "only\r\n" + sorttest::PrintEnd);
}

TEST_F(CupsTest, ASchedulerThatCannotBeReachedIsOffLine) {
  cups.Stop();
  EXPECT_EQ(CheckPrinterAnswer(), OffLine + " ");
  EXPECT_EQ(printers::MakePrinter("cups:phonebook")->BeginDocument("LIST"), false);
}

}  // namespace
