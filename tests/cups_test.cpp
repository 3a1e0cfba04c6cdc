// Printing through a real CUPS scheduler of the test's own: a raw queue gets the listing as
// one raw job, byte for byte; a queue with a driver gets it as text/plain and prints the PDF
// CUPS's text filter makes of it; the waiting boxes follow the queue's real state.
#include <cups/ipp.h>

#include <csignal>

#include "platform/dosfile.h"
#include "platform/endrequest.h"
#include "tests/support/filteredtext.h"
#include "tests/support/command.h"
#include "platform/printer/printers.h"
#include "recsort/actions.h"
#include "tests/support/privatecups.h"
#include "tests/support/sortfixture.h"

namespace {

using support::FilteredText;
using support::RowText;

// The listing is deleted after a whole print and kept when a job is cancelled.
constexpr const char* ListFile = "BYZIP.SRT";
// The box word is compared against a 12-column slice (columns 34 to 45), so " " + NoPaper + " "
// and OffLine + " " each pad to 12 characters.
const std::string NoPaper = "No paper  ";
const std::string OffLine = " Off Line  ";

class CupsTest : public sorttest::SortTest {
 protected:
  // A setting such as "cups:phonebook" names the queue. A null or empty setting means the default
  // destination.
  void UseQueue(const char* setting) { platform::Printers::Install(printers::MakePrinter(setting)); }

  // The word of the waiting box CheckPrinter draws, or "ready" when it returns at once.
  std::string CheckPrinterAnswer() {
    // A fresh run with no keys: a waiting box stops at its key read with OutOfKeys, and row 11
    // then holds its word.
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
  const std::vector<support::PrivateCups::Job> jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].format, "application/vnd.cups-raw") << "a raw queue passes the bytes on unfiltered";
  EXPECT_EQ(jobs[0].document, pages);
}

TEST_F(CupsTest, AQueueWithADriverGetsTextThatItsFilterLaysOut) {
  ASSERT_TRUE(cups.Running());
  // Bytes 0x82 and 0x9B to 0x9D arrive as é ¢ £ ¥ in the text job. Tab, bell and ESC are dropped,
  // and a form feed ends the text.
  support::WriteFile(ListFile, sorttest::NumberedLines(1, 60) + "Caf\x82 \x9B\x9C\x9D tab\tbell\a\x1B[0m\r\n");
  UseQueue("cups:phonebook-pdf");
  EXPECT_EQ(support::RunAction([] { recsort::PrintListFile(ListFile); }), 0);
  const std::string pdf = cups.Printed(support::PrivateCups::PdfQueue);
  const std::vector<support::PrivateCups::Job> jobs = cups.Jobs(support::PrivateCups::PdfQueue);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].format, "text/plain");
  EXPECT_EQ(jobs[0].document, sorttest::PageHeading(1) + sorttest::NumberedLines(1, 52) + sorttest::PageHeading(2) +
                                  sorttest::NumberedLines(53, 60) + "Caf\u00E9 \u00A2\u00A3\u00A5 tabbell[0m\r\n\f");

  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u) << "the filters made a PDF of the text";
  support::WriteFile("printed.pdf", pdf);
  const std::string info = support::RunCommand({"pdfinfo", "printed.pdf"}).out;
  // pdfinfo's page count shows the filter kept the two-page split.
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  const std::string text = FilteredText("printed.pdf");
  EXPECT_NE(text.find("Page No. 1 SORTED TELEPHONE BOOK\n9/30/1992\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Page No. 2 SORTED TELEPHONE BOOK\n9/30/1992\n"), std::string::npos);
  for (int k = 1; k <= 60; ++k) EXPECT_NE(text.find("line " + std::to_string(k) + "\n"), std::string::npos) << k;
  EXPECT_NE(text.find("Caf\u00E9 \u00A2\u00A3\u00A5 tabbell[0m"), std::string::npos);
  // Neither underscores nor backspaces may reach the extracted text, so the heading's underline is
  // not printed as separate characters.
  EXPECT_EQ(text.find("_"), std::string::npos) << "the heading is underlined, not followed by underscores";
  EXPECT_EQ(text.find("\b"), std::string::npos);
}

// The queue's printer, with something going wrong while the second piece of the list is on
// its way: Ctrl-C is pressed, or the connection fails.
enum class Fault { CtrlC, WriteFails };

// Forwards every call to the wrapped queue, except that the second Write either fails or raises
// Ctrl-C.
class FaultWhileSending final : public platform::Printer {
 public:
  FaultWhileSending(std::unique_ptr<platform::Printer> queue, Fault fault) : queue_(std::move(queue)), fault_(fault) {}
  std::string Name() const override { return queue_->Name(); }
  std::uint8_t Status() override { return queue_->Status(); }
  bool BeginDocument(std::string_view title) override { return queue_->BeginDocument(title); }
  bool TakesText() const override { return queue_->TakesText(); }
  bool Write(std::string_view bytes) override {
    // Every Write is counted. For WriteFails, the second call returns false without passing its
    // bytes on. For CtrlC, SIGINT is noted and that piece is still forwarded.
    if (++writes_ == 2 && fault_ == Fault::WriteFails) return false;
    if (writes_ == 2) endrequest::Note(SIGINT);
    return queue_->Write(bytes);
  }
  bool EndDocument() override { return queue_->EndDocument(); }
  void Release() override { queue_->Release(); }

