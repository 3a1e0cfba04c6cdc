// The printer back ends, chosen by the setting VELDOR_PRINTER:
//   cups:QUEUE   the CUPS queue (unset or empty: the default destination), one job per
//                document: text/plain, or the bytes themselves for a raw queue
//   device:PATH  a printer device such as /dev/lp0 or /dev/usb/lp0, written directly
//   file:PATH    bytes appended to a file
//   pdf:PATH     each document a PDF file, drawn as the printed pages
// Any other value is a printer that is never ready: it is not run as a command, and no path
// is opened that the value does not name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace printers {

// nullptr or empty: the setting is not there.
std::unique_ptr<platform::Printer> MakePrinter(const char* setting);
// The printer of VELDOR_PRINTER, its channel open.
std::unique_ptr<platform::Printer> MakeConfiguredPrinter();

// A CUPS queue's state and reasons as the status byte: a reason beginning media-empty or
// media-needed is out of paper; state stopped, a reason beginning offline, paused,
// shutdown, media-jam, door-open or cover-open, or no answer is off line; else ready.
struct QueueState {
  int printerState;  // IPP printer-state: 3 idle, 4 processing, 5 stopped
  std::vector<std::string> reasons;
};
std::uint8_t StatusOfQueue(const std::optional<QueueState>& state);

}  // namespace printers
