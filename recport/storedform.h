// How an imported value is made to fit its field before the entry screens' own rules apply:
// names without stray blanks, a state or province written out as its two-letter code, a
// telephone without the blanks and brackets it cannot make room for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace recport {

// Leading and trailing blanks dropped, blanks inside a name folded to one.
std::string TidyName(std::string_view name);

// "New York" as NY, "Québec" as QC (in code page 437); any other value as it is.
std::string StateCode(std::string_view state);

// A telephone longer than `width`: brackets dropped first, then blanks, then the dashes,
// dots and slashes between digits, while the number does not fit; what still does not fit
// is left to be cut.
std::string FittedTelephone(std::string_view telephone, std::size_t width);

}  // namespace recport
