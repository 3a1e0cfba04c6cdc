// recport beside the other programs in real terminals: turned away while recedit writes,
// and what it imports is what recview then lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/tmux/phonebook_files.h"
#include "tests/tmux/tmux_session.h"

namespace {

const std::string Recport = std::string(BIN_DIR) + "/recport";

TEST(RecportInTmux, ImportsOnlyWhileNoEditorWritesAndRecviewListsTheRecords) {
  phonebookfiles::ScratchDirectory directory("recport-tmux-");
  phonebookfiles::WriteColourFile(directory.Path(), {{15, 1}});
  // Two cards: a 3.0 card with its names in lower case in N and a phone number with an extension,
  // and a 4.0 card with only FN, whose first name starts with a letter beyond ASCII.
  std::ofstream(directory.Path() / "phone.vcf", std::ios::binary)
      << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:zimmermann;anna;;;\r\nTEL;TYPE=CELL:+49 30 1234;ext=5\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Łukasz Nowak\r\nEND:VCARD\r\n";
  tmux::SessionOptions options;
  options.directory = directory.Path();
  const std::string import = Recport + " import --vcard phone.vcf";

  // The editor is held at its insert form, so the import meets a phone book that is in use.
  tmux::TmuxSession editor(std::string(BIN_DIR) + "/recedit %A", options);
  ASSERT_TRUE(editor.WaitForText("Inserting Record : 1"));
  {
    tmux::TmuxSession refused(import, options);
    ASSERT_TRUE(refused.WaitForExit());
    EXPECT_EQ(refused.ExitCode(), 1);
    EXPECT_TRUE(refused.WaitForText("recport: another program has the phone book in"));
  }
  // Enter on all eleven fields leaves the form empty, and No at the save question ends the editor
  // without writing a record.
  for (int field = 1; field <= 11; ++field) editor.SendKeys({"Enter"});
  ASSERT_TRUE(editor.WaitForText("Save this record?"));
  editor.SendText("n");
  ASSERT_TRUE(editor.WaitForText("Insert more data?"));
  editor.SendText("n");
  ASSERT_TRUE(editor.WaitForExit());

  {
    tmux::TmuxSession imported(import, options);
    ASSERT_TRUE(imported.WaitForExit());
    EXPECT_EQ(imported.ExitCode(), 0);
    EXPECT_TRUE(imported.WaitForText("Imported 2 records into"));
  }
  // The index lists Nowak before Zimmermann, though the cards come the other way round, and the
  // last names are capitalised.
  EXPECT_EQ(tmux::ReadFile(directory.Path() / "VELDOR{}.IDX"), "!1   !Nowak\r\n!2   !Zimmermann\r\n");

  tmux::TmuxSession viewer(std::string(BIN_DIR) + "/recview %B", options);
  ASSERT_TRUE(viewer.WaitForText("Zimmermann"));
  // Ł is shown as L.
  EXPECT_TRUE(viewer.WaitForText("Lukasz"));
  EXPECT_TRUE(viewer.WaitForText("+49 30 1234"));
  viewer.SendKeys({"Escape"});
  EXPECT_TRUE(viewer.WaitForExit());
}

}  // namespace
