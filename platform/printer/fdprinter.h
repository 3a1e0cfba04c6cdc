// Printers reached through a file descriptor: a printer device, or a file the bytes are
// appended to.
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"
#include "platform/printer/lpstatus.h"

namespace printers {

// Opened at once; a device or file that cannot be opened yet is tried again at each status
// read, and is not ready until then. A device's status comes from readStatus.
std::unique_ptr<platform::Printer> MakeDevicePrinter(const std::string& path,
                                                     lpstatus::Query readStatus = lpstatus::Read);
std::unique_ptr<platform::Printer> MakeFilePrinter(const std::string& path);

}  // namespace printers
