// The menu that opens the whole phone book: it starts the programs with their launch
// switches, leads to the colour chooser, and tells how many records the phone book holds
// and where it lives.
#pragma once

#include <filesystem>
#include <vector>

namespace menu {

struct Settings {
  std::filesystem::path dataDirectory;  // the current directory, as it is shown
  std::vector<std::filesystem::path> programDirectories;
  const char* home;  // shown as "~" in the path; nullptr when unknown
};

// The letter of Quit, which leaves as Esc does.
constexpr char QuitLetter = 'q';

// The whole menu screen: its window with the items, the status panel and the key bar.
void DrawMenuScreen(const Settings& settings);

// Draws the menu, prepares the colour file, and runs until Quit or Esc.
void RunMenu(const Settings& settings);

}  // namespace menu