 private:
  std::unique_ptr<platform::Printer> queue_;
  Fault fault_;
  int writes_ = 0;
};

// A job not sent whole is cancelled, never handed over to print half a list.
TEST_F(CupsTest, AJobCutShortByCtrlCOrAFailureIsCancelled) {
  ASSERT_TRUE(cups.Running());
  struct Case {
    const char* queue;
    Fault fault;
    int exitCode;
  };
  const Case cases[] = {
      {support::PrivateCups::Queue, Fault::CtrlC, 130},
      {support::PrivateCups::PdfQueue, Fault::CtrlC, 130},
      {support::PrivateCups::Queue, Fault::WriteFails, 160},
  };
  for (const Case& c : cases) {
    const std::string queue = c.queue;
    // 20000 lines make a listing long enough to be sent in more than one Write.
    support::WriteFile(ListFile, sorttest::NumberedLines(1, 20000));
    platform::Printers::Install(std::make_unique<FaultWhileSending>(printers::MakePrinter(("cups:" + queue).c_str()), c.fault));
    ::testing::internal::CaptureStdout();
    // Ctrl-C ends the run with 130, and a failed write with 160.
    EXPECT_EQ(support::RunAction([] { recsort::PrintListFile(ListFile); }), c.exitCode) << queue;
    ::testing::internal::GetCapturedStdout();
    // The noted SIGINT is cleared, so the next case does not start as interrupted.
    endrequest::Clear();
    // Nothing may come out of the queue, every job it holds must be cancelled, and the listing
    // file stays for another try.
    EXPECT_EQ(cups.Printed(c.queue).size(), 0u) << queue;
    const std::vector<support::PrivateCups::Job> jobs = cups.Jobs(c.queue);
    ASSERT_FALSE(jobs.empty()) << queue;
    for (const support::PrivateCups::Job& job : jobs) EXPECT_EQ(job.state, IPP_JSTATE_CANCELED) << queue;
    EXPECT_TRUE(dosfile::Exists(ListFile));
  }
}

TEST_F(CupsTest, TheBoxesFollowTheQueueState) {
  ASSERT_TRUE(cups.Running());
  EXPECT_EQ(CheckPrinterAnswer(), "ready");
  // The printer-state reasons set on the queue decide the box: media-empty-error shows No paper,
  // and offline-report shows Off Line.
  cups.SetReasons("media-empty-error");
  EXPECT_EQ(CheckPrinterAnswer(), " " + NoPaper + " ");
  cups.SetReasons("offline-report");
  EXPECT_EQ(CheckPrinterAnswer(), OffLine + " ");
  cups.SetReasons("none");
  // A paused queue with no reasons is shown as Off Line as well.
  cups.Pause();
  EXPECT_EQ(CheckPrinterAnswer(), OffLine + " ");
  cups.Resume();
  EXPECT_EQ(CheckPrinterAnswer(), "ready");
}

// Unset, or set but empty: the default destination.
TEST_F(CupsTest, TheDefaultDestinationWhenNoQueueIsNamed) {
  ASSERT_TRUE(cups.Running());
  UseQueue(nullptr);
  // With no default destination yet, a null setting finds no printer and reports OffLine.
  EXPECT_EQ(platform::Printers::Get().Status(), platform::printerstatus::OffLine) << "no default destination yet";
  cups.MakeDefault();
  std::string printed;
  // Both a null and an empty setting print through the new default. Each run adds one page
  // heading, the line and PrintEnd to the expected output.
  for (const char* setting : {static_cast<const char*>(nullptr), ""}) {
    UseQueue(setting);
    EXPECT_EQ(platform::Printers::Get().Status(), platform::printerstatus::Ready);
    support::WriteFile(ListFile, "only\r\n");
    EXPECT_EQ(support::RunAction([] { recsort::PrintListFile(ListFile); }), 0);
    printed += sorttest::PageHeading(1) + "only\r\n" + sorttest::PrintEnd;
  }
  EXPECT_EQ(cups.Printed(), printed);
}

TEST_F(CupsTest, ASchedulerThatCannotBeReachedIsOffLine) {
  // With the scheduler stopped, the box says Off Line and BeginDocument is refused.
  cups.Stop();
  EXPECT_EQ(CheckPrinterAnswer(), OffLine + " ");
  EXPECT_EQ(printers::MakePrinter("cups:phonebook")->BeginDocument("LIST"), false);
}

}  // namespace
