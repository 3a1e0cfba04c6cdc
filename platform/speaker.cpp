/*
 * Stands in for a speaker beep with the terminal screen's bell.
 */
#include "platform/speaker.h"

#include "platform/textscreen.h"

namespace speaker {

void Bell() { platform::Screen::Get().Bell(); }

}  // namespace speaker
