// The one-line field editor. Key handling only changes the text and the position P and
// says what the screen must show; the drawing part shows it through cursor text output.
#include "common/fieldedit.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"

namespace fieldedit {
namespace {

constexpr int MaxText = 255;  // a ShortString holds no more
constexpr int FirstPrintable = 32;

struct Field {
  int x;
  int y;
  int width;
  std::string text;
  int p = 1;  // 1-based index where the next typed character lands
};

// ---- Key handling -------------------------------------------------------------------

struct Key {
  int code;
  bool extended;
};

enum class Action { None, Backspace, Finish, Erase, Insert, Delete, Home, End, Left, Right, Escape };

struct KeyRule {
  int code;
  bool needsExtended;
  Action action;
};

// Backspace, Enter, Ctrl-Y and Esc are known by their code alone, so extended keys with
// those scan codes (Alt-P is 25) act like them; the cursor keys must be extended, so their
// plain twins R S G O K M are ordinary letters.
constexpr std::array<KeyRule, 10> KeyTable{{
    {8, false, Action::Backspace},
    {13, false, Action::Finish},
    {25, false, Action::Erase},
    {27, false, Action::Escape},
    {82, true, Action::Insert},
    {83, true, Action::Delete},
    {71, true, Action::Home},
    {79, true, Action::End},
    {75, true, Action::Left},
    {77, true, Action::Right},
}};

Action ActionOf(Key key) {
  for (const KeyRule& rule : KeyTable) {
    if (rule.code == key.code && (key.extended || !rule.needsExtended)) return rule.action;
  }
  return Action::None;
}

// Typing overwrites. Returns true when P ran past the field and was put back on its last
// cell, so the tenth and later characters of a full field all land there.
bool StoreChar(Field& field, char ch) {
  const auto index = static_cast<std::size_t>(field.p - 1);
  if (index < field.text.size()) {
    field.text[index] = ch;
  } else if (field.p <= MaxText) {
    field.text.push_back(ch);
  }
  ++field.p;
  if (field.p <= field.width) return false;
  --field.p;
  return true;
}

void EraseAt(std::string& text, int position) {
  if (position >= 1 && position <= static_cast<int>(text.size())) text.erase(static_cast<std::size_t>(position - 1), 1);
}

void InsertBlankAt(Field& field) {
  const auto index = std::min(static_cast<std::size_t>(field.p - 1), field.text.size());
  field.text.insert(index, 1, ' ');
  if (static_cast<int>(field.text.size()) > field.width) field.text.resize(static_cast<std::size_t>(field.width));
}

// Right and End reach one cell past the text, and past a full field by one cell, where the
// next character still lands; never further, or a field would grow across the screen.
int EndPosition(const Field& field) { return std::min(static_cast<int>(field.text.size()), field.width) + 1; }

enum class Show { Nothing, Cursor, Redraw, Blank };

Show Apply(Field& field, Action action) {
  switch (action) {
    case Action::Backspace:
      EraseAt(field.text, field.p - 1);
      field.p = std::max(field.p - 1, 1);
      return Show::Redraw;
    case Action::Erase:
      field.text.clear();
      field.p = 1;
      return Show::Blank;
    case Action::Insert: InsertBlankAt(field); return Show::Redraw;
    case Action::Delete: EraseAt(field.text, field.p); return Show::Redraw;
    case Action::Home: field.p = 1; return Show::Cursor;
    case Action::End: field.p = EndPosition(field); return Show::Cursor;
    case Action::Left: field.p = std::max(field.p - 1, 1); return Show::Cursor;
    case Action::Right: field.p = std::min(field.p + 1, EndPosition(field)); return Show::Cursor;
    default: return Show::Nothing;
  }
}

// ---- Drawing ------------------------------------------------------------------------

void SetFieldColours(int fg, int bg) {
  console::TextColor(fg);
  console::TextBackground(bg);
}

// A blank then cells of character 0: both show empty in the field colours.
std::string BlankPattern(int width) {
  if (width <= 0) return {};
  std::string pattern(static_cast<std::size_t>(width), '\0');
  pattern[0] = ' ';
  return pattern;
}

void PaintBlank(const Field& field) {
  console::GotoXY(field.x, field.y);
  console::Write(BlankPattern(field.width));
  console::GotoXY(field.x, field.y);
}

void PlaceCursor(const Field& field, int row) { console::GotoXY(field.x + field.p - 1, row); }

void Redraw(const Field& field) {
  const int row = console::WhereY();
  PaintBlank(field);
  console::Write(field.text);
  PlaceCursor(field, row);
}

void Echo(const Field& field, char ch, bool clamped) {
  console::Write(std::string_view(&ch, 1));
  if (clamped) PlaceCursor(field, field.y);
}

void Present(const Field& field, Show show) {
  switch (show) {
    case Show::Nothing: return;
    case Show::Cursor: PlaceCursor(field, field.y); return;
    case Show::Redraw: Redraw(field); return;
    case Show::Blank: PaintBlank(field); return;
  }
}

// ---- The editor ---------------------------------------------------------------------

Key ReadFieldKey() {
  const int code = keyboard::ReadKey();
  if (code != 0) return {code, false};
  return {keyboard::ReadKey(), true};
}

enum class OnEscape { Finish, Quit };

std::string Edit(int x, int y, int width, int bg, int fg, const CharSet& accepted, OnEscape onEscape) {
  Field field{x, y, width, {}};
  const std::uint8_t notedAttr = console::TextAttr();
  SetFieldColours(fg, bg);
  PaintBlank(field);
  for (;;) {
    const Key key = ReadFieldKey();
    if (!key.extended && accepted.test(static_cast<std::size_t>(key.code))) {
      const char ch = static_cast<char>(key.code);
      Echo(field, ch, StoreChar(field, ch));
    }
    const Action action = ActionOf(key);
    if (action == Action::Finish) break;
    if (action == Action::Escape) {
      if (onEscape == OnEscape::Quit) runtime::EndProgram(0);
      break;
    }
    Present(field, Apply(field, action));
  }
  console::SetTextAttr(notedAttr);
  return field.text;
}

}  // namespace

std::string EditField(int x, int y, int width, int bg, int fg, const CharSet& accepted) {
  return Edit(x, y, width, bg, fg, accepted, OnEscape::Finish);
}

std::string EditFieldOrQuit(int x, int y, int width, int bg, int fg, const CharSet& accepted) {
  return Edit(x, y, width, bg, fg, accepted, OnEscape::Quit);
}

void BlankField(int x, int y, int width, int bg, int fg) {
  const std::uint8_t notedAttr = console::TextAttr();
  SetFieldColours(fg, bg);
  PaintBlank(Field{x, y, width, {}});
  console::SetTextAttr(notedAttr);
}

CharSet CharsOf(std::string_view singles, std::initializer_list<CharRange> ranges) {
  CharSet chars;
  for (char ch : singles) chars.set(static_cast<unsigned char>(ch));
  for (const CharRange& range : ranges) {
    for (int code = range.first; code <= range.last; ++code) chars.set(static_cast<std::size_t>(code));
  }
  return chars;
}

const CharSet& AnyChar() {
  static const CharSet any = CharsOf("", {{FirstPrintable, 255}});
  return any;
}

}  // namespace fieldedit
