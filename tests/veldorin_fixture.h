// What the tests of veldorin share: the menu run on scripted keys in a scratch directory,
// with stand-ins for the programs it starts (small shell scripts that note how they were
// started), and the places on its screen.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/video.h"
#include "tests/support/screentest.h"
#include "veldorin/menu.h"

namespace veldorintest {

namespace fs = std::filesystem;

// The menu's items and the status panel.
constexpr int ItemColumn = 29;
constexpr int ItemWidth = 24;
constexpr std::uint8_t NormalItem = 0x71;       // blue on light grey
constexpr std::uint8_t HighlightedItem = 0x0E;  // yellow on black
constexpr int InsertRow = 5;
constexpr int QuitRow = 16;
constexpr int ValueColumn = 16;
constexpr int RecordsRow = 20;
constexpr int FolderRow = 21;
constexpr int ItemRow = 22;

// The report box: its lines from row 10, column 13.
constexpr int ReportColumn = 13;
constexpr int ReportRow = 10;

// The Verify box of a question.
constexpr int QuestionRow = 14;

class VeldorinTest : public support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    programs = directory / "programs";
    fs::create_directories(programs);
  }

  // A program of that name which notes its name, its parameters, its directory and the
  // keep-screen setting in the file "calls", then runs `body`.
  void StandIn(const std::string& name, const std::string& body = "exit 0") const {
    const fs::path script = programs / name;
    std::ofstream(script) << "#!/bin/sh\n"
                          << "printf '%s %s %s %s\\n' \"${0##*/}\" \"$*\" \"$(pwd -P)\" "
                             "\"${PHONEBOOK_KEEP_SCREEN-unset}\" >> calls\n"
                          << body << "\n";
    ::chmod(script.c_str(), 0755);
  }

  std::string Calls() const { return support::ReadFile("calls"); }

  // How the stand-in notes a start with this launch switch.
  std::string CallOf(const std::string& program, const std::string& launchSwitch) const {
    return program + " " + launchSwitch + " " + fs::canonical(directory).string() + " 1\n";
  }

  menu::Settings Settings() const { return {directory, {programs}, nullptr}; }

  // Runs the menu on the keys, which must end it.
  void RunMenu(const keys::KeyList& keys) {
    Keys(keys);
    menu::RunMenu(Settings());
    EXPECT_EQ(display->KeysLeft(), 0);
  }

  // Runs the menu until it waits for a key beyond these, and leaves its screen as it stands.
  void ScreenAfter(const keys::KeyList& keys) {
    Keys(keys);
    EXPECT_THROW(menu::RunMenu(Settings()), headless::OutOfKeys);
  }

  // The screen a fresh run of the menu leaves after the keys, which must end it.
  video::Memory FreshScreenAfter(const keys::KeyList& keys) {
    Restart();
    RunMenu(keys);
    return video::Bytes();
  }

  fs::path programs;
};

// As many characters from (x, y) on as the text has, to compare with it.
inline std::string TextAt(int x, int y, const std::string& text) {
  return support::RowText(y, x, x + static_cast<int>(text.size()) - 1);
}

// The row of the highlighted item; 0 when none or more than one is.
inline int HighlightedRow() {
  int found = 0;
  for (int y = 1; y <= 25; ++y) {
    if (support::Attr(ItemColumn + 3, y) != HighlightedItem) continue;
    if (found != 0) return 0;
    found = y;
  }
  return found;
}

}  // namespace veldorintest
