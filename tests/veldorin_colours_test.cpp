// The colour file on the menu's first start, and the colour chooser: its keys, its preview,
// the bytes it writes and the files it will not overwrite without asking.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/booklock.h"
#include "platform/dosfile.h"
#include "tests/veldorin_fixture.h"
#include "veldorin/colourfile.h"
#include "veldorin/colourscreen.h"

namespace {

using namespace veldorintest;
using keys::Down;
using keys::Enter;
using keys::Esc;
using keys::Left;
using keys::Right;
using keys::Up;
using support::Attr;
using support::RowText;

const std::string ColourFile = "VELDCOL.ORS";
// Padded with NULs to 24 bytes, this text fills the eighteenth record at offset 408. The tests
// build files with it when they expect Inspect to say Ours, and without it when they expect
// Foreign.
const std::string Mark = "veldorin colour file";

// A colour file of `records` records: slot k holds colours[k - 1] (0 beyond), and each
// record's last byte its number, standing for the rest of the file that is not ours.
std::string ColourBytes(int records, const std::vector<int>& colours, bool marked = false) {
  // Each record is 24 bytes and starts zeroed, so 17 records make 408 bytes and 20 make 480.
  std::string bytes(static_cast<std::size_t>(records) * 24, '\0');
  for (int k = 1; k <= records; ++k) {
    const std::size_t at = static_cast<std::size_t>(k - 1) * 24;
    // Only the first byte of a record carries its colour; with five colours given, records 6
    // onward keep 0 there.
    if (k <= static_cast<int>(colours.size())) bytes[at] = static_cast<char>(colours[k - 1]);
    // Byte 23 numbers the record from 1, so a test comparing whole files notices any record that
    // was moved, dropped or rewritten.
    bytes[at + 23] = static_cast<char>(k);
  }
  if (marked) bytes.replace(17 * 24, 24, Mark + std::string(24 - Mark.size(), '\0'));
  return bytes;
}

// The slots 13 to 17 of a file the menu wrote from nothing.
std::string WrittenFile(const std::vector<int>& slots13To17) {
  // A file written from nothing is 18 records, 432 bytes, all zero except the five colour bytes
  // and the mark.
  std::string bytes(18 * 24, '\0');
  // Slot 13 is record index 12, so its colour byte sits at 12 * 24 = 288 and slot 17's at 16 * 24
  // = 384.
  for (std::size_t k = 0; k < slots13To17.size(); ++k) bytes[(12 + k) * 24] = static_cast<char>(slots13To17[k]);
  bytes.replace(17 * 24, 24, Mark + std::string(24 - Mark.size(), '\0'));
  return bytes;
}

// In slot order 13 to 17; the preview lists the help window background first and the list text
// last.
const std::vector<int> Defaults = {3, 0, 1, 1, 15};  // cyan, black, blue, blue, white

// Runs colourscreen::ChooseColours on its own, without the menu around it, on the same scripted
// display as VeldorinTest.
class ColourChooserTest : public VeldorinTest {
 protected:
  // Runs the chooser on the keys, which must end it.
  void Choose(const keys::KeyList& keys) {
    Keys(keys);
    colourscreen::ChooseColours();
    // A key left over means the chooser ended early, so this catches keys that close it sooner
    // than the test expects.
    EXPECT_EQ(display->KeysLeft(), 0);
  }
  void ChooserAfter(const keys::KeyList& keys) {
    Keys(keys);
    // The chooser is left waiting for a key past the script; the display then throws OutOfKeys,
    // and the screen stays as drawn for the checks that follow.
    EXPECT_THROW(colourscreen::ChooseColours(), headless::OutOfKeys);
  }
};

TEST_F(ColourChooserTest, TheFirstStartWritesPleasantDefaults) {
  // No colour file exists yet, so this start must create one before showing the menu.
  RunMenu({Esc});
  EXPECT_EQ(support::ReadFile(ColourFile), WrittenFile(Defaults));
  EXPECT_FALSE(fs::exists("VELDCOL.NEW"));
  const colourfile::State state = colourfile::Inspect();
  EXPECT_EQ(state.condition, colourfile::Condition::Ours);
}

TEST_F(ColourChooserTest, AColourFileOfAnothersIsLeftAsItIs) {
  // Seventeen records without the mark: Inspect must read the colours from slots 13 to 17 yet call
  // the file another's.
  const std::string theirs = ColourBytes(17, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 4, 14, 2, 5, 11});
  support::WriteFile(ColourFile, theirs);
  RunMenu({Esc});
  EXPECT_EQ(support::ReadFile(ColourFile), theirs);
  const colourfile::State state = colourfile::Inspect();
  EXPECT_EQ(state.condition, colourfile::Condition::Foreign);
  EXPECT_EQ(state.colours, (colourfile::Colours{4, 14, 2, 5, 11}));
}

