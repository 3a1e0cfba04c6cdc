/*
 * Reads the user's terminfo description through curses. Load sets up cur_term for fd, and String,
 * Number, Flag and WithParameters then query it by capability name. String strips padding marks so
 * its bytes can be written as they are, and WithParameters fills parameters into such a string
 * with tiparm.
 */
#include "platform/terminfo/capabilities.h"

#include <curses.h>
#include <term.h>

#include <string_view>

namespace capabilities {
namespace {

// The bytes of a capability without its padding marks ($<5>): a terminal emulator needs no
// pauses, and the bytes are written as they are.
std::string WithoutPadding(std::string_view capability) {
  std::string bytes;
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability.compare(i, 2, "$<") == 0) {
      // An unclosed "$<" has no end, so its bytes are kept as text; "\E[H$<5>" gives "\E[H".
      const std::size_t end = capability.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    bytes += capability[i];
  }
  return bytes;
}

// tigetstr gives null for a missing capability and (char*)-1 for a name that is no string
// capability.
bool IsPresent(const char* value) { return value != nullptr && value != reinterpret_cast<char*>(-1); }

}  // namespace

bool Load(int fd) {
  int error = 0;
  if (cur_term != nullptr) del_curterm(cur_term);
  if (setupterm(nullptr, fd, &error) != OK) return false;
  if (!String("cup").empty()) return true;
  del_curterm(cur_term);
  return false;
}

std::string String(const char* name) {
  const char* value = tigetstr(name);
  return IsPresent(value) ? WithoutPadding(value) : std::string();
}

int Number(const char* name) { return tigetnum(name); }

bool Flag(const char* name) { return tigetflag(name) > 0; }

std::string WithParameters(const std::string& capability, long first, long second) {
  const char* expanded = tiparm(capability.c_str(), first, second);
  return expanded != nullptr ? std::string(expanded) : std::string();
}

}  // namespace capabilities
