// The plain key read: one code per call. An extended key gives 0 first and its scan code
// on the next call, as the PC keyboard service does.
#pragma once

namespace keyboard {

int ReadKey();
// Whether ReadKey would answer at once: the scan code of an extended key, or a key typed
// ahead.
bool KeyWaiting();

// The same read over another source of whole keys (keycode::Extended for an extended key),
// such as the graphics screen: a scan code still waiting is delivered first, whichever
// screen it came from.
int ReadKey(int (*readWholeKey)());

// Forgets a scan code still waiting from an extended key (each program run starts clean).
void Reset();

}  // namespace keyboard
