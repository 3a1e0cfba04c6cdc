// recedit in a real terminal: a record typed into the insert form ends up in the data file
// and the index, a second recedit on the same phone book is turned away, and without colours
// its screens still tell their parts apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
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

tmux::SessionOptions InDirectory(const std::filesystem::path& directory, const std::map<std::string, std::string>& environment) {
  tmux::SessionOptions options;
  options.directory = directory;
  for (const auto& [name, value] : environment) options.environment[name] = value;
  return options;
}

// What a cell looks like without colours.
std::tuple<bool, bool, bool, bool> MonoStyle(const tmux::Cell& cell) {
  return {cell.bold, cell.dim, cell.underline, cell.reverse};
}

// The cell `offset` columns after where `text` starts on row y.
tmux::Cell CellAfter(const tmux::TmuxSession& session, int y, const std::string& text, std::size_t offset = 0) {
  const std::string row = session.Row(y);
  const std::vector<tmux::Cell> cells = session.Cells().at(y - 1);
  const std::size_t at = row.find(text);
  return at != std::string::npos && at + offset < cells.size() ? cells[at + offset] : tmux::Cell{};
}

TEST(ReceditInTmux, WithoutColoursTheInsertFormTellsItsFieldsApart) {
  phonebookfiles::ScratchDirectory directory("recedit-tmux-");
  phonebookfiles::WriteColourFile(directory.Path(), {{15, 1}});
  tmux::TmuxSession session(std::string(BIN_DIR) + "/recedit %A", InDirectory(directory.Path(), {{"NO_COLOR", "1"}}));
  ASSERT_TRUE(session.WaitForText("Inserting Record : 1"));
  session.SendText("jo");
  ASSERT_TRUE(session.WaitForText("First Name  jo"));
  const auto window = MonoStyle(CellAfter(session, 6, "First Name"));
  const auto typedInto = MonoStyle(CellAfter(session, 6, "jo"));
  const auto empty = MonoStyle(CellAfter(session, 6, "Last Name", 11));
  EXPECT_NE(window, typedInto);
  EXPECT_NE(window, empty);
  EXPECT_NE(typedInto, empty);
}

// One record, John Smith, in the directory.
void WritePhoneBook(const std::filesystem::path& directory) {
  const std::vector<std::pair<std::string, std::size_t>> fields = {
      {"John", 10}, {"Smith", 20}, {"1 Main St", 30}, {"Boston", 20}, {"MA", 2}, {"02110", 5},
      {"555-1234", 16}, {"12", 4}, {"Acme", 30}, {"", 78}, {"", 78}};
  std::string record;
  for (const auto& [text, width] : fields) record += StoredField(text, width);
  std::ofstream(directory / "VELDOR{}.DAT", std::ios::binary) << record;
  std::ofstream(directory / "VELDOR{}.IDX", std::ios::binary) << "!1   !Smith\r\n";
}

// recedit %E on the one record, up to its question whether to edit it.
void AskToEditTheRecord(tmux::TmuxSession& session) {
  ASSERT_TRUE(session.WaitForText("to edit and press ENTER"));
  session.SendText("1");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Edit this entry?"));
}

// Colour shows the question box's shadow as dark grey on black over the card's frame;
// without colours the characters under it, and everything else, must still show.
TEST(ReceditInTmux, ScreensShowTheSameCharactersWithAndWithoutColours) {
  std::vector<std::vector<std::string>> screens;
  for (const char* noColour : {"", "1"}) {
    phonebookfiles::ScratchDirectory directory("recedit-tmux-");
    phonebookfiles::WriteColourFile(directory.Path(), {{15, 1}});
    WritePhoneBook(directory.Path());
    tmux::TmuxSession session(std::string(BIN_DIR) + "/recedit %E", InDirectory(directory.Path(), {{"NO_COLOR", noColour}}));
    AskToEditTheRecord(session);
    screens.push_back(session.Screen());
  }
  EXPECT_EQ(screens[0], screens[1]);
}

