// What the record editor's tests share: recedit started as the shell starts it, in a
// scratch directory with a colour file, and small phone books with their index.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/indexfile.h"
#include "common/phonefile.h"
#include "platform/dosfile.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "recedit/recedit.h"
#include "tests/records.h"
#include "tests/support.h"

namespace editortest {

constexpr int ScreenColour = 1;  // slot 15: blue

// Records with these last names in this order, each with its own first name and telephone
// so that a moved or mixed-up record shows; with the index a re-sort would leave.
inline std::vector<phonefile::PhoneRecord> WriteBook(const std::vector<std::string>& lastNames) {
  std::vector<phonefile::PhoneRecord> book;
  std::string index;
  for (const std::string& name : lastNames) {
    phonefile::PhoneRecord record = records::Make(name, "Ann" + std::to_string(book.size() + 1));
    record.Telephone.Assign("555-010" + std::to_string(book.size() + 1));
    book.push_back(record);
    index += indexfile::IndexLine(static_cast<phonefile::RecordNumber>(book.size()), name) + "\r\n";
  }
  records::WriteDataFile(book);
  support::WriteFile(std::string(phonefile::IndexFileName), index);
  return book;
}

inline std::string Bytes(const std::vector<phonefile::PhoneRecord>& book) {
  std::string bytes;
  for (const auto& record : book) bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  return bytes;
}

inline std::vector<phonefile::PhoneRecord> DataFileRecords() {
  const std::string bytes = support::ReadFile(std::string(phonefile::DataFileName));
  std::vector<phonefile::PhoneRecord> book(bytes.size() / sizeof(phonefile::PhoneRecord));
  bytes.copy(reinterpret_cast<char*>(book.data()), book.size() * sizeof(phonefile::PhoneRecord));
  return book;
}

inline std::string DataBytes() { return support::ReadFile(std::string(phonefile::DataFileName)); }
inline std::string IndexBytes() { return support::ReadFile(std::string(phonefile::IndexFileName)); }

class EditorTest : public support::ScreenTest {
 protected:
  void SetUp() override {
    support::ScreenTest::SetUp();
    std::vector<int> colours(17, 0);
    colours[14] = ScreenColour;
    support::WriteColourFile(17, colours);
  }

  // recedit with the launch switch, file check included; the exit code.
  static int Recedit(std::string_view launchSwitch) {
    return support::RunAction([&] { launch::RunFrame(recedit::Program(), {std::string(launchSwitch)}); });
  }

  // Runs recedit once for each file operation it makes, with that operation failing: before
  // each run `prepare` writes the files and keys, after it `checkRun` looks at the files and
  // says whether the run got through. Past the last operation every run gets through (an
  // injected failure of a tested open may let one through earlier), so ten in a row end the
  // loop; false when that never happens.
  bool FailEachFileOperation(std::string_view launchSwitch, const std::function<void()>& prepare,
                             const std::function<bool(int exitCode)>& checkRun) {
    constexpr int ThroughInARow = 10;
    int through = 0;
    for (int n = 1; n <= 1000 && through < ThroughInARow; ++n) {
      SCOPED_TRACE("failing file operation " + std::to_string(n));
      Restart();
      prepare();
      through = checkRun(ReceditFailingOperation(launchSwitch, n)) ? through + 1 : 0;
    }
    return through == ThroughInARow;
  }

  // A fresh device and screen for one more run within the same test.
  void Restart() {
    device = &platform::InstallHeadless();
    keyboard::Reset();
    video::Reset();
  }

 private:
  // The exit code, or -1 when the run wanted more keys than it was given.
  static int ReceditFailingOperation(std::string_view launchSwitch, int n) {
    dosfile::FailOperation(n);
    int exitCode = -1;
    try {
      exitCode = Recedit(launchSwitch);
    } catch (const platform::OutOfKeys&) {
    }
    dosfile::FailOperation(0);
    return exitCode;
  }
};

}  // namespace editortest
