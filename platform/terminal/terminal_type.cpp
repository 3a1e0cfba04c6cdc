#include "platform/terminal/terminal_type.h"

#include <curses.h>
#include <term.h>

namespace terminal_type {

// Asked before curses starts, whose own failure to find the type leaves memory behind.
bool IsKnown(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return false;
  del_curterm(cur_term);
  return true;
}

}  // namespace terminal_type