TEST_F(ColourChooserTest, ReplacingAnothersColoursIsAskedAndKeepsTheRestOfTheFile) {
  // Twenty records, so records 19 and 20, beyond the mark's slot, must come through a replacement
  // unchanged.
  const std::string theirs = ColourBytes(20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 4, 14, 2, 5, 11});
  support::WriteFile(ColourFile, theirs);
  // Right moves the help window background from 4 to 5, and Enter tries to save, which stops at
  // the question.
  ChooserAfter({Right, Enter});
  const std::string note = "VELDCOL.ORS in this folder was not written by this";
  EXPECT_EQ(TextAt(13, 4, note), note);
  const std::string question = "       Replace its colours?";
  EXPECT_EQ(TextAt(23, QuestionRow, question), question);

  Restart();
  // Declining the replacement keeps the change unsaved, so Esc asks once more and the second 'n'
  // leaves without writing.
  Choose({Right, Enter, 'n', Esc, 'n'});
  EXPECT_EQ(support::ReadFile(ColourFile), theirs) << "No keeps the file, and Esc then leaves unsaved";

  Restart();
  Choose({Right, Enter, 'y'});
  std::string expected = theirs;
  // The only changed colour byte is slot 13 at offset 288: 4 plus one Right.
  expected[12 * 24] = 5;
  // Record 18 becomes the mark, making the file the menu's own; every other byte of records 1 to
  // 17 and all of records 19 and 20 stay as they were.
  expected.replace(17 * 24, 24, Mark + std::string(24 - Mark.size(), '\0'));
  EXPECT_EQ(support::ReadFile(ColourFile), expected);
}

TEST_F(ColourChooserTest, TheChoiceGoesIntoSlots13To17) {
  support::WriteFile(ColourFile, WrittenFile(Defaults));
  // help text to green, list background to black, list text round the sixteen to dark grey
  Choose({Down, Right, Right, Down, Down, Left, Down, Left, Left, Left, Left, Left, Left, Left, Enter});
  // Slot 15 is passed over and keeps 1, and list text goes down seven from 15 to 8.
  EXPECT_EQ(support::ReadFile(ColourFile), WrittenFile({3, 2, 1, 0, 8}));
}

TEST_F(ColourChooserTest, BackgroundsTakeTheEightDarkColoursAndTextsAllSixteen) {
  support::WriteFile(ColourFile, WrittenFile(Defaults));
  // help background from cyan: 4 left wrap to light grey; help text from black: left is white;
  // up from help text passes the first setting to list text, and six right from white is 5
  Choose({Left, Left, Left, Left, Down, Left, Up, Up, Right, Right, Right, Right, Right, Right, Enter});
  // Backgrounds count round eight values, so 3 goes to 2, 1, 0 and then 7. Texts count round
  // sixteen, so 0 left gives 15 and 15 plus six gives 5. Up from the first setting lands on the
  // last.
  EXPECT_EQ(support::ReadFile(ColourFile), WrittenFile({7, 15, 1, 1, 5}));
}

