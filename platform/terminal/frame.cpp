#include "platform/terminal/frame.h"

#include <cstring>
#include <utility>

#include "platform/codepage.h"
#include "platform/terminal/glyphs.h"
#include "platform/utf8.h"

namespace frame {
namespace {

using glyphs::LineShape;

struct LineLetter {
  LineShape shape;
  char letter;    // in the terminal's line-drawing set
  char fallback;  // where the terminal has no such line
};

constexpr LineLetter LineLetters[] = {
    {LineShape::UpperLeft, 'l', '+'},  {LineShape::UpperRight, 'k', '+'}, {LineShape::LowerLeft, 'm', '+'},
    {LineShape::LowerRight, 'j', '+'}, {LineShape::Horizontal, 'q', '-'}, {LineShape::Vertical, 'x', '|'},
    {LineShape::TeeRight, 't', '+'},   {LineShape::TeeLeft, 'u', '+'},    {LineShape::TeeUp, 'v', '+'},
    {LineShape::TeeDown, 'w', '+'},    {LineShape::Cross, 'n', '+'},      {LineShape::Block, '0', '#'},
    {LineShape::Checkerboard, 'a', ':'}, {LineShape::Board, 'h', '#'},
};

// A row of scrolled lines worth moving by the terminal rather than painting anew.
constexpr int ShortestMove = 3;
constexpr int LongestShift = 3;
// Cells this close to the cursor are written again rather than jumped over.
constexpr int ShortestJump = 3;
// Blanks this many and more are erased together, and the cursor jumps past them.
constexpr int ShortestErase = 10;

bool RowsEqual(const video::Memory& a, int rowA, const video::Memory& b, int rowB) {
  return std::memcmp(a.data() + rowA * video::RowBytes, b.data() + rowB * video::RowBytes, video::RowBytes) == 0;
}

bool IsBlank(std::uint8_t code) { return code == ' ' || code == 0; }

int Offset(int x, int y) { return (y * video::Columns + x) * 2; }

// Attributes that only a reset takes away, or a default colour that only a reset brings back.
bool NeedsReset(const palette::Look& from, const palette::Look& to) {
  return (from.bold && !to.bold) || (from.dim && !to.dim) || (from.blink && !to.blink) ||
         (from.underline && !to.underline) || (from.reverse && !to.reverse) ||
         (from.foreground >= 0 && to.foreground < 0) || (from.background >= 0 && to.background < 0);
}

}  // namespace

Painter::Painter(Controls controls, palette::Mode mode, bool unicode) : controls_(std::move(controls)), mode_(mode) {
  for (int code = 0; code < 256; ++code) {
    glyphs_[code] = unicode ? Glyph{utf8::Encode(codepage::Unicode(static_cast<std::uint8_t>(code))), false}
                            : GlyphOf(static_cast<std::uint8_t>(code));
  }
}

// Without Unicode, box lines come from the terminal's line-drawing set where it has them.
Painter::Glyph Painter::GlyphOf(std::uint8_t code) const {
  const glyphs::PlainGlyph plain = glyphs::Plain(code);
  if (plain.shape == LineShape::None) return {std::string(1, plain.ascii), false};
  for (const LineLetter& line : LineLetters) {
    if (line.shape != plain.shape) continue;
    for (std::size_t i = 0; i + 1 < controls_.lineChars.size(); i += 2) {
      if (controls_.lineChars[i] == line.letter && !controls_.enterLines.empty()) {
        return {std::string(1, controls_.lineChars[i + 1]), true};
      }
    }
    return {std::string(1, line.fallback), false};
  }
  return {" ", false};
}

void Painter::Forget() {
  screenKnown_ = false;
  pen_.reset();
  cursorShown_.reset();
  cursorX_ = cursorY_ = -1;
}

std::string Painter::Update(const video::Memory& memory, bool blink, Cursor cursor, int columns, int rows) {
  out_.clear();
  if (columns != columns_ || rows != rows_) {
    columns_ = columns;
    rows_ = rows;
    screenKnown_ = false;
  }
  if (!screenKnown_) {
    Clear();
  } else if (blink == shownBlink_) {
    MoveRows(memory);
  }
  for (int y = 0; y < video::Rows; ++y) PaintRow(memory, blink, y);
  shown_ = memory;
  shownBlink_ = blink;
  rowKnown_.fill(true);
  PlaceCursor(cursor);
  return std::move(out_);
}

std::string Painter::EnlargeRequest(int columns, int rows, std::string_view wayOut) {
  out_.clear();
  Forget();
  columns_ = columns;
  rows_ = rows;
  Clear();
  screenKnown_ = false;  // the picture is painted anew once the terminal is large enough
  const std::string lines[] = {
      "Please enlarge the terminal to " + std::to_string(video::Columns) + " x " + std::to_string(video::Rows),
      "(it is now " + std::to_string(columns) + " x " + std::to_string(rows) + ")", std::string(wayOut)};
  const int top = rows / 2 > 0 ? rows / 2 - 1 : 0;
  for (int i = 0; i < 3 && top + i < rows; ++i) {
    const std::string text = lines[i].substr(0, static_cast<std::size_t>(columns));
    out_ += Fill(controls_.moveTo, top + i, (columns - static_cast<long>(text.size())) / 2);
    out_ += text;
  }
  out_ += controls_.hideCursor;
  cursorShown_ = false;
  cursorX_ = cursorY_ = -1;
  return std::move(out_);
}

void Painter::Clear() {
  if (!pen_ || pen_->lines) out_ += controls_.exitLines;
  out_ += controls_.reset;
  out_ += controls_.clear;
  pen_ = Pen{};
  cursorX_ = cursorY_ = 0;
  rowKnown_.fill(false);
  screenKnown_ = true;
}

// Rows that moved up or down together (a list scrolled) are moved by deleting and inserting
// lines: a few bytes instead of repainting every row.
void Painter::MoveRows(const video::Memory& memory) {
  if (controls_.deleteLines.empty() || controls_.insertLines.empty()) return;
  int bestShift = 0;
  int bestFirst = 0;
  int bestLength = 0;
  for (int distance = 1; distance <= LongestShift; ++distance) {
    for (int shift : {distance, -distance}) {
      int length = 0;
      for (int y = 0; y <= video::Rows; ++y) {
        const int from = y + shift;
        const bool moved = y < video::Rows && from >= 0 && from < video::Rows && RowsEqual(memory, y, shown_, from) &&
                           !RowsEqual(memory, y, shown_, y);
        if (moved) {
          ++length;
          continue;
        }
        if (length > bestLength) {
          bestShift = shift;
          bestFirst = y - length;
          bestLength = length;
        }
        length = 0;
      }
    }
  }
  if (bestLength < ShortestMove) return;
  const int last = bestFirst + bestLength - 1;
  const int count = bestShift > 0 ? bestShift : -bestShift;
  // Deleting lines pulls up everything below them; the insertion puts the rows under the
  // moved ones back in their places.
  MoveTo(0, bestShift > 0 ? bestFirst : last - count + 1);
  out_ += Fill(controls_.deleteLines, count);
  cursorX_ = cursorY_ = -1;
  MoveTo(0, bestShift > 0 ? last + 1 : bestFirst - count);
  out_ += Fill(controls_.insertLines, count);
  cursorX_ = cursorY_ = -1;
  const video::Memory before = shown_;
  for (int y = bestFirst; y <= last; ++y) {
    std::memcpy(shown_.data() + y * video::RowBytes, before.data() + (y + bestShift) * video::RowBytes, video::RowBytes);
  }
  const int openedFirst = bestShift > 0 ? last + 1 : bestFirst - count;
  for (int y = openedFirst; y < openedFirst + count; ++y) rowKnown_[y] = false;
}

void Painter::PaintRow(const video::Memory& memory, bool blink, int y) {
  for (int x = 0; x < video::Columns; ++x) {
    const int offset = Offset(x, y);
    const bool changed = !rowKnown_[y] || memory[offset] != shown_[offset] || memory[offset + 1] != shown_[offset + 1] ||
                         (blink != shownBlink_ && (memory[offset + 1] & 0x80) != 0);
    if (!changed) continue;
    if (ClearRestOfRow(memory, blink, x, y)) return;
    if (const int erased = EraseBlanks(memory, blink, x, y); erased > 0) {
      x += erased - 1;
      continue;
    }
    PaintCell(memory[offset], memory[offset + 1], blink, x, y);
  }
}

// Whether the terminal clears cells in the look's background: its own background always, any
// other where it erases in the current colours and nothing right of the picture takes them on.
bool Painter::ClearsInColour(const palette::Look& look) const {
  if (look.reverse || look.underline) return false;
  return look.background < 0 || (controls_.backColourErase && columns_ == video::Columns);
}

// A long run of blanks of one colour inside a row is erased at once.
int Painter::EraseBlanks(const video::Memory& memory, bool blink, int x, int y) {
  const std::uint8_t attr = memory[Offset(x, y) + 1];
  int length = 0;
  while (x + length < video::Columns && IsBlank(memory[Offset(x + length, y)]) &&
         memory[Offset(x + length, y) + 1] == attr) {
    ++length;
  }
  if (controls_.eraseChars.empty() || length < ShortestErase || !ClearsInColour(LookOf(attr, blink, ' '))) return 0;
  MoveTo(x, y);
  Use(LookOf(attr, blink, ' '), false);
  out_ += Fill(controls_.eraseChars, length);
  return length;
}

// A row that ends in blanks of one colour is finished by clearing to its end, where the
// terminal clears in that colour and nothing right of the picture would take it on.
bool Painter::ClearRestOfRow(const video::Memory& memory, bool blink, int x, int y) {
  const std::uint8_t attr = memory[Offset(x, y) + 1];
  if (controls_.clearToEnd.empty() || video::Columns - x < ShortestJump) return false;
  for (int rest = x; rest < video::Columns; ++rest) {
    if (!IsBlank(memory[Offset(rest, y)]) || memory[Offset(rest, y) + 1] != attr) return false;
  }
  const palette::Look look = LookOf(attr, blink, ' ');
  if (!ClearsInColour(look)) return false;
  MoveTo(x, y);
  Use(look, false);
  out_ += controls_.clearToEnd;
  return true;
}

void Painter::PaintCell(std::uint8_t code, std::uint8_t attr, bool blink, int x, int y) {
  if (controls_.lastCellScrolls && x == columns_ - 1 && y == rows_ - 1) return;
  const palette::Look& look = LookOf(attr, blink, code);
  const Glyph& glyph = glyphs_[code];
  MoveTo(x, y);
  Use(look, glyph.lines);
  out_ += glyph.text;
  // After the last column the terminal's cursor waits to wrap: its place is not certain.
  cursorX_ = x + 1 < columns_ ? x + 1 : -1;
}

void Painter::MoveTo(int x, int y) {
  if (cursorX_ == x && cursorY_ == y) return;
  if (cursorY_ == y && cursorX_ >= 0 && x > cursorX_ && x - cursorX_ <= ShortestJump) {
    // The cells in between are written again as they stand, when that needs no other colours.
    std::string again;
    for (int between = cursorX_; between < x && pen_ && rowKnown_[y]; ++between) {
      const int offset = Offset(between, y);
      const Glyph& glyph = glyphs_[shown_[offset]];
      if (!(LookOf(shown_[offset + 1], shownBlink_, shown_[offset]) == pen_->look) || glyph.lines != pen_->lines) break;
      again += glyph.text;
      if (between + 1 == x) {
        out_ += again;
        cursorX_ = x;
        return;
      }
    }
  }
  if (cursorY_ == y && cursorX_ >= 0 && !controls_.toColumn.empty()) {
    out_ += Fill(controls_.toColumn, x);
  } else {
    out_ += Fill(controls_.moveTo, y, x);
  }
  cursorX_ = x;
  cursorY_ = y;
}

void Painter::Use(const palette::Look& look, bool lines) {
  if (!pen_ || NeedsReset(pen_->look, look)) {
    if (!pen_ || pen_->lines) out_ += controls_.exitLines;
    out_ += controls_.reset;
    pen_ = Pen{};
  }
  palette::Look& now = pen_->look;
  const std::pair<bool palette::Look::*, const std::string*> switches[] = {
      {&palette::Look::bold, &controls_.bold},           {&palette::Look::dim, &controls_.dim},
      {&palette::Look::blink, &controls_.blink},         {&palette::Look::underline, &controls_.underline},
      {&palette::Look::reverse, &controls_.reverse},
  };
  for (const auto& [flag, control] : switches) {
    if (look.*flag && !(now.*flag)) out_ += *control;
  }
  if (look.foreground >= 0 && look.foreground != now.foreground) out_ += Fill(controls_.foreground, look.foreground);
  if (look.background >= 0 && look.background != now.background) out_ += Fill(controls_.background, look.background);
  if (lines != pen_->lines) out_ += lines ? controls_.enterLines : controls_.exitLines;
  now = look;
  pen_->lines = lines;
}

const palette::Look& Painter::LookOf(std::uint8_t attr, bool blink, std::uint8_t code) {
  const bool blank = IsBlank(code);
  std::optional<palette::Look>& look = looks_[attr + (blink ? 256 : 0) + (blank ? 512 : 0)];
  if (!look) look = palette::LookFor(attr, blink, mode_, blank);
  return *look;
}

void Painter::PlaceCursor(Cursor cursor) {
  if (cursor.visible) MoveTo(cursor.x - 1, cursor.y - 1);
  if (cursorShown_ == cursor.visible) return;
  out_ += cursor.visible ? controls_.showCursor : controls_.hideCursor;
  cursorShown_ = cursor.visible;
}

std::string Painter::Fill(const std::string& capability, long first, long second) const {
  return controls_.fill(capability, first, second);
}

}  // namespace frame
