// The three actions of the record editor. Each one ends the program itself.
#pragma once

namespace recedit {

// Takes new records on a form, appending each confirmed one at once; re-sorts at the end
// when at least one was saved.
[[noreturn]] void InsertRecords();
// Removes the record the user names and confirms, then re-sorts.
[[noreturn]] void DeleteRecord();
// Lets the user type groups of fields of a record anew and writes it back in its place;
// re-sorts when the last name was typed.
[[noreturn]] void EditRecord();

}  // namespace recedit
