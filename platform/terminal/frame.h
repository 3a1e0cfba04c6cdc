// The bytes that bring the terminal's screen up to date with video memory. The painter keeps
// a copy of what the terminal shows and sends only the cells that changed, moving rows that
// scrolled with the terminal's own line insert and delete; a whole update is one string, so
// that it reaches the terminal in one write.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/palette.h"
#include "platform/video.h"

namespace frame {

// The control strings of the terminal type, padding removed; empty where the type lacks one.
// Those with parameters are filled in through `fill`.
struct Controls {
  std::string clear;       // clear the screen, cursor home
  std::string clearToEnd;  // clear to the end of the line in the current colours
  std::string eraseChars;  // count: blank cells from the cursor on, which stays
  std::string reset;       // all attributes off
  std::string bold, dim, blink, underline, reverse;
  std::string enterLines, exitLines;  // the line-drawing character set
  std::string lineChars;              // pairs: line-drawing letter, the terminal's character
  std::string showCursor, hideCursor;
  std::string moveTo;                    // row, column (0-based)
  std::string toColumn;                  // column (0-based)
  std::string foreground, background;    // colour number
  std::string deleteLines, insertLines;  // count
  bool backColourErase = false;   // clearing fills in the current background
  bool lastCellScrolls = false;   // writing the lower right corner scrolls the screen
  std::string (*fill)(const std::string& capability, long first, long second) = nullptr;
};

struct Cursor {
  bool visible;
  int x, y;  // 1-based
};

class Painter {
 public:
  Painter(Controls controls, palette::Mode mode, bool unicode);

  // The terminal's screen is no longer known (new, cleared by someone else, resized): the
  // next update clears it and paints every cell.
  void Forget();
  // The bytes for the picture in video memory on a terminal of the given size (at least
  // 80 x 25; the picture sits top left).
  std::string Update(const video::Memory& memory, bool blink, Cursor cursor, int columns, int rows);
  // The bytes of a screen that asks for a larger terminal instead of the picture, and says
  // how to leave meanwhile.
  std::string EnlargeRequest(int columns, int rows, std::string_view wayOut);

 private:
  struct Glyph {
    std::string text;
    bool lines;  // from the line-drawing set
  };
  struct Pen {
    palette::Look look;
    bool lines = false;
  };

  void Clear();
  void MoveRows(const video::Memory& memory);
  void PaintRow(const video::Memory& memory, bool blink, int y);
  bool ClearRestOfRow(const video::Memory& memory, bool blink, int x, int y);
  int EraseBlanks(const video::Memory& memory, bool blink, int x, int y);
  bool ClearsInColour(const palette::Look& look) const;
  void PaintCell(std::uint8_t code, std::uint8_t attr, bool blink, int x, int y);
  void MoveTo(int x, int y);
  void Use(const palette::Look& look, bool lines);
  // The look of a cell; a blank takes on no mark that only its text would show.
  const palette::Look& LookOf(std::uint8_t attr, bool blink, std::uint8_t code);
  void PlaceCursor(Cursor cursor);
  std::string Fill(const std::string& capability, long first, long second = 0) const;
  Glyph GlyphOf(std::uint8_t code) const;

  Controls controls_;
  palette::Mode mode_;
  std::array<Glyph, 256> glyphs_;
  std::array<std::optional<palette::Look>, 1024> looks_;  // by attribute, blink, blank
  video::Memory shown_{};
  std::array<bool, video::Rows> rowKnown_{};
  bool shownBlink_ = true;
  bool screenKnown_ = false;
  std::optional<Pen> pen_;            // unknown after a clear by others
  std::optional<bool> cursorShown_;
  int cursorX_ = -1;  // where the terminal's cursor stands, 0-based; -1 unknown
  int cursorY_ = -1;
  int columns_ = 0;
  int rows_ = 0;
  std::string out_;
};

}  // namespace frame
