// Outside text (a file name, a setting, a value read from a file) on its way to the terminal
// in a message: its control characters shown as visible signs, so that none of them can move
// the cursor, change the title or start an escape sequence.
#pragma once

#include <string>
#include <string_view>

namespace visibletext {

// C0 controls and DEL as ^X (ESC as ^[), C1 controls and bytes that are no well-formed UTF-8
// as \xNN; other UTF-8 text is left as it is.
std::string Visible(std::string_view text);

}  // namespace visibletext
