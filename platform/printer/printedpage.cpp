#include "platform/printer/printedpage.h"

#include <algorithm>

#include "platform/utf8.h"

namespace printedpage {
namespace {

// The character at the start of text, whole.
std::string_view FirstCharacter(std::string_view text) {
  std::size_t length = 1;
  while (length < text.size() && utf8::IsContinuationByte(text[length])) ++length;
  return text.substr(0, length);
}

bool HasGlyphs(const Page& page) {
  return std::any_of(page.begin(), page.end(), [](const Line& line) { return !TextOf(line).empty(); });
}

// What a second strike on a cell leaves: an underscore under a glyph or a printed blank
// underlines it, a blank adds nothing, any other character takes the place of the one there.
void StrikeOver(Cell& cell, std::string_view glyph) {
  if (glyph == " ") {
    if (cell.glyph.empty()) cell.glyph = " ";
  } else if (glyph == "_" && !cell.glyph.empty() && cell.glyph != "_") {
    cell.underlined = true;
  } else {
    cell.underlined = cell.underlined || cell.glyph == "_";
    cell.glyph = glyph;
  }
}

class LinePrinter {
 public:
  explicit LinePrinter(std::size_t linesPerPage) : linesPerPage_(std::max<std::size_t>(linesPerPage, 1)) {}

  void Feed(std::string_view text) {
    while (!text.empty()) {
      const std::string_view character = FirstCharacter(text);
      text.remove_prefix(character.size());
      Take(character);
    }
  }

  std::vector<Page> Pages() {
    EjectPage();
    return std::move(pages_);
  }

 private:
  void Take(std::string_view character) {
    if (character == "\r") {
      column_ = 0;
    } else if (character == "\n") {
      if (++line_ == linesPerPage_) EjectPage();
    } else if (character == "\f") {
      EjectPage();
    } else if (character == "\b") {
      if (column_ > 0) --column_;
    } else {
      Strike(character);
    }
  }

  void Strike(std::string_view glyph) {
    if (page_.size() <= line_) page_.resize(line_ + 1);
    Line& line = page_[line_];
    if (line.size() <= column_) line.resize(column_ + 1);
    StrikeOver(line[column_++], glyph);
  }

  // As on a dot matrix printer, a new page also returns to the first column.
  void EjectPage() {
    if (HasGlyphs(page_)) pages_.push_back(std::move(page_));
    page_.clear();
    line_ = 0;
    column_ = 0;
  }

  std::size_t linesPerPage_;
  std::vector<Page> pages_;
  Page page_;
  std::size_t line_ = 0;
  std::size_t column_ = 0;
};

}  // namespace

std::vector<Page> LayOut(std::string_view text, std::size_t linesPerPage) {
  LinePrinter printer(linesPerPage);
  printer.Feed(text);
  return printer.Pages();
}

std::string TextOf(const Line& line) {
  std::string text;
  for (const Cell& cell : line) text += cell.glyph.empty() ? " " : cell.glyph;
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace printedpage