// Both differ by more than boldness, which some terminals barely show.
bool PlainlyDifferent(const tmux::Cell& a, const tmux::Cell& b) { return a.reverse != b.reverse || a.underline != b.underline; }

TEST(ReceditInTmux, WithoutColoursTheEditScreenShowsTheChoiceAndTheFieldBeingEdited) {
  phonebookfiles::ScratchDirectory directory("recedit-tmux-");
  phonebookfiles::WriteColourFile(directory.Path(), {{15, 1}});
  WritePhoneBook(directory.Path());
  tmux::TmuxSession session(std::string(BIN_DIR) + "/recedit %E", InDirectory(directory.Path(), {{"NO_COLOR", "1"}}));
  AskToEditTheRecord(session);
  session.SendText("y");
  ASSERT_TRUE(session.WaitForText("Return/Menu"));
  constexpr int ChoiceRow = 20;
  EXPECT_TRUE(PlainlyDifferent(CellAfter(session, ChoiceRow, "First Name"), CellAfter(session, ChoiceRow, "Last Name")));

  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitUntil([&] { return CellAfter(session, 5, "John").reverse != CellAfter(session, 5, "Smith").reverse; }));
  EXPECT_TRUE(PlainlyDifferent(CellAfter(session, 5, "John"), CellAfter(session, 5, "Smith")));
}

}  // namespace

namespace {

// A record whose last name is the text and whose other fields are empty.
std::string RecordNamed(const std::string& lastName) {
  std::string record = StoredField("", 10) + StoredField(lastName, 20);
  for (std::size_t width : {30, 20, 2, 5, 16, 4, 30, 78, 78}) record += StoredField("", width);
  return record;
}

// Ctrl-C while a real save runs (the re-sort of a large book) takes effect once the save is
// done: the book is sorted and indexed whole, and the program ends as interrupted.
TEST(ReceditInTmux, AnInterruptDuringTheSaveWaitsForIt) {
  constexpr int Records = 200000;
  phonebookfiles::ScratchDirectory directory("recedit-interrupt-");
  phonebookfiles::WriteColourFile(directory.Path(), {{15, 1}});
  {
    std::ofstream data(directory.Path() / "VELDOR{}.DAT", std::ios::binary);
    for (int k = 0; k < Records; ++k) data << RecordNamed("Zz" + std::to_string(Records - k));
  }
  std::ofstream(directory.Path() / "VELDOR{}.IDX", std::ios::binary);
  tmux::SessionOptions options;
  options.directory = directory.Path();
  tmux::TmuxSession session(std::string(BIN_DIR) + "/recedit %A", options);
  ASSERT_TRUE(session.WaitForText("Inserting Record : 200001"));
  session.SendKeys({"Enter"});
  session.SendText("adams");
  for (int field = 0; field < 10; ++field) session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Save this record?"));
  session.SendText("y");
  ASSERT_TRUE(session.WaitForText("Insert more data?"));
  session.SendText("n");
  ASSERT_TRUE(session.WaitForText("Sorting files"));
  session.SendBytes("\x03");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 128 + SIGINT);

  const std::string data = tmux::ReadFile(directory.Path() / "VELDOR{}.DAT");
  ASSERT_EQ(data.size(), static_cast<std::size_t>(Records + 1) * 304) << "the new record is saved";
  EXPECT_EQ(data.substr(0, 304), RecordNamed("Adams")) << "and sorted in";
  EXPECT_EQ(data.substr(304, 304), RecordNamed("Zz1"));
  const std::string index = tmux::ReadFile(directory.Path() / "VELDOR{}.IDX");
  EXPECT_EQ(index.substr(0, 13), "!1   !Adams\r\n");
  EXPECT_EQ(std::count(index.begin(), index.end(), '\n'), Records + 1) << "the index is whole";
}

}  // namespace
