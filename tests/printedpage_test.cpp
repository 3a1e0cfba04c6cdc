// The pages a line printer makes of a document: lines, form feeds and strike-over.
#include "platform/printer/printedpage.h"

#include <gtest/gtest.h>

namespace {

using printedpage::LayOut;
using printedpage::TextOf;

// Each page's lines as text, pages apart by "|", lines by "/".
std::string Shape(const std::vector<printedpage::Page>& pages) {
  std::string shape;
  for (const printedpage::Page& page : pages) {
    if (!shape.empty()) shape += "|";
    for (std::size_t row = 0; row < page.size(); ++row) shape += (row > 0 ? "/" : "") + TextOf(page[row]);
  }
  return shape;
}

// Which cells of a line are underlined, as "^" under them.
std::string Underlines(const printedpage::Line& line) {
  std::string marks;
  for (const printedpage::Cell& cell : line) marks += cell.underlined ? '^' : ' ';
  return marks.erase(marks.find_last_not_of(' ') + 1);
}

TEST(PrintedPage, LinesAndFormFeedsMakeThePages) {
  struct Case {
    std::string text;
    std::size_t linesPerPage;
    std::string shape;
  };
  const Case cases[] = {
      {"one\r\ntwo\r\n", 66, "one/two"},
      {"a\r\n\f\r\nb\r\n\f\r\n", 66, "a|/b"},  // the last form feed leaves no empty sheet
      {"a\f\f\fb", 66, "a|b"},
      {"a\n\n\r\nb", 66, "a///b"},
      {"1\r\n2\r\n3\r\n4\r\n5", 2, "1/2|3/4|5"},  // a long page goes on on the next sheet
      {"abc\rX", 66, "Xbc"},
      {"\r\n\f", 66, ""},
      {"Gr\u00FC\u00DFe \u2554\u2550", 66, "Gr\u00FC\u00DFe \u2554\u2550"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shape(LayOut(c.text, c.linesPerPage)), c.shape) << c.text;
}

TEST(PrintedPage, StrikingOverUnderlines) {
  struct Case {
    std::string text;
    std::string line;
    std::string underlines;
  };
  const Case cases[] = {
      {"Page 1  BOOK\b\b\b\b____\b ", "Page 1  BOOK", "        ^^^^"},  // the heading as it is sent
      {"__\b\bab", "ab", "^^"},
      {"a b\b\b\b___", "a b", "^^^"},  // the blank between two words too
      {"a\bb", "b", ""},
      {"\b\bx", "x", ""},  // no column before the first
      {"a _", "a _", ""},   // an underscore on an empty cell is one
      {"x\b\u00E9\b_", "\u00E9", "^"},
  };
  for (const Case& c : cases) {
    const std::vector<printedpage::Page> pages = LayOut(c.text, 66);
    ASSERT_EQ(pages.size(), 1u) << c.text;
    EXPECT_EQ(TextOf(pages[0][0]), c.line) << c.text;
    EXPECT_EQ(Underlines(pages[0][0]), c.underlines) << c.text;
  }
}

}  // namespace
