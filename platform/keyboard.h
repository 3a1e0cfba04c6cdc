// The plain key read: one code per call. An extended key gives 0 first and its scan code
// on the next call, as the PC keyboard service does.
#pragma once

namespace keyboard {

int ReadKey();

// Forgets a scan code still waiting from an extended key (each program run starts clean).
void Reset();

}  // namespace keyboard
