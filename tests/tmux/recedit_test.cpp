// recedit in a real terminal: a record typed into the insert form ends up in the data file
// and the index, and a second recedit on the same phone book is turned away.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tmux/phonebook_files.h"
#include "tests/tmux/tmux_session.h"

namespace {

using phonebookfiles::StoredField;

// Yes at "Save this record?", No at "Insert more data?", and a key after the re-sort.
void SaveOnlyThisRecord(const tmux::TmuxSession& session) {
  session.SendText("y");
  ASSERT_TRUE(session.WaitForText("Insert more data?"));
  session.SendText("n");
  ASSERT_TRUE(session.WaitForText("Sorting completed."));
  session.SendText("x");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
}

TEST(ReceditInTmux, TypedRecordIsSavedSortedAndIndexed) {
  phonebookfiles::ScratchDirectory directory("recedit-tmux-");
  phonebookfiles::WriteColourFile(directory.Path(), {{15, 1}});  // the screen colour: blue
  tmux::SessionOptions options;
  options.directory = directory.Path();
  tmux::TmuxSession session(std::string(BIN_DIR) + "/recedit %A", options);
  ASSERT_TRUE(session.WaitForText("Inserting Record : 1"));

  struct Field {
    std::string typed;
    std::string stored;
    std::size_t width;
  };
  const std::vector<Field> fields = {
      {"o'brien", "O'brien", 10},
      {"smith", "Smith", 20},
      {"12 main st", "12 Main St", 30},
      {"new york", "New York", 20},
      {"ny", "NY", 2},
      {"10001", "10001", 5},
      {"555-abcd", "555-ABCD", 16},
      {"42", "42", 4},
      {"Acme & Co", "Acme & Co", 30},
      {"call after 5", "call after 5", 78},
      {"", "", 78},
  };
  for (const Field& field : fields) {
    session.SendText(field.typed);
    session.SendKeys({"Enter"});
  }
  ASSERT_TRUE(session.WaitForText("Save this record?"));
  EXPECT_NE(session.Row(6).find("smith"), std::string::npos) << "the form shows what was typed";
  SaveOnlyThisRecord(session);

  std::string record;
  for (const Field& field : fields) record += StoredField(field.stored, field.width);
  EXPECT_EQ(tmux::ReadFile(directory.Path() / "VELDOR{}.DAT"), record);
  EXPECT_EQ(tmux::ReadFile(directory.Path() / "VELDOR{}.IDX"), "!1   !Smith\r\n");
  EXPECT_FALSE(std::filesystem::exists(directory.Path() / "TEMP.$$$"));
}

// Two terminals on one phone book: the second recedit is turned away with nothing touched,
// the first saves as usual, and a killed editor leaves no lock behind.
TEST(ReceditInTmux, OnlyOneEditorAtATimeChangesThePhoneBook) {
  phonebookfiles::ScratchDirectory directory("recedit-tmux-");
  phonebookfiles::WriteColourFile(directory.Path(), {{15, 1}});
  tmux::SessionOptions options;
  options.directory = directory.Path();
  const std::string recedit = std::string(BIN_DIR) + "/recedit";
  tmux::TmuxSession first(recedit + " %A", options);
  ASSERT_TRUE(first.WaitForText("Inserting Record : 1"));
  {
    tmux::TmuxSession second(recedit + " %A", options);
    ASSERT_TRUE(second.WaitForText("The phone book is in use by another program"));
    second.SendText("x");
    ASSERT_TRUE(second.WaitForExit());
    EXPECT_EQ(second.ExitCode(), 0);
  }
  first.SendKeys({"Enter"});  // no first name
  first.SendText("smith");
  for (int field = 2; field <= 11; ++field) first.SendKeys({"Enter"});  // the last name, then the rest empty
  ASSERT_TRUE(first.WaitForText("Save this record?"));
  SaveOnlyThisRecord(first);
  EXPECT_EQ(tmux::ReadFile(directory.Path() / "VELDOR{}.IDX"), "!1   !Smith\r\n");

  tmux::TmuxSession killed(recedit + " %D", options);
  ASSERT_TRUE(killed.WaitForText("Type last name"));
  ASSERT_EQ(::kill(killed.ProgramPid(), SIGKILL), 0);
  ASSERT_TRUE(killed.WaitForExit());
  tmux::TmuxSession next(recedit + " %D", options);
  EXPECT_TRUE(next.WaitForText("Type last name"));
}

}  // namespace
