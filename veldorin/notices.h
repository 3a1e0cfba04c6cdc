// The menu's own boxes, in the look of the system's: a report that waits for a key, and a
// question answered in the Verify box. Both leave the screen as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace notices {

// The widest line a box holds.
constexpr std::size_t LineRoom = 56;

// Lines in yellow on red, then "Press any key ..."; any key closes it.
void ShowReport(const std::vector<std::string>& lines);

// The note in a box of its own above the Verify box that asks the question (at most 33
// characters); true for yes.
bool Ask(const std::vector<std::string>& note, std::string_view question);

}  // namespace notices
