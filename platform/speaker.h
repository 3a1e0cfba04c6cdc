// The speaker stand-in: a terminal has no tones, only its bell.
#pragma once

namespace speaker {

void Bell();

}  // namespace speaker
