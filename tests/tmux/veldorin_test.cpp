// veldorin in a real terminal: on an empty folder, a record inserted through the real
// recedit and browsed through the real recview, the terminal handed to each and taken back
// without the shell's screen showing between, and given back as it was at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/tmux/phonebook_files.h"
#include "tests/tmux/tmux_session.h"

namespace {

namespace fs = std::filesystem;

const std::string ShellLine = "shell-line-before-the-menu";
constexpr std::string_view LeaveProgramScreen = "\x1b[?1049l";

int Occurrences(const std::string& text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

void InsertRecord(const tmux::TmuxSession& session) {
  session.SendText("i");
  ASSERT_TRUE(session.WaitForText("Inserting Record : 1"));
  EXPECT_EQ(session.Format("#{alternate_on}"), "1");
  session.SendText("ann");
  session.SendKeys({"Enter"});
  session.SendText("smith");
  for (int field = 2; field <= 11; ++field) session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Save this record?"));
  session.SendText("y");
  ASSERT_TRUE(session.WaitForText("Insert more data?"));
  session.SendText("n");
  ASSERT_TRUE(session.WaitForText("Sorting completed."));
  session.SendText("x");
}

TEST(VeldorinInTmux, InsertsThroughRecedit_BrowsesThroughRecview_AndGivesTheTerminalBack) {
  phonebookfiles::ScratchDirectory scratch("veldorin-tmux-");
  const fs::path book = scratch.Path() / "book";
  fs::create_directory(book);
  tmux::SessionOptions options;
  options.environment["PHONEBOOK_KEEP_SCREEN"] = "";
  tmux::TmuxSession session("sh -c 'echo " + ShellLine + "; exec " + BIN_DIR + "/veldorin " + book.string() +
                                " 2> report'",
                            options);
  ASSERT_TRUE(session.WaitForText("no records yet"));
  EXPECT_TRUE(session.WaitForText(book.string()));
  const fs::path output = session.ScratchDirectory() / "output";
  session.RecordOutput(output);

  InsertRecord(session);
  ASSERT_TRUE(session.WaitForText("1 record"));
  EXPECT_TRUE(session.WaitForText("Telephone Book"));

  session.SendText("b");
  ASSERT_TRUE(session.WaitForText("Record(s)"));
  EXPECT_NE(session.Row(10).find("Ann             Smith"), std::string::npos) << session.Row(10);
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForText("Telephone Book"));

  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_TRUE(session.WaitForText(ShellLine));
  EXPECT_EQ(session.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0");
  EXPECT_TRUE(session.TerminalModesRestored());
  EXPECT_EQ(tmux::ReadFile(session.ScratchDirectory() / "report"), "");

  // Both programs drew while the output was recorded, and only the menu's end left the
  // program screen for the shell's.
  ASSERT_TRUE(session.WaitUntil([&] { return Occurrences(tmux::ReadFile(output), LeaveProgramScreen) == 1; }));
  const std::string written = tmux::ReadFile(output);
  EXPECT_NE(written.find("Inserting Record"), std::string::npos);
  EXPECT_NE(written.find("Record(s)"), std::string::npos);
  EXPECT_EQ(Occurrences(written, LeaveProgramScreen), 1);
  EXPECT_EQ(written.rfind(LeaveProgramScreen), written.find(LeaveProgramScreen));

  EXPECT_EQ(fs::file_size(book / "VELDOR{}.DAT"), 304u);
  EXPECT_EQ(tmux::ReadFile(book / "VELDOR{}.IDX"), "!1   !Smith\r\n");
  EXPECT_EQ(fs::file_size(book / "VELDCOL.ORS"), 18u * 24u);
}

}  // namespace
