/*
 * Tests reading colour slots from VELDCOL.ORS, a file of 24-byte records. Slot n is the first two
 * bytes of record n, taken as a signed little-endian word. Each read seeks into the file again, so
 * a rewrite in place shows at once. A slot past the end ends the run with runtime error 100, a
 * read after close with error 103, and a missing file opens as false without being created.
 */
#include "common/colours.h"

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/filetest.h"
#include "tests/support/screentest.h"
#include "tests/support/unprivileged.h"

namespace {

using filetest::ReportOf;
using support::WriteColourFile;

class ColoursTest : public support::ScreenTest {};

// Slots 13 to 17 as the shell might set them.
const std::vector<int> ShellColours = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 14, 1, 1, 15};

TEST_F(ColoursTest, SeventeenRecordsServeSlotsThirteenToSeventeen) {
  WriteColourFile(17, ShellColours);
  ASSERT_TRUE(colours::OpenColourFile());
  for (int slot = 13; slot <= 17; ++slot) EXPECT_EQ(colours::ReadColorSlot(slot), ShellColours[slot - 1]) << slot;
}

TEST_F(ColoursTest, TheValueIsTheFirstWordLowByteFirstAndTheRestOfTheRecordIsIgnored) {
  struct Case {
    unsigned char low, high;
    int value;
  };
  // For example, low 0x10 and high 0x01 make 0x0110, which is 272, and 0xFF 0xFF read as a signed
  // word gives -1.
  const std::vector<Case> cases = {{1, 0, 1}, {15, 0, 15}, {0x10, 0x01, 272}, {0xFF, 0x7F, 32767}, {0xFF, 0xFF, -1}};
  for (const Case& c : cases) {
    // Fifteen records of filler bytes. Only offsets 336 and 337 (14 * 24) are set, so anything
    // else in record 15 must not matter.
    std::string bytes(15 * 24, '\xAB');
    bytes[14 * 24] = static_cast<char>(c.low);
    bytes[14 * 24 + 1] = static_cast<char>(c.high);
    support::WriteFile("VELDCOL.ORS", bytes);
    ASSERT_TRUE(colours::OpenColourFile());
    EXPECT_EQ(colours::ReadColorSlot(15), c.value) << int{c.low} << " " << int{c.high};
  }
}

TEST_F(ColoursTest, EachReadTakesTheSlotFromTheFileAgain) {
  WriteColourFile(17, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  ASSERT_TRUE(colours::OpenColourFile());
  EXPECT_EQ(colours::ReadColorSlot(15), 1);
  WriteColourFile(17, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4});  // rewritten in place
  EXPECT_EQ(colours::ReadColorSlot(15), 4);
}

TEST_F(ColoursTest, ASlotBeyondTheEndOfTheFileEndsTheProgramWithError100) {
  // With 14 records, slot 14 is the last one that can be read, and slot 15 starts past the end of
  // the file.
  WriteColourFile(14, ShellColours);
  ASSERT_TRUE(colours::OpenColourFile());
  EXPECT_EQ(colours::ReadColorSlot(14), 14);
  const auto readSlotFifteen = [] { colours::ReadColorSlot(15); };
  EXPECT_EQ(ReportOf(readSlotFifteen), "Runtime error 100 at Read VELDCOL.ORS");
  EXPECT_EQ(support::RunAction(readSlotFifteen), 100);
}

// The colour file is only read: one the user may not write (read-only, or the shell's user's)
// serves as well.
TEST_F(ColoursTest, AColourFileTheUserMayNotWriteServes) {
  WriteColourFile(17, ShellColours);
  std::filesystem::permissions("VELDCOL.ORS", std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::group_read |
                                                  std::filesystem::perms::others_read);
  // The file is read-only and the directory 0755, and the run is unprivileged, so the file opens
  // only if OpenColourFile asks for reading alone.
  std::filesystem::permissions(directory, std::filesystem::perms(0755));
  EXPECT_EQ(support::RunUnprivileged([] { return colours::OpenColourFile() ? colours::ReadColorSlot(17) : 0; }), 15);
}

TEST_F(ColoursTest, OpenAndClose) {
  EXPECT_FALSE(colours::OpenColourFile());  // nothing is created for a missing file
  EXPECT_FALSE(std::filesystem::exists("VELDCOL.ORS"));

  WriteColourFile(17, ShellColours);
  ASSERT_TRUE(colours::OpenColourFile());
  // After the file is closed, the next read fails at its seek with error 103.
  colours::CloseColourFile();
  EXPECT_EQ(ReportOf([] { colours::ReadColorSlot(15); }), "Runtime error 103 at Seek VELDCOL.ORS");
}

}  // namespace
