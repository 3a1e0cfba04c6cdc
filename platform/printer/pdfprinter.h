// A PDF file of each document, drawn by cairo as a line printer would print it: one PDF
// page for each printed page, the text in a monospaced font that stays selectable, the
// underlining drawn, the paper the system's paper setting names (libpaper).
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace printers {

// The file is written beside its place and renamed over it when the document ends.
std::unique_ptr<platform::Printer> MakePdfPrinter(const std::string& path);

}  // namespace printers
