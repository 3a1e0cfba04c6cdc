// What the record viewer's tests share: recview started as the shell starts it, in a scratch
// directory with a colour file, phone books of any length, and readings of the list screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/colours.h"
#include "common/phonefile.h"
#include "platform/video.h"
#include "recview/browse.h"
#include "recview/recview.h"
#include "tests/support/records.h"
#include "tests/support/screentest.h"

namespace recviewtest {

constexpr int ListBackground = 1;  // slot 16: blue
constexpr int ListText = 15;       // slot 17: white
constexpr int HelpBackground = 3;  // slot 13: cyan
constexpr int HelpText = 0;        // slot 14: black
constexpr std::uint8_t NormalAttr = ListText + 16 * ListBackground;
constexpr std::uint8_t HighlightAttr = 14 + 16 * ListBackground;

// Record k of a book of n: first name "R<k>", so every row tells its record; last names in
// order, their first letters spread over A to T, so U to Z find nothing.
inline std::string LastNameOf(int k, int n) {
  const char letter = static_cast<char>('A' + (k - 1) * 20 / n);
  return letter + std::string("name") + std::to_string(100000 + k);
}

inline phonefile::PhoneRecord RecordOf(int k, int n) {
  phonefile::PhoneRecord record = records::Make(LastNameOf(k, n), "R" + std::to_string(k));
  record.Telephone.Assign("555-" + std::to_string(1000 + k));
  record.Extension.Assign(std::to_string(k % 100));
  return record;
}

// A data file of n records and the index a re-sort leaves for it.
inline void WriteBook(int n) {
  std::vector<phonefile::PhoneRecord> book;
  for (int k = 1; k <= n; ++k) book.push_back(RecordOf(k, n));
  records::WriteBook(book);
}

// The first record whose last name begins with the letter, or 0.
inline int FirstWithLetter(char letter, int n) {
  for (int k = 1; k <= n; ++k) {
    if (LastNameOf(k, n)[0] == letter) return k;
  }
  return 0;
}

// The record a list row shows (from its first name), or 0 for a row without one.
inline int RecordOnRow(int y) {
  const std::string first = support::RowText(y, 4, 13);
  if (first[0] != 'R') return 0;
  return std::stoi(first.substr(1));
}

inline std::vector<int> RecordsOnRows(int top = recview::ListTop, int bottom = recview::ListBottom) {
  std::vector<int> shown;
  for (int y = top; y <= bottom; ++y) shown.push_back(RecordOnRow(y));
  return shown;
}

inline std::vector<int> Range(int first, int last) {
  std::vector<int> numbers;
  for (int k = first; k <= last; ++k) numbers.push_back(k);
  return numbers;
}

// The rows of the list area in the highlight colour.
inline std::vector<int> HighlightedRows() {
  std::vector<int> rows;
  for (int y = recview::ListTop; y <= recview::ListBottom; ++y) {
    if (support::Attr(4, y) == HighlightAttr) rows.push_back(y);
  }
  return rows;
}

// Equal cell for cell; otherwise the first cell that differs.
inline ::testing::AssertionResult SameScreen(const video::Memory& actual, const video::Memory& expected) {
  for (int cell = 0; cell < video::CellCount; ++cell) {
    if (actual[2 * cell] == expected[2 * cell] && actual[2 * cell + 1] == expected[2 * cell + 1]) continue;
    return ::testing::AssertionFailure() << "cell (" << cell % video::Columns + 1 << "," << cell / video::Columns + 1
                                         << ") holds " << int{actual[2 * cell]} << "/" << int{actual[2 * cell + 1]}
                                         << ", expected " << int{expected[2 * cell]} << "/"
                                         << int{expected[2 * cell + 1]};
  }
  return ::testing::AssertionSuccess();
}

class RecviewTest : public support::ScreenTest {
 protected:
  void SetUp() override {
    support::ScreenTest::SetUp();
    std::vector<int> colours(17, 0);
    colours[12] = HelpBackground;
    colours[13] = HelpText;
    colours[14] = 1;
    colours[15] = ListBackground;
    colours[16] = ListText;
    support::WriteColourFile(17, colours);
  }

  // recview with the launch switch, file check included; the exit code.
  static int Recview(std::string_view launchSwitch) {
    return support::RunAction([&] { launch::RunFrame(recview::Program(), {std::string(launchSwitch)}); });
  }

  // The screen when recview, after these keys, waits for one more.
  video::Memory ScreenAfter(std::string_view launchSwitch, const keys::KeyList& keys) {
    Restart();
    Keys(keys);
    EXPECT_THROW(Recview(launchSwitch), headless::OutOfKeys) << "the program ended before its keys did";
    return video::Bytes();
  }

  // The screen of a list freshly drawn with record `current` current.
  video::Memory FreshList(phonefile::RecordNumber current) {
    Restart();
    EXPECT_TRUE(colours::OpenColourFile());
    phonefile::DataFile data;
    EXPECT_TRUE(data.Open());
    EXPECT_THROW(recview::BrowseFrom({data, data.RecordCount(), current}), headless::OutOfKeys);
    return video::Bytes();
  }
};

}  // namespace recviewtest