TEST_F(ColourChooserTest, EscAsksOnlyAfterAChange) {
  support::WriteFile(ColourFile, WrittenFile(Defaults));
  // With nothing changed, Esc leaves at once without a question, since Choose requires the Esc to
  // be the last key read.
  Choose({Esc});
  // Right then Left brings the value back to 3, yet Esc still asks, so the question follows any
  // change made, not a difference from the file.
  Choose({Right, Left, Esc, 'n'});
  EXPECT_EQ(support::ReadFile(ColourFile), WrittenFile(Defaults));
  // Answering yes on the way out saves: 3 plus one Right gives 4 in slot 13.
  Choose({Right, Esc, 'y'});
  EXPECT_EQ(support::ReadFile(ColourFile), WrittenFile({4, 0, 1, 1, 15}));
}

TEST_F(ColourChooserTest, ThePreviewShowsTheScreensInTheChosenColours) {
  support::WriteFile(ColourFile, WrittenFile(Defaults));
  ChooserAfter({});
  EXPECT_EQ(RowText(6, 5, 44), "Help window background  \xDB\xDB Cyan         ");
  EXPECT_EQ(Attr(5, 6), 0x0E) << "the current setting";
  EXPECT_EQ(Attr(29, 6), 0x73) << "its swatch";
  EXPECT_EQ(RowText(10, 5, 44), "List text               \xDB\xDB White        ");
  EXPECT_EQ(Attr(5, 10), 0x70);
  EXPECT_EQ(Attr(47, 3), 0x1F) << "the entry screen on blue";
  EXPECT_EQ(Attr(48, 11), 0x2F) << "the list's title bar green";
  EXPECT_EQ(Attr(48, 12), 0x1F) << "a list row white on blue";
  EXPECT_EQ(Attr(48, 14), 0x1E) << "the current row yellow";
  EXPECT_EQ(Attr(54, 20), 0x3E) << "a key in the help window";
  EXPECT_EQ(Attr(60, 20), 0x30) << "its text";

  Restart();
  ChooserAfter({Down, Down, Down, Right, Down, Left});  // the list on green, its text yellow
  EXPECT_EQ(Attr(48, 11), 0x1F) << "on a green list the title bar is blue";
  EXPECT_EQ(Attr(48, 12), 0x2E);
  // List text one left of 15 is 14, the colour the current row is already drawn in, and row 17
  // says so.
  EXPECT_EQ(RowText(17, 5, 42), std::string("The list's current row is yellow too.") + " ");
}

TEST_F(ColourChooserTest, ChoicesThatHideTextAreWarnedOf) {
  // Every slot is 1, so both texts match their backgrounds and both warnings appear, one per row
  // from 17.
  support::WriteFile(ColourFile, WrittenFile({1, 1, 1, 1, 1}));
  ChooserAfter({});
  EXPECT_EQ(RowText(17, 5, 29), "Help text would not show.");
  EXPECT_EQ(RowText(18, 5, 29), "List text would not show.");
  EXPECT_EQ(Attr(5, 17), 0x74);
}

TEST_F(ColourChooserTest, AShortColourFileIsCompletedWhenTheUserAgrees) {
  // Fourteen records: slots 13 and 14 hold 4 and 14, while slots 15 to 17 and the mark's record
  // are missing.
  const std::string shortFile = ColourBytes(14, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 14});
  support::WriteFile(ColourFile, shortFile);
  ScreenAfter({});
  const std::string note = "VELDCOL.ORS in this folder is too short: the";
  EXPECT_EQ(TextAt(13, 4, note), note);
  Restart();
  // 'n' declines completing it, and the file stays byte for byte.
  RunMenu({'n', Esc});
  EXPECT_EQ(support::ReadFile(ColourFile), shortFile);
  Restart();
  // Left short, the file still lacks the mark, so saving from the chooser asks as for another's
  // file.
  ChooserAfter({Enter});
  const std::string notOurs = "VELDCOL.ORS in this folder was not written by this";
  EXPECT_EQ(TextAt(13, 4, notOurs), notOurs) << "kept short, it is still another's";
  Restart();
  // Once agreed, the file grows to 18 records. Records 1 to 14 are unchanged, slots 15 to 17 take
  // the defaults 1, 1 and 15, and record 18 gets the mark.
  RunMenu({'y', Esc});
  std::string expected = shortFile;
  expected.resize(18 * 24, '\0');
  for (std::size_t k = 0; k < 5; ++k) expected[(12 + k) * 24] = static_cast<char>(std::vector<int>{4, 14, 1, 1, 15}[k]);
  expected.replace(17 * 24, 24, Mark + std::string(24 - Mark.size(), '\0'));
  EXPECT_EQ(support::ReadFile(ColourFile), expected);
}

