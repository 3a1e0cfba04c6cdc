// recview in a real terminal: a paged list scrolled by one line and by a page; a name with
// a letter beyond A-Z typed at the search screen; a list that waits through a resize, a
// suspension and another program's new book.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/tmux/phonebook_files.h"
#include "tests/tmux/tmux_session.h"

namespace {

constexpr int Records = 40;
constexpr int ListTop = 10;
constexpr int ListBottom = 24;
constexpr int FirstNameColumn = 4;

using phonebookfiles::StoredField;

std::string Record(const std::string& firstName, const std::string& lastName, const std::string& telephone) {
  std::string record = StoredField(firstName, 10) + StoredField(lastName, 20);
  for (std::size_t width : {30, 20, 2, 5}) record += StoredField("", width);
  record += StoredField(telephone, 16);
  for (std::size_t width : {4, 30, 78, 78}) record += StoredField("", width);
  return record;
}

// Record k: first name R<k>, last names in order.
std::string Record(int k) {
  const std::string number = std::to_string(k);
  return Record("R" + number, "Name" + std::to_string(1000 + k), "555-" + number);
}

// The records, with `before` ahead of them.
void WriteBookFiles(const std::filesystem::path& data, const std::filesystem::path& index,
                    const std::vector<std::string>& before = {}) {
  std::ofstream dataFile(data, std::ios::binary);
  std::ofstream indexFile(index, std::ios::binary);
  int k = 0;
  for (const std::string& lastName : before) {
    dataFile << Record("New", lastName, "");
    indexFile << "!" << ++k << "   !" << lastName << "\r\n";
  }
  for (int n = 1; n <= Records; ++n) {
    dataFile << Record(n);
    indexFile << "!" << ++k << "   !Name" << 1000 + n << "\r\n";
  }
}

void WritePhoneBook(const std::filesystem::path& directory) {
  phonebookfiles::WriteColourFile(directory, {{16, 1}, {17, 15}});  // white on a blue list
  WriteBookFiles(directory / "VELDOR{}.DAT", directory / "VELDOR{}.IDX");
}

// As an import leaves it: a new data file and index, each renamed over the old one.
void ReplacePhoneBook(const std::filesystem::path& directory, const std::vector<std::string>& before) {
  WriteBookFiles(directory / "NEW.DAT", directory / "NEW.IDX", before);
  std::filesystem::rename(directory / "NEW.DAT", directory / "VELDOR{}.DAT");
  std::filesystem::rename(directory / "NEW.IDX", directory / "VELDOR{}.IDX");
}

std::string FirstNameOnRow(const tmux::TmuxSession& session, int y) {
  const std::string row = session.Row(y);
  if (row.size() < FirstNameColumn) return "";
  return row.substr(FirstNameColumn - 1, row.find(' ', FirstNameColumn - 1) - (FirstNameColumn - 1));
}

std::vector<std::string> FirstNames(const tmux::TmuxSession& session) {
  std::vector<std::string> names;
  for (int y = ListTop; y <= ListBottom; ++y) names.push_back(FirstNameOnRow(session, y));
  return names;
}

std::vector<std::string> Expected(int first, int last) {
  std::vector<std::string> names;
  for (int k = first; k <= last; ++k) names.push_back("R" + std::to_string(k));
  return names;
}

tmux::Cell CellAt(const tmux::TmuxSession& session, int x, int y) { return session.Cells().at(y - 1).at(x - 1); }

TEST(RecviewInTmux, PagedListScrollsByLineAndByPage) {
  phonebookfiles::ScratchDirectory directory("recview-tmux-");
  WritePhoneBook(directory.Path());
  tmux::SessionOptions options;
  options.directory = directory.Path();
  tmux::TmuxSession session(std::string(BIN_DIR) + "/recview %B", options);
  ASSERT_TRUE(session.WaitForText("R15"));
  EXPECT_NE(session.Row(2).find("Record(s)   40 /   15"), std::string::npos) << session.Row(2);
  EXPECT_EQ(FirstNames(session), Expected(1, 15));
  const tmux::Cell highlight = CellAt(session, FirstNameColumn, ListBottom);
  const tmux::Cell normal = CellAt(session, FirstNameColumn, ListBottom - 1);
  const std::string bar = session.ScreenWithAttributes().at(24);
  EXPECT_NE(highlight.foreground, normal.foreground);

  session.SendKeys({"Down"});
  ASSERT_TRUE(session.WaitForText("R16"));
  EXPECT_EQ(FirstNames(session), Expected(2, 16));
  EXPECT_EQ(CellAt(session, FirstNameColumn, ListBottom), highlight);
  EXPECT_EQ(CellAt(session, FirstNameColumn, ListBottom - 1), normal);
  EXPECT_EQ(session.ScreenWithAttributes().at(24), bar) << "the bottom bar stays in place";
  EXPECT_NE(session.Row(2).find("40 /   16"), std::string::npos) << session.Row(2);

  session.SendKeys({"PgDn"});
  ASSERT_TRUE(session.WaitForText("R31"));
  EXPECT_EQ(FirstNames(session), Expected(17, 31));
  EXPECT_EQ(CellAt(session, FirstNameColumn, ListBottom), highlight);
  EXPECT_EQ(CellAt(session, FirstNameColumn, ListTop), normal);
  EXPECT_NE(session.Row(2).find("40 /   31"), std::string::npos) << session.Row(2);

  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_TRUE(session.TerminalModesRestored());
}

// Without colours the current record still stands out from the others, as it does in colour.
TEST(RecviewInTmux, WithoutColourTheCurrentRecordStandsOut) {
  phonebookfiles::ScratchDirectory directory("recview-mono-");
  WritePhoneBook(directory.Path());
  for (const auto& [name, value] : {std::pair{"NO_COLOR", "1"}, {"PHONEBOOK_COLOURS", "mono"}, {"TERM", "vt100"}}) {
    tmux::SessionOptions options;
    options.directory = directory.Path();
    options.environment[name] = value;
    tmux::TmuxSession session(std::string(BIN_DIR) + "/recview %B", options);
    ASSERT_TRUE(session.WaitForText("R15")) << name;
    const tmux::Cell highlight = CellAt(session, FirstNameColumn, ListBottom);
    const tmux::Cell normal = CellAt(session, FirstNameColumn, ListBottom - 1);
    EXPECT_EQ(highlight.foreground, "39") << name;
    EXPECT_NE(highlight, normal) << name;
    session.SendKeys({"Escape"});
    ASSERT_TRUE(session.WaitForExit()) << name;
  }
}

// Without an alternate screen the paged list leaves the screen cleared, the cursor at the
// start of a line, so the shell's prompt does not land inside the old header.
TEST(RecviewInTmux, WithoutAnAlternateScreenThePagedListLeavesTheScreenCleared) {
  phonebookfiles::ScratchDirectory directory("recview-linux-");
  WritePhoneBook(directory.Path());
  tmux::SessionOptions options;
  options.directory = directory.Path();
  options.environment["TERM"] = "linux";
  tmux::TmuxSession session(std::string(BIN_DIR) + "/recview %B", options);
  ASSERT_TRUE(session.WaitForText("R15"));
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  for (const std::string& row : session.Screen()) EXPECT_EQ(row, "");
  EXPECT_EQ(session.Format("#{cursor_x} #{cursor_y}"), "0 0");
}

// A UTF-8 terminal sends ü as two bytes; the search screen takes it as the code page's ü and
// finds the name stored with it.
TEST(RecviewInTmux, ANameWithALetterOfTheCodePageIsFoundAsTyped) {
  phonebookfiles::ScratchDirectory directory("recview-tmux-");
  phonebookfiles::WriteColourFile(directory.Path(), {{16, 1}, {17, 15}});
  const std::vector<std::string> names = {"Adams", "Brown", "M\x81ller", "Smith"};
  std::ofstream data(directory.Path() / "VELDOR{}.DAT", std::ios::binary);
  std::ofstream index(directory.Path() / "VELDOR{}.IDX", std::ios::binary);
  for (std::size_t k = 1; k <= names.size(); ++k) {
    data << StoredField("R" + std::to_string(k), 10) << StoredField(names[k - 1], 20);
    for (std::size_t width : {30, 20, 2, 5, 16, 4, 30, 78, 78}) data << StoredField("", width);
    index << "!" << k << "   !" << names[k - 1] << "\r\n";
  }
  data.close();
  index.close();
  tmux::SessionOptions options;
  options.directory = directory.Path();
  tmux::TmuxSession session(std::string(BIN_DIR) + "/recview %G", options);
  ASSERT_TRUE(session.WaitForText("S E A R C H"));
  session.SendText("m\u00FCller");
  ASSERT_TRUE(session.WaitForText("m\u00FCller"));
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Record(s)"));
  EXPECT_NE(session.Row(2).find("4 /    3"), std::string::npos) << session.Row(2);
  EXPECT_NE(session.Row(12).find("M\u00FCller"), std::string::npos) << session.Row(12);
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
}

// The list checks the book while it waits: a resize and a suspension still reach the picture
// at once, and a letter jump after another program replaced the book lands in the new book.
TEST(RecviewInTmux, AWaitingListFollowsResizesSuspensionsAndANewBook) {
  phonebookfiles::ScratchDirectory directory("recview-wait-");
  WritePhoneBook(directory.Path());
  tmux::SessionOptions options;
  options.directory = directory.Path();
  options.environment["PS1"] = "prompt$ ";
  tmux::TmuxSession session("bash --norc --noprofile -i", options);
  ASSERT_TRUE(session.WaitForText("prompt$"));
  session.SendText(std::string(BIN_DIR) + "/recview %B");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("R15"));
  // Long enough for the list to check the book in several quiet moments.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  session.Resize(70, 20);
  ASSERT_TRUE(session.WaitForText("Please enlarge"));
  session.Resize(80, 25);
  EXPECT_TRUE(session.WaitUntil([&] { return FirstNames(session) == Expected(1, 15); }));

  session.SendBytes("\x1a");
  ASSERT_TRUE(session.WaitForText("Stopped"));
  ReplacePhoneBook(directory.Path(), {"Adams"});
  session.SendText("fg");
  session.SendKeys({"Enter"});
  EXPECT_TRUE(session.WaitUntil([&] { return FirstNames(session) == Expected(1, 15); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  session.SendText("n");
  const auto atSecondOf41 = [&] { return session.Row(2).find("41 /   2 ") != std::string::npos; };
  EXPECT_TRUE(session.WaitUntil(atSecondOf41)) << session.Row(2);
  EXPECT_EQ(FirstNameOnRow(session, ListTop), "New") << "the name added heads the list";
  session.SendKeys({"Escape"});
  EXPECT_TRUE(session.WaitForText("prompt$"));
}

}  // namespace
