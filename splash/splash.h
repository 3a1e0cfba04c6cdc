// The title screen.
#pragma once

#include "common/launch.h"

namespace splash {

// Draws the graphic title screen and waits for a key on it. Ends the program with exit
// code 1 when graphics cannot be started.
void TitleScreen();

const launch::Program& Program();

}  // namespace splash
