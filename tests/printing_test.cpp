// Printing a list: the waiting boxes while the printer is not ready, the pages, and the
// heading's bytes.
#include <csignal>

#include "platform/dosfile.h"
#include "platform/endrequest.h"
#include "recsort/actions.h"
#include "tests/support/sortfixture.h"

namespace {

using keys::operator+;
using support::Attr;
using support::ReadFile;
using support::RowText;

// The list file the print actions read. A finished or abandoned print deletes it, while a failed
// or interrupted one leaves it for another try.
constexpr const char* ListFile = "BYFIRST.SRT";
using sorttest::NumberedLines;

// The expected printouts are built from these fixture pieces, so the tests below check page breaks
// and contents rather than the heading's own bytes.
const std::string Page1 = sorttest::PageHeading(1);
const std::string Page2 = sorttest::PageHeading(2);
const std::string End = sorttest::PrintEnd;

// PrintList runs the print alone, and CheckThenPrint runs the printer check with its waiting boxes
// first. RunAction returns the exit code the tests compare: 0, 160 after a write failure, 130 or
// 143 after an end request.
class PrintingTest : public sorttest::SortTest {
 protected:
  int PrintList() { return support::RunAction([] { recsort::PrintListFile(ListFile); }); }
  int CheckThenPrint() {
    return support::RunAction([] {
      recsort::CheckPrinter(ListFile);
      recsort::PrintListFile(ListFile);
    });
  }
};

TEST_F(PrintingTest, PagesOfFiftyTwoLinesUnderTheirHeadings) {
  struct Case {
    int lines;
    std::string printed;
  };
  const Case cases[] = {
      {1, Page1 + NumberedLines(1, 1) + End},
      {52, Page1 + NumberedLines(1, 52) + End},
      {53, Page1 + NumberedLines(1, 52) + Page2 + NumberedLines(53, 53) + End},
      {104, Page1 + NumberedLines(1, 52) + Page2 + NumberedLines(53, 104) + End},
  };
  for (const Case& c : cases) {
    Restart();
    support::WriteFile(ListFile, NumberedLines(1, c.lines));
    EXPECT_EQ(PrintList(), 0);
    EXPECT_EQ(printer->Printed(), c.printed) << c.lines << " lines";
    EXPECT_EQ(printer->Documents(), 1);
    EXPECT_EQ(printer->Title(), ListFile);
    EXPECT_FALSE(dosfile::Exists(ListFile));
  }
}

TEST_F(PrintingTest, TheDateIsReadForEveryPage) {
  support::WriteFile(ListFile, NumberedLines(1, 150));
  // Dates are handed out one per read. 150 lines make three pages (1 to 52, 53 to 104, 105 to
  // 150), and each heading shows the next date, so the clock is read once for each page, not once
  // for the whole print.
  clock->DatesInTurn({{1992, 12, 31, 4}, {1993, 1, 1, 5}, {1993, 3, 7, 0}});
  EXPECT_EQ(PrintList(), 0);
  const std::string& printed = printer->Printed();
  EXPECT_NE(printed.find("\r\n12/31/1992\r\n\n\n\r\nline 1\r\n"), std::string::npos);
  EXPECT_NE(printed.find("\r\n1/1/1993\r\n\n\n\r\nline 53\r\n"), std::string::npos);
  EXPECT_NE(printed.find("Page No.   3"), std::string::npos);
  EXPECT_NE(printed.find("\r\n3/7/1993\r\n\n\n\r\nline 105\r\n"), std::string::npos);
}

TEST_F(PrintingTest, ALineLongerThan255CharactersIsCut) {
  // The first 255 characters are printed and "next" follows on its own line, so the rest of a long
  // line is dropped, not wrapped onto a new line.
  support::WriteFile(ListFile, std::string(300, 'x') + "\r\nnext\r\n");
  EXPECT_EQ(PrintList(), 0);
  EXPECT_EQ(printer->Printed(), Page1 + std::string(255, 'x') + "\r\nnext\r\n" + End);
}

// Seven records fill 56 lines: the seventh is split after its fourth line.
TEST_F(PrintingTest, ASortedListPrintsWithTheSeventhRecordSplit) {
  std::vector<phonefile::PhoneRecord> book;
  // The records are written from G down to A, so a printout that starts with "A Last" shows the
  // list was sorted. With a company and a memo, each record takes eight lines, and seven take 56.
  for (char c = 'G'; c >= 'A'; --c) {
    phonefile::PhoneRecord record = records::Make("Last", std::string(1, c));
    record.Company.Assign("Co " + std::string(1, c));
    record.Memo1.Assign("memo " + std::string(1, c));
    book.push_back(record);
  }
  records::WriteDataFile(book);
  // ToPrintQuestion(1) followed by 'y' answers the questions so the sorted list goes to the
  // printer.
  EXPECT_EQ(Recsort(sorttest::ToPrintQuestion(1) + keys::KeyList{'y'}), 0);
  const std::string& printed = printer->Printed();
  EXPECT_EQ(printed.find(Page1 + "A Last\r\n"), 0u);
  // Page 1 holds 6 × 8 = 48 lines of six records plus the seventh record's first four lines, 52 in
  // all; its other four lines follow the second heading.
  const std::string split = "G Last\r\n           \r\nTel.           \r\nCo G\r\n" + Page2 + "memo G\r\n\r\n  \r\n  \r\n";
  EXPECT_NE(printed.find(split + End), std::string::npos);
  // rfind finds the last End, and what remains from it is exactly End, so the end sequence closes
  // the printout with nothing after it.
  EXPECT_EQ(printed.size() - printed.rfind(End), End.size());
  EXPECT_FALSE(dosfile::Exists(ListFile));
  // The question box gave way to full blocks before printing began.
  EXPECT_EQ(support::Char(22, 13), 219);
  EXPECT_EQ(Attr(58, 19), 0x78);
}

TEST_F(PrintingTest, WaitingBoxesFollowThePrinterStatus) {
  struct Case {
    std::uint8_t status;
    int x;
    std::string word;
    std::uint8_t attr;
    std::string line1, line2;
  };
  // 0x30 and 0xB8 lead to the paper box, and 0x98, 0x10 and 0x00 to the off-line box. The word's
  // start column and colour differ between the two boxes, but the frame and the Esc line are the
  // same.
  const Case cases[] = {
      {0x30, 35, "No paper  ", 0x71, "Your printer has ", "Load the printer and hit any key to continue..."},
      {0xB8, 35, "No paper  ", 0x71, "Your printer has ", "Load the printer and hit any key to continue..."},
      {0x98, 34, " Off Line  ", 244, "Your printer is ", "Turn printer On and hit any key to continue..."},
      {0x10, 34, " Off Line  ", 244, "Your printer is ", "Turn printer On and hit any key to continue..."},
      {0x00, 34, " Off Line  ", 244, "Your printer is ", "Turn printer On and hit any key to continue..."},
  };
  for (const Case& c : cases) {
    Restart();
    support::WriteFile(ListFile, "x\r\n");
    printer->StatusesInTurn({c.status});
    Keys({});
    // No keys are queued, so CheckPrinter throws OutOfKeys while it waits, and the box is still on
    // screen for the checks that follow.
    EXPECT_THROW(recsort::CheckPrinter(ListFile), headless::OutOfKeys);
    EXPECT_EQ(RowText(11, 17, 17 + static_cast<int>(c.line1.size()) - 1), c.line1) << int{c.status};
    EXPECT_EQ(RowText(11, c.x, c.x + static_cast<int>(c.word.size()) - 1), c.word);
    EXPECT_EQ(Attr(c.x, 11), c.attr);
    EXPECT_EQ(RowText(12, 17, 17 + static_cast<int>(c.line2.size()) - 1), c.line2);
    EXPECT_EQ(RowText(14, 17, 30), "Esc -Main Menu");
    EXPECT_EQ(Attr(17, 14), 0x2E);
    EXPECT_EQ(Attr(21, 14), 0x2F);
    EXPECT_EQ(Attr(15, 10), 0x2F);  // the double frame, white on green
  }
}

TEST_F(PrintingTest, AnyKeyTestsThePrinterAgain) {
  support::WriteFile(ListFile, "x\r\n");
  // StatusesInTurn hands out one status per read; printing goes ahead only after the fifth read
  // returns 0x90.
  printer->StatusesInTurn({0x30, 0x30, 0x00, 0x00, 0x90});
  Keys({'a', keys::F1});  // F1 arrives as 0 and its scan code: two keys here, the second not needed
  EXPECT_EQ(CheckThenPrint(), 0);
  EXPECT_EQ(display->KeysLeft(), 0) << "the scan code of F1 stays in the keyboard, unread";
  EXPECT_EQ(printer->StatusReads(), 5);
  EXPECT_EQ(printer->Printed(), Page1 + "x\r\n" + End);
}

// Esc abandons the print: no document is begun, and the list file is deleted anyway.
TEST_F(PrintingTest, EscAtTheBoxPrintsNothingAndDeletesTheList) {
  support::WriteFile(ListFile, "x\r\n");
  printer->StatusesInTurn({0x00});
  Keys({keys::Esc});
  EXPECT_EQ(CheckThenPrint(), 0);
  EXPECT_EQ(printer->Printed(), "");
  EXPECT_EQ(printer->Documents(), 0);
  EXPECT_FALSE(dosfile::Exists(ListFile));
}

TEST_F(PrintingTest, AMissingListFileIsReportedForThreeSeconds) {
  // No list file was written, so the action shows the message, pauses 3000 ms on the test clock,
  // prints nothing and still ends with 0.
  EXPECT_EQ(PrintList(), 0);
  EXPECT_EQ(RowText(12, 28, 51), "Printing File NOT found.");
  EXPECT_EQ(Attr(28, 12), 0x1E);
  EXPECT_EQ(clock->Pauses().back(), 3000);
  EXPECT_EQ(printer->Printed(), "");
}

TEST_F(PrintingTest, APrinterThatFailsWhilePrintingEndsWithTheRunTimeError) {
  // FailAfter(1000) makes the test printer fail partway through 20000 lines. The action writes the
  // runtime error to stdout, exits with 160 and cancels the document it had begun.
  support::WriteFile(ListFile, NumberedLines(1, 20000));
  printer->FailAfter(1000);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(PrintList(), 160);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Runtime error 160 at Write test printer\n");
  EXPECT_TRUE(dosfile::Exists(ListFile)) << "the list stays for another try";
  EXPECT_EQ(printer->Documents(), 0) << "a failed print is not handed over";
  EXPECT_EQ(printer->Cancelled(), 1);
}

// A printer that lays the text out itself gets UTF-8 and the page's own controls only: the
// heading's underlining stays, a stray control byte of a record goes.
TEST_F(PrintingTest, ATextPrinterGetsUtf8WithoutTheRecordsControlBytes) {
  // The list mixes code page 437 letters with a tab, a bell, an escape sequence, a backspace and
  // DEL. The expected text keeps the letters as UTF-8 and the "[2J" that follows the escape byte,
  // drops the control bytes and ends in a bare form feed instead of End.
  support::WriteFile(ListFile, "Caf\x82 \x9B\x9C\x9D\r\ntab\tbell\a\x1B[2Jback\bspace\x7F\r\nfeed\fend\r\n");
  // TakeText makes the test printer report that it lays text out itself, which switches the print
  // to the text path.
  printer->TakeText();
  EXPECT_EQ(PrintList(), 0);
  EXPECT_EQ(printer->Printed(),
            Page1 + "Caf\u00E9 \u00A2\u00A3\u00A5\r\ntabbell[2Jbackspace\r\nfeedend\r\n\f")
      << "the line end after the last form feed would cost a text filter an empty sheet";
}

TEST_F(PrintingTest, ARawPrinterGetsTheBytesUnchanged) {
  // Without TakeText the printer takes raw bytes, so code page 437 bytes and control bytes arrive
  // unchanged between the heading and End.
  const std::string lines = "Caf\x82 \x9B\x9C\x9D\r\ntab\tbell\a\r\n";
  support::WriteFile(ListFile, lines);
  EXPECT_EQ(PrintList(), 0);
  EXPECT_EQ(printer->Printed(), Page1 + lines + End);
}

// Ctrl-C while the printer takes nothing: the printer gives up its wait, the document is
// cancelled and the program ends as interrupted, never with exit code 0.
TEST_F(PrintingTest, AnEndRequestWhilePrintingCancelsTheDocument) {
  struct Case {
    int signal;
    int exitCode;
  };
  // The exit code is 128 plus the signal number: SIGINT 2 gives 130, SIGTERM 15 gives 143.
  for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
    Restart();
    support::WriteFile(ListFile, NumberedLines(1, 20000));
    printer->FailAfter(1000);
    // The end request is noted before the print starts; Clear removes it afterwards so the next
    // case and later tests begin without one.
    endrequest::Note(c.signal);
    EXPECT_EQ(PrintList(), c.exitCode);
    endrequest::Clear();
    EXPECT_EQ(printer->Documents(), 0);
    EXPECT_EQ(printer->Cancelled(), 1);
    EXPECT_TRUE(dosfile::Exists(ListFile));
  }
}

}  // namespace
