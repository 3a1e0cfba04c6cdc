// recedit in a real terminal: a record typed into the insert form ends up in the data file
// and the index.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tmux/phonebook_files.h"
#include "tests/tmux/tmux_session.h"

namespace {

using phonebookfiles::StoredField;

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
  session.SendText("y");
  ASSERT_TRUE(session.WaitForText("Insert more data?"));
  session.SendText("n");
  ASSERT_TRUE(session.WaitForText("Sorting completed."));
  session.SendText("x");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);

  std::string record;
  for (const Field& field : fields) record += StoredField(field.stored, field.width);
  EXPECT_EQ(tmux::ReadFile(directory.Path() / "VELDOR{}.DAT"), record);
  EXPECT_EQ(tmux::ReadFile(directory.Path() / "VELDOR{}.IDX"), "!1   !Smith\r\n");
  EXPECT_FALSE(std::filesystem::exists(directory.Path() / "TEMP.$$$"));
}

}  // namespace
