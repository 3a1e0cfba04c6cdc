/*
 * Draws the frame the menu's screens share: a backdrop over all 80 by 25 cells, a title bar on row
 * 1, and a key bar on row 25 with the hints laid end to end and the way out at a fixed column.
 */
#include "veldorin/look.h"

#include <cstdint>
#include <string>

#include "common/scrutil.h"
#include "common/windows.h"
#include "platform/pccolours.h"

namespace look {
namespace {

using namespace pccolour;

constexpr std::uint8_t MediumShade = 177;
constexpr int KeyBarRow = 25;
constexpr int HintGap = 3;
constexpr int WayOutColumn = 66;

// Returns the column after the hint.
int ShowHint(int x, const KeyHint& hint) {
  scrutil::ShowText(x, KeyBarRow, Red, LightGrey, hint.key);
  const std::string action = " -" + std::string(hint.action);
  scrutil::ShowText(x + static_cast<int>(hint.key.size()), KeyBarRow, Black, LightGrey, action);
  // For key "F1" at column 2 with action "Help", the written action is " -Help", so this returns 2
  // + 2 + 6 = 10 and the next hint starts at 13.
  return x + static_cast<int>(hint.key.size() + action.size());
}

}  // namespace

void DrawBackdrop(int x1, int y1, int x2, int y2) { windows::FillArea(x1, y1, x2, y2, LightGrey, Blue, MediumShade); }

void DrawScreenFrame(std::string_view title, const std::vector<KeyHint>& hints, const KeyHint& wayOut) {
  DrawBackdrop(1, 1, 80, 25);
  scrutil::PaintRow(1, LightGrey);
  scrutil::CentreText(1, Blue, LightGrey, title);
  scrutil::PaintRow(KeyBarRow, LightGrey);
  int x = 2;
  for (const KeyHint& hint : hints) x = ShowHint(x, hint) + HintGap;
  ShowHint(WayOutColumn, wayOut);
}

}  // namespace look
