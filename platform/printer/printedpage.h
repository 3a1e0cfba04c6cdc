// The pages a line printer makes of a document's text: CR back to the first column, LF down
// a line, form feed to the first column of a new page, backspace back a column so that the next character
// strikes over the one there (an underscore over a letter underlines it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printedpage {

struct Cell {
  std::string glyph;  // one UTF-8 character; empty where nothing was printed
  bool underlined = false;
};
using Line = std::vector<Cell>;
using Page = std::vector<Line>;

// The pages of UTF-8 text with those controls; a page longer than linesPerPage goes on
// on the next, as the paper would. A page on which nothing was printed is not a page: the
// form feed that ends a document leaves no empty sheet.
std::vector<Page> LayOut(std::string_view text, std::size_t linesPerPage);

// The glyphs of a line, a blank for each empty cell, without blanks at its end.
std::string TextOf(const Line& line);

}  // namespace printedpage
