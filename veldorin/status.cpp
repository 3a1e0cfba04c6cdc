#include "veldorin/status.h"

#include <iconv.h>

#include <cstring>
#include <optional>
#include <system_error>

#include "common/phonefile.h"
#include "platform/dosfile.h"
#include "platform/utf8.h"

namespace status {
namespace {

constexpr std::string_view CutMark = "...";

bool IsPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// The bytes of the character at `at` that belong to it: its continuation bytes as far as
// they go.
std::size_t CharacterLength(std::string_view bytes, std::size_t at) {
  const std::size_t wanted = utf8::SequenceLength(bytes[at]);
  std::size_t length = 1;
  while (length < wanted && at + length < bytes.size() &&
         utf8::IsContinuationByte(bytes[at + length])) {
    ++length;
  }
  return length == wanted ? length : 1;
}

// The code page 437 character (80h-FFh) of one UTF-8 character, as the screen shows it; none
// for a character the code page lacks.
std::optional<char> CodePageChar(std::string_view character) {
  static const iconv_t toCodePage = ::iconv_open("CP437", "UTF-8");
  if (toCodePage == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string input(character);
  char* in = input.data();
  std::size_t inLeft = input.size();
  char out[4];
  char* outEnd = out;
  std::size_t outLeft = sizeof out;
  const bool converted = ::iconv(toCodePage, &in, &inLeft, &outEnd, &outLeft) != static_cast<std::size_t>(-1);
  ::iconv(toCodePage, nullptr, nullptr, nullptr, nullptr);
  if (!converted || inLeft != 0 || outEnd != out + 1 || static_cast<unsigned char>(out[0]) < 0x80) return std::nullopt;
  return out[0];
}

std::string WithHomeAsTilde(const std::string& path, const char* home) {
  if (home == nullptr || home[0] != '/') return path;
  std::string prefix(home);
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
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
    } else {
      const std::size_t length = CharacterLength(bytes, at);
      shown += length > 1 ? CodePageChar(bytes.substr(at, length)).value_or('?') : '?';
      at += length;
    }
  }
  return shown;
}

std::string ShownPath(const std::filesystem::path& path, const char* home, std::size_t room) {
  std::string shown = Printable(WithHomeAsTilde(path.string(), home));
  if (shown.size() <= room) return shown;
  if (room <= CutMark.size()) return shown.substr(shown.size() - room);
  return std::string(CutMark) + shown.substr(shown.size() - (room - CutMark.size()));
}

std::string ErrorText(int error) {
  if (error == dosfile::NotRegularFile) return "It is not a regular file";
  return Printable(std::strerror(error));
}

}  // namespace status
