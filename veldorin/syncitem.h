// The menu's address-book sync: recport sync run in the phone book's folder, when a sync
// has been set up there, with what it said shown in a box.
#pragma once

#include <filesystem>
#include <vector>

namespace syncitem {

// True when recport sync has run here before and knows its address book.
bool IsSetUp();

// Runs recport sync (found beside the menu or on PATH) and shows its summary, or how to
// set a sync up when none is.
void Run(const std::vector<std::filesystem::path>& programDirectories);

}  // namespace syncitem
