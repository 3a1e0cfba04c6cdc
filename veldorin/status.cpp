/*
 * Turns the phone book's state into screen text. The record count comes from the data file's size,
 * and every path or error text goes through Printable, which walks the bytes and maps each
 * character to printable ASCII, a code page character or "?". ShownPath adds the home tilde and
 * trims from the front.
 */
#include "veldorin/status.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>

#include "common/phonefile.h"
#include "platform/codepage.h"
#include "platform/dosfile.h"
#include "platform/utf8.h"

namespace status {
namespace {

constexpr std::string_view CutMark = "...";

bool IsPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// The code page's letter (80h-FFh) for one character, as the screen shows it; none for a
// character the code page lacks or shows only as a control picture.
std::optional<char> CodePageChar(char32_t character) {
  const std::optional<std::uint8_t> code = codepage::CodeFor(character);
  if (!code || *code < 0x80) return std::nullopt;
  return static_cast<char>(*code);
}

std::string WithHomeAsTilde(const std::string& path, const char* home) {
  if (home == nullptr || home[0] != '/') return path;
  std::string prefix(home);
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  // Trailing slashes are dropped first, so a home of "/home/u/" matches a path "/home/u" and gives
  // "~", and "/home/u/x" gives "~/x"; a home of "/" alone never becomes a tilde.
  if (path == prefix) return "~";
  if (prefix != "/" && path.starts_with(prefix + "/")) return "~" + path.substr(prefix.size());
  return path;
}

}  // namespace

std::string RecordCountText() {
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(std::string(phonefile::DataFileName), error);
  if (error == std::errc::no_such_file_or_directory) return "no records yet";
  if (error) return "cannot be counted: " + ErrorText(error.value());
  // With a record size of R, a file of 3R + 5 bytes gives "3 records, and a damaged end".
  const std::uintmax_t records = bytes / phonefile::RecordSize;
  std::string text = records == 0 ? "no records yet"
                                  : std::to_string(records) + (records == 1 ? " record" : " records");
  if (bytes % phonefile::RecordSize != 0) text += ", and a damaged end";
  return text;
}

std::string Printable(std::string_view bytes) {
  std::string shown;
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (IsPrintableAscii(byte)) {
      shown += static_cast<char>(byte);
      ++at;
    } else if (const std::optional<utf8::Character> character = utf8::First(bytes.substr(at))) {
      shown += CodePageChar(character->code).value_or('?');
      at += character->length;
    } else {
      shown += '?';
      ++at;
    }
  }
  return shown;
}

std::string ShownPath(const std::filesystem::path& path, const char* home, std::size_t room) {
  std::string shown = Printable(WithHomeAsTilde(path.string(), home));
  if (shown.size() <= room) return shown;
  // With room 10, "/var/lib/phone/book" becomes "..." followed by its last 7 characters,
  // "...ne/book"; room of 3 or less keeps only the last room characters, with no mark.
  if (room <= CutMark.size()) return shown.substr(shown.size() - room);
  return std::string(CutMark) + shown.substr(shown.size() - (room - CutMark.size()));
}

std::string ErrorText(int error) {
  if (error == dosfile::NotRegularFile) return "It is not a regular file";
  return Printable(std::strerror(error));
}

}  // namespace status
