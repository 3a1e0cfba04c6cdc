// What the menu tells about the phone book: how many records it holds and where it lives,
// in text that is safe to put on the screen whatever bytes a path holds.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace status {

// "35 records", "1 record", "no records yet", or why the data file cannot be counted.
std::string RecordCountText();

// Printable ASCII stays, and a UTF-8 character that code page 437 has (ü, é, ─) becomes its
// code page character; every other character (a control byte, a byte that is no UTF-8, a
// character the code page lacks) becomes one "?", so nothing reaches the terminal that could
// act on it.
std::string Printable(std::string_view bytes);

// The path as it may be shown in `room` columns: the home directory as "~", printable, and
// when too long its end behind "...", as the end tells most about where the files are.
std::string ShownPath(const std::filesystem::path& path, const char* home, std::size_t room);

// The operating system's word for an error code, printable.
std::string ErrorText(int error);

}  // namespace status