TEST_F(ColourChooserTest, AColourFileThatCannotBeReadIsReported) {
  // A folder in the file's place makes reading fail, and the system's error text appears on the
  // line below the report.
  fs::create_directory(ColourFile);
  ScreenAfter({});
  const std::string report = "VELDCOL.ORS in this folder cannot be read:";
  EXPECT_EQ(TextAt(ReportColumn, ReportRow, report), report);
  EXPECT_EQ(TextAt(ReportColumn, ReportRow + 1, "Is a directory. "), "Is a directory. ");
}

TEST_F(ColourChooserTest, NoColoursAreWrittenWhileAnotherProgramChangesThePhoneBook) {
  support::WriteFile(ColourFile, WrittenFile(Defaults));
  {
    // The test holds the phone book's lock in the part of another program; TryLock must win it
    // first, or the checks below would prove nothing.
    booklock::BookLock otherProgram;
    ASSERT_TRUE(otherProgram.TryLock());
    // The save is tried and refused while the lock is held; the block's end releases it before the
    // checks.
    ChooserAfter({Right, Enter});
  }
  const std::string report = "The colours cannot be saved while another program";
  EXPECT_EQ(TextAt(ReportColumn, ReportRow, report), report);
  EXPECT_EQ(support::ReadFile(ColourFile), WrittenFile(Defaults));
  Restart();
  // With the lock free, the same keys save 3 plus one Right as 4.
  Choose({Right, Enter});
  EXPECT_EQ(support::ReadFile(ColourFile), WrittenFile({4, 0, 1, 1, 15})) << "once it has ended";
}

// Permission bits do not hold back the superuser, so the test takes another user's part.
class ReadOnlyFolder {
 public:
  // The folder loses write permission for everyone. When the test runs as root, which ignores
  // those bits, it takes effective user id Nobody so the bits bind, and it records whether that
  // worked.
  explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
    ::chmod(folder_.c_str(), 0555);
    if (::geteuid() == 0) switchedUser_ = ::seteuid(Nobody) == 0;
  }
  ~ReadOnlyFolder() {
    // Root is taken back first, since a root-owned folder's mode cannot be changed by the other
    // user.
    if (switchedUser_) (void)::seteuid(0);
    ::chmod(folder_.c_str(), 0755);
  }
  // A copy would run the destructor twice, restoring the user and the mode once too often.
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  static constexpr uid_t Nobody = 65534;
  fs::path folder_;
  // True only when seteuid succeeded, so the destructor switches back only then.
  bool switchedUser_ = false;
};

TEST_F(ColourChooserTest, AReadOnlyFolderIsReportedClearly) {
  {
    // No colour file exists, so the first start must try to create one in the read-only folder.
    const ReadOnlyFolder readOnly(directory);
    ScreenAfter({});
  }
  const std::string report = "VELDCOL.ORS cannot be written in this folder:";
  EXPECT_EQ(TextAt(ReportColumn, ReportRow, report), report);
  EXPECT_EQ(TextAt(ReportColumn, ReportRow + 1, "Permission denied. "), "Permission denied. ");
  const std::string consequence = "The programs cannot start without it.";
  EXPECT_EQ(TextAt(ReportColumn, ReportRow + 2, consequence), consequence);
  EXPECT_FALSE(fs::exists(ColourFile));

  Restart();
  support::WriteFile(ColourFile, WrittenFile(Defaults));
  {
    const ReadOnlyFolder readOnly(directory);
    // The file itself was written before the folder lost its write bits, yet saving still fails,
    // so saving needs a writable folder.
    ChooserAfter({Right, Enter});
  }
  EXPECT_EQ(TextAt(ReportColumn, ReportRow + 1, "Permission denied. "), "Permission denied. ");
  EXPECT_EQ(support::ReadFile(ColourFile), WrittenFile(Defaults));
}

}  // namespace
