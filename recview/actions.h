// The two actions of the record viewer.
#pragma once

namespace recview {

// Lists the phone book from its last record of the first page. Returns to the launch frame
// after a list that fits on one page; after a longer list it ends the program.
void BrowseRecords();
// Asks for a last name or record number and lists the phone book from the record found;
// returns to the launch frame after a one-page list, and ends the program on every other
// way out.
void SearchRecord();

}  // namespace recview
