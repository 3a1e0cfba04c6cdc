// What the vCard and CSV readers share: a file's bytes as numbered lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace recport {

struct TextLine {
  int number;  // from 1
  std::string text;
};

// The lines of a text file, each without its LF and a CR before it; a UTF-8 byte order mark
// at the start is skipped. A last line without its line end counts, an empty end does not.
std::vector<TextLine> SplitLines(std::string_view bytes);

// The letters a-z in capitals, every other byte unchanged.
std::string UpperAscii(std::string_view text);

}  // namespace recport
