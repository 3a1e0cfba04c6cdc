// What the menu's screens share, in the look of the sort menu: a shaded backdrop (on which
// the windows' shadows show), a light grey title bar, and a key bar whose key names stand
// out in red.
#pragma once

#include <string_view>
#include <vector>

namespace look {

struct KeyHint {
  std::string_view key;
  std::string_view action;  // written after " -"
};

// The shaded backdrop over a rectangle.
void DrawBackdrop(int x1, int y1, int x2, int y2);

// The backdrop, the title centred on row 1 and the key bar on row 25: the hints from
// column 2 on, and the last one (the way out) from column 66.
void DrawScreenFrame(std::string_view title, const std::vector<KeyHint>& hints, const KeyHint& wayOut);

}  // namespace look
