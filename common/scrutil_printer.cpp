// The printer utilities of the screen utilities module.
#include <string>

#include "common/scrutil.h"
#include "platform/printer.h"

namespace scrutil {
namespace {

namespace status = platform::printerstatus;

constexpr int FirstPrinter = 0;

// Any port but 0 reads as status 0, which has no ready bits and no out-of-paper bit, so
// PrinterReady and PaperOut are both false for it.
std::uint8_t StatusOf(int port) { return port == FirstPrinter ? printer::Status() : std::uint8_t{0}; }

}  // namespace

bool PrinterReady(int port) {
  const std::uint8_t byte = StatusOf(port);
  return (byte & status::NotBusy) != 0 && (byte & status::Selected) != 0 && (byte & status::IoError) == 0;
}

bool PaperOut(int port) { return (StatusOf(port) & status::OutOfPaper) != 0; }

char PrintUnderlined(std::string_view text) {
  printer::Print(text);
  printer::Print(std::string(text.size(), '\b'));
  printer::Print(std::string(text.size(), '_'));
  // For "ab" the printer gets "ab", two backspaces, "__", then one backspace, and the caller is
  // told to print a blank next.
  if (text.empty()) {
    printer::Print(" ");
    return '\b';
  }
  printer::Print("\b");
  return ' ';
}

}  // namespace scrutil
