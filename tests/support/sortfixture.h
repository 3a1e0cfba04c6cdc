// What the sort program's tests share: recsort started as the shell starts it, in a scratch
// directory with a colour file and a printer that records what it is sent.
#pragma once

#include <string>
#include <vector>

#include "common/launch.h"
#include "recsort/recsort.h"
#include "tests/support/records.h"
#include "tests/support/recordingprinter.h"
#include "tests/support/screentest.h"

namespace sorttest {

// The keys from the menu to the print question of a sort order (1 to 3): the highlight moved
// to it, Enter, and a key at "Sorting completed.".
inline keys::KeyList ToPrintQuestion(int order) {
  keys::KeyList keys(static_cast<std::size_t>(order - 1), keys::Down);
  keys.push_back(keys::Enter);
  keys.push_back('x');
  return keys;
}

// The heading of a printed page, as the printer receives it.
inline std::string PageHeading(int page, const std::string& date = "9/30/1992") {
  const std::string number = std::to_string(page);
  return (page > 1 ? "\f\r\n" : "") + std::string("Page No. ") + std::string(3 - number.size(), ' ') + number +
         std::string(15, ' ') + "SORTED TELEPHONE BOOK" + std::string(21, '\b') + std::string(21, '_') + "\b \r\n" +
         date + "\r\n\n\n\r\n";
}
inline const std::string PrintEnd = "\f\r\n";

// "line first" to "line last", each with its CR LF.
inline std::string NumberedLines(int first, int last) {
  std::string lines;
  for (int k = first; k <= last; ++k) lines += "line " + std::to_string(k) + "\r\n";
  return lines;
}

class SortTest : public support::ScreenTest {
 protected:
  void SetUp() override {
    support::ScreenTest::SetUp();
    support::WriteColourFile(17);
    printer = &support::InstallRecordingPrinter();
  }

  void Restart(platform::Date today = headless::DefaultToday) {
    support::ScreenTest::Restart(today);
    printer = &support::InstallRecordingPrinter();
  }

  // recsort with the launch switch %S and these keys; the exit code, or -1 when it wanted
  // one more key.
  int Recsort(const keys::KeyList& keys) {
    Keys(keys);
    try {
      return support::RunAction([] { launch::RunFrame(recsort::Program(), {"%S"}); });
    } catch (const headless::OutOfKeys&) {
      return -1;
    }
  }

  support::RecordingPrinter* printer = nullptr;
};

}  // namespace sorttest
