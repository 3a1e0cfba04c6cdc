// What the vCard and CSV readers share: a file's bytes as numbered lines.
#pragma once

#include <string>
#include <string_view>

namespace recport {

// Calls `take(number, text)` for each line of a text file, numbered from 1, without its LF
// and a CR before it; a UTF-8 byte order mark at the start is skipped. A last line without
// its line end counts, an empty end does not.
template <typename Take>
void ForEachLine(std::string_view bytes, Take take) {
  constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark) bytes.remove_prefix(ByteOrderMark.size());
  for (int number = 1; !bytes.empty(); ++number) {
    const std::size_t end = bytes.find('\n');
    std::string_view text = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    take(number, text);
  }
}

// The text as a message quotes it: at most 40 bytes, cut between characters, "..." after.
std::string Excerpt(std::string_view text);

// The letters a-z in capitals, every other byte unchanged.
std::string UpperAscii(std::string_view text);

}  // namespace recport
