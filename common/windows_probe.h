// A read-only look at the window stack and the saved-screen slots, for tests: what the
// programs draw never depends on it.
#pragma once

namespace windows {

// How many windows are on the stack, and the rectangle the k-th one saved.
struct SavedRect {
  int x1, y1, x2, y2;
  bool hasCells;
};
int StackCount();
SavedRect StackEntry(int k);
int FilledSlots();

}  // namespace windows
