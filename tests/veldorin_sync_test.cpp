// The menu's address-book sync: recport sync run in the phone book's folder once a sync is
// set up there, its summary shown in a box.
#include <string>
#include <vector>

#include "tests/veldorin_fixture.h"

namespace {

using namespace veldorintest;
using keys::Esc;

// Checks the same layout as the menu's reports, without their colours: lines from row 10, one free
// row, then the prompt.
void ExpectBox(const std::vector<std::string>& lines) {
  for (std::size_t line = 0; line < lines.size(); ++line) {
    EXPECT_EQ(TextAt(ReportColumn, ReportRow + static_cast<int>(line), lines[line]), lines[line]);
  }
  EXPECT_EQ(TextAt(ReportColumn, ReportRow + static_cast<int>(lines.size()) + 1, "Press any key ..."),
            "Press any key ...");
}

TEST_F(VeldorinTest, TheSyncItemShowsWhatRecportSyncSaid) {
  StandIn("recport",
          "echo 'Synced with https://dav.example.com/ann/book/: here 1 new, 0 changed, 0 deleted; on the server 2 "
          "new, 0 changed, 0 deleted.'; echo 'recport: a complaint' >&2; exit 1");
  // This file marks a sync as set up, so the item runs recport.
  support::WriteFile("VELDSYNC.TXT", "recport sync state 1\r\n");
  ScreenAfter({'a'});
  // The keep-screen setting is unset here, unlike the 1 the other programs get, so the terminal
  // stays with the menu.
  EXPECT_EQ(Calls(), "recport sync " + fs::canonical(directory).string() + " unset\n")
      << "in the phone book's folder, with the terminal kept";
  // Standard output is wrapped into the box's lines and the standard error line follows, even
  // though recport exits with 1.
  ExpectBox({"Synced with https://dav.example.com/ann/book/: here 1", "new, 0 changed, 0 deleted; on the server 2 new, 0",
             "changed, 0 deleted.", "recport: a complaint"});
  Restart();
  // A space closes the box and Esc ends the menu.
  RunMenu({'a', ' ', Esc});
}

TEST_F(VeldorinTest, TheSyncItemTellsHowToSetASyncUp) {
  StandIn("recport");
  ScreenAfter({'A'});
  // Without the sync file, recport is not run.
  EXPECT_EQ(Calls(), "") << "nothing runs before a sync is set up";
  ExpectBox({"No address book is set up for this phone book.", "Run recport sync --url URL once in this folder",
             "(man recport tells how); then this item syncs."});
}

}  // namespace
