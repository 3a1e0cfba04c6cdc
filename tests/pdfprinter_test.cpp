// Lists printed as a PDF: one page for each printed page, on the system's paper, with text
// that poppler's tools read back (pdfinfo, pdftotext from Debian's poppler-utils).
#include <cstdlib>
#include <filesystem>

#include "platform/printer/printers.h"
#include "recsort/actions.h"
#include "tests/support/command.h"
#include "tests/support/sortfixture.h"

namespace {

constexpr const char* ListFile = "BYNAME.SRT";

class PdfPrinterTest : public sorttest::SortTest {
 protected:
  // PAPERSIZE is set with setenv, so it is removed here before it can reach a later test.
  void TearDown() override {
    unsetenv("PAPERSIZE");
    sorttest::SortTest::TearDown();
  }

  // Prints the list to pdf:list.pdf on the paper named; the exit code.
  int PrintAsPdf(const std::string& lines, const char* paper, const std::string& setting = "pdf:list.pdf") {
    Restart();
    setenv("PAPERSIZE", paper, 1);
    support::WriteFile(ListFile, lines);
    // The printer is made from the setting, "pdf:" and a path, and installed before the list is
    // printed.
    platform::Printers::Install(printers::MakePrinter(setting.c_str()));
    return support::RunAction([] { recsort::PrintListFile(ListFile); });
  }

  // pdfinfo pads each "Field:" with blanks, so the value starts at the first non-blank after the
  // colon, e.g. "Pages:          2" gives "2"; an absent field gives an empty string.
  static std::string Info(const std::string& field) {
    const support::CommandResult info = support::RunCommand({"pdfinfo", "list.pdf"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    const std::size_t at = info.out.find(field + ":");
    if (at == std::string::npos) return "";
    const std::size_t value = info.out.find_first_not_of(' ', at + field.size() + 1);
    return info.out.substr(value, info.out.find('\n', value) - value);
  }

  // The text in the order it was drawn, each run of blanks as one.
  static std::string Text() {
    // -raw keeps the drawing order, "-" writes to standard output, and pdftotext ends each page
    // with a form feed.
    const support::CommandResult text = support::RunCommand({"pdftotext", "-raw", "list.pdf", "-"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    std::string words;
    for (char c : text.out) {
      // A blank is kept only when the text so far does not end in one, e.g. "a   b" becomes "a b".
      if (c != ' ' || words.empty() || words.back() != ' ') words += c;
    }
    return words;
  }
};

TEST_F(PdfPrinterTest, EachPrintedPageIsAPageWithItsHeadingDateAndLines) {
  ASSERT_EQ(PrintAsPdf(sorttest::NumberedLines(1, 60) + "Caf\x82 \x9B\x9C\x9D tab\there\r\n", "a4"), 0);
  // 60 lines make two pages because a page holds 52 list lines, as the loop below checks against
  // the form feed.
  EXPECT_EQ(Info("Pages"), "2");
  EXPECT_EQ(Info("Page size"), "595.276 x 841.89 pts (A4)");
  EXPECT_EQ(Info("Title"), ListFile);
  const std::string text = Text();
  const std::size_t secondPage = text.find('\f');
  ASSERT_NE(secondPage, std::string::npos);
  EXPECT_NE(text.find("Page No. 1 SORTED TELEPHONE BOOK\n9/30/1992\nline 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Page No. 2 SORTED TELEPHONE BOOK\n9/30/1992\nline 53\n", secondPage), std::string::npos);
  EXPECT_NE(text.find("9/30/1992"), std::string::npos);
  for (int k = 1; k <= 60; ++k) {
    const std::size_t line = text.find("line " + std::to_string(k) + "\n");
    EXPECT_NE(line, std::string::npos) << k;
    EXPECT_EQ(line > secondPage, k > 52) << k;
  }
  // The bytes of the last printed line must come back as these characters, and the tab is dropped.
  EXPECT_NE(text.find("Caf\u00E9 \u00A2\u00A3\u00A5 tabhere"), std::string::npos) << text;
  EXPECT_EQ(text.find('_'), std::string::npos) << "the underline is drawn, not typed";
  EXPECT_EQ(text.find('\b'), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2) << "the colour file and the PDF only";
}

TEST_F(PdfPrinterTest, ThePaperIsTheSystemsPaper) {
  ASSERT_EQ(PrintAsPdf("x\r\n", "letter"), 0);
  EXPECT_EQ(Info("Page size"), "612 x 792 pts (letter)");
  EXPECT_EQ(Info("Pages"), "1");
}

// A file already at the path is overwritten whole, so the result starts with the PDF header; a
// folder that does not exist makes the printer OffLine, and printing there ends with error 160 at
// Close and creates no folder.
TEST_F(PdfPrinterTest, TheFileIsReplacedWholeAndAFolderThatCannotBeWrittenIsOffLine) {
  support::WriteFile("list.pdf", "an earlier list");
  ASSERT_EQ(PrintAsPdf("x\r\n", "a4"), 0);
  EXPECT_EQ(support::ReadFile("list.pdf").rfind("%PDF-", 0), 0u);

  EXPECT_EQ(printers::MakePrinter("pdf:no/such/folder/list.pdf")->Status(), platform::printerstatus::OffLine);
  EXPECT_EQ(printers::MakePrinter("pdf:list.pdf")->Status(), platform::printerstatus::Ready);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(PrintAsPdf("x\r\n", "a4", "pdf:no/such/folder/list.pdf"), 160);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Runtime error 160 at Close pdf:no/such/folder/list.pdf\n");
  EXPECT_FALSE(std::filesystem::exists("no"));
}

}  // namespace
