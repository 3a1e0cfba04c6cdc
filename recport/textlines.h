// What the vCard and CSV readers share: short quotes of outside text, and ASCII capitals.
#pragma once

#include <string>
#include <string_view>

namespace recport {

// The text as a message quotes it: at most 40 bytes, cut between characters, "..." after.
std::string Excerpt(std::string_view text);

// The letters a-z in capitals, every other byte unchanged.
std::string UpperAscii(std::string_view text);

}  // namespace recport
