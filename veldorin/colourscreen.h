// The colours of the programs' screens: the colour file on the menu's first start in a
// directory, and the screen on which the user chooses them.
#pragma once

namespace colourscreen {

// Writes the default colours where there is no colour file; offers to mend one that is too
// short for the programs; reports one that cannot be read or written.
void PrepareColourFile();

// The five settings, the colours to choose from and a preview of the screens that use
// them. Enter saves (asking first before replacing a colour file the menu did not write),
// Esc leaves, asking whether to save when something was changed.
void ChooseColours();

}  // namespace colourscreen
