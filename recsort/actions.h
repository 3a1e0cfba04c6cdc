// The sort and print program: the sort menu, the three sorted lists and their printing.
#pragma once

#include <string_view>

namespace recsort {

// The action of launch letter S: the menu screen; returns when the user leaves with Esc.
void SortMenuScreen();
// The menu's key loop from the given item (1-4); returns on Esc, every other way out ends
// the program.
void SortMenu(int item);
// The help window over the menu until a key; the screen is as it was afterwards.
void SortHelp();

// Each writes its sorted list file, asks whether to print it and ends the program.
[[noreturn]] void SortByFirstName();
[[noreturn]] void SortByZipCode();
[[noreturn]] void SortByCompanyName();

// Deletes the file, or ends the program after the " Can't Find " box when it cannot be
// opened.
void DeleteOrStop(std::string_view fileName);

// Returns once the printer is ready; Esc at the waiting box deletes the list file and ends
// the program.
void CheckPrinter(std::string_view listFile);
// Prints the list file in dated, numbered pages, deletes it and ends the program.
[[noreturn]] void PrintListFile(std::string_view listFile);
// The heading of the page: form feed from page 2 on, the page number, the underlined
// title, today's date and three empty lines.
void PrintPageHeader(int page);

}  // namespace recsort
