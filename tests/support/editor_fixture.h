// What the record editor's tests share: recedit started as the shell starts it, in a
// scratch directory with a colour file, and small phone books with their index.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/indexfile.h"
#include "common/phonefile.h"
#include "recedit/recedit.h"
#include "tests/support/records.h"
#include "tests/support/screentest.h"

namespace editortest {

constexpr int ScreenColour = 1;  // slot 15: blue

// Records with these last names in this order, each with its own first name and telephone
// so that a moved or mixed-up record shows; with the index a re-sort would leave.
inline std::vector<phonefile::PhoneRecord> WriteBook(const std::vector<std::string>& lastNames) {
  std::vector<phonefile::PhoneRecord> book;
  for (const std::string& name : lastNames) {
    phonefile::PhoneRecord record = records::Make(name, "Ann" + std::to_string(book.size() + 1));
    record.Telephone.Assign("555-010" + std::to_string(book.size() + 1));
    book.push_back(record);
  }
  records::WriteBook(book);
  return book;
}

using records::Bytes;
using records::DataFileRecords;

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

  // recedit with the launch switch and these keys ends with exit code 0, takes every key
  // and leaves the files as they were.
  void ExpectRunChangesNothing(std::string_view launchSwitch, const keys::KeyList& keys) {
    const std::string data = DataBytes(), index = IndexBytes();
    Restart();
    Keys(keys);
    EXPECT_EQ(Recedit(launchSwitch), 0);
    EXPECT_EQ(display->KeysLeft(), 0);
    EXPECT_EQ(DataBytes(), data);
    EXPECT_EQ(IndexBytes(), index);
    EXPECT_FALSE(dosfile::Exists(phonefile::TempFileName));
  }

  // FailEachFileOperation for recedit with the launch switch.
  bool FailEachFileOperation(std::string_view launchSwitch, const std::function<void()>& prepare,
                             const std::function<bool(int exitCode)>& checkRun) {
    return support::ScreenTest::FailEachFileOperation([&] { return Recedit(launchSwitch); }, prepare, checkRun);
  }
};

}  // namespace editortest
