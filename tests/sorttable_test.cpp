#include "common/sorttable.h"

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime.h"
#include "tests/support/records.h"
#include "tests/support/screentest.h"

namespace {

using sorttable::SortEntry;
using sorttable::SortTable;

SortTable TableOf(const std::vector<std::string>& keys) {
  SortTable table;
  for (const std::string& key : keys) {
    SortEntry entry{};
    entry.key.Assign(key);
    entry.record = static_cast<phonefile::RecordNumber>(table.size() + 1);
    table.push_back(entry);
  }
  return table;
}

using TableContents = std::vector<std::pair<std::string, phonefile::RecordNumber>>;

TableContents ContentsOf(const SortTable& table) {
  TableContents contents;
  for (const SortEntry& entry : table) contents.emplace_back(entry.key.Text(), entry.record);
  return contents;
}

// The key order by the letter: unsigned codes over the common length, then the shorter key.
bool PlainKeyLess(const sorttable::SortKey& a, const sorttable::SortKey& b) {
  const std::string_view left = a.View();
  const std::string_view right = b.View();
  for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
    if (left[i] != right[i]) return static_cast<unsigned char>(left[i]) < static_cast<unsigned char>(right[i]);
  }
  return left.size() < right.size();
}

// The exchange sort by the letter: count - 1 full passes over the neighbouring pairs,
// swapping a pair whose first key is greater.
void PlainExchangeSort(SortTable& table) {
  for (std::size_t pass = 1; pass < table.size(); ++pass) {
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
      if (PlainKeyLess(table[i + 1].key, table[i].key)) std::swap(table[i], table[i + 1]);
    }
  }
}

TEST(SortTableTest, KeyOrderComparesUnsignedBytesAndPutsAPrefixFirst) {
  struct Case {
    std::string less, greater;
  };
  for (const Case& c : std::vector<Case>{
           {"AnnLee", "AnnaBell"},  // capital L (76) before small a (97)
           {"Van Dyke", "Vance"},   // the blank (32) before small c (99)
           {"Smith", "Smithers"},   // a prefix first
           {"", "A"},
           {"10Jones", "9Adams"},   // no numeric comparison
           {"Zoe", "\x80mile"},     // a byte above 127 after every ASCII letter
           {"0", "0Adams"},         // an empty last name's key first
       }) {
    SortTable table = TableOf({c.greater, c.less});
    sorttable::ExchangeSort(table);
    EXPECT_EQ(ContentsOf(table), (TableContents{{c.less, 2}, {c.greater, 1}})) << c.less << " < " << c.greater;
  }
}

TEST(SortTableTest, SortsIntoKeyOrderKeepingEqualKeysInFileOrder) {
  struct Case {
    std::vector<std::string> keys;
    TableContents sorted;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{"Smith"}, {{"Smith", 1}}},
      {{"Smith", "Adams", "Smith"}, {{"Adams", 2}, {"Smith", 1}, {"Smith", 3}}},
      {{"AnnaBell", "AnnLee"}, {{"AnnLee", 2}, {"AnnaBell", 1}}},
      {{"Vance", "Van Dyke"}, {{"Van Dyke", 2}, {"Vance", 1}}},
  };
  for (const Case& c : cases) {
    SortTable table = TableOf(c.keys);
    sorttable::ExchangeSort(table);
    EXPECT_EQ(ContentsOf(table), c.sorted);
  }
}

// Keys are "0" and the last name cut to 15 characters, so names that agree in their
// first 14 characters have equal keys and keep their order whatever follows.
TEST(SortTableTest, NamesAgreeingInFourteenCharactersKeepTheirOrder) {
  SortTable table = TableOf({"0Schwarzenbergerz", "0Adams", "0Schwarzenbergera", "0Schwarzenberger"});
  sorttable::ExchangeSort(table);
  EXPECT_EQ(ContentsOf(table),
            (TableContents{{"0Adams", 2}, {"0Schwarzenberge", 1}, {"0Schwarzenberge", 3}, {"0Schwarzenberge", 4}}));
}

TEST(SortTableTest, JoinedKeysAreCutTo15Characters) {
  struct Case {
    std::string first, second, key;
  };
  for (const Case& c : std::vector<Case>{{"Ann", "Lee", "AnnLee"},
                                         {"", "Adams", "Adams"},
                                         {"10", "Jones", "10Jones"},
                                         {"Consolidated Widgets", "Zulu", "Consolidated Wi"},
                                         {"0", "Schwarzenbergerova", "0Schwarzenberge"},
                                         {"", "", ""}}) {
    EXPECT_EQ(sorttable::JoinedKey(c.first, c.second).Text(), c.key);
  }
}

TEST(SortTableTest, GivesTheSameOrderAsThePlainExchangeSort) {
  // Few distinct characters make equal keys and prefixes common.
  const std::string alphabet = std::string("aAb ") + '\x80' + '\xFF' + '\0';
  std::mt19937 random(1992);
  for (int round = 0; round < 200; ++round) {
    const auto count = std::uniform_int_distribution<int>(0, 60)(random);
    std::vector<std::string> keys;
    for (int k = 0; k < count; ++k) {
      std::string key(std::uniform_int_distribution<std::size_t>(0, 17)(random), ' ');
      for (char& ch : key) ch = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
      keys.push_back(key);
    }
    SortTable expected = TableOf(keys);
    PlainExchangeSort(expected);
    SortTable sorted = TableOf(keys);
    sorttable::ExchangeSort(sorted);
    ASSERT_EQ(ContentsOf(sorted), ContentsOf(expected)) << "round " << round;
  }
}

}  // namespace

namespace {

class SortFilesTest : public support::ScreenTest {};

sorttable::SortKey LastNameOnly(const phonefile::PhoneRecord& record) {
  return sorttable::JoinedKey(record.LastName.View(), "");
}

// More records than the window holds at once: every record lands in its place, equal keys
// in file order.
TEST_F(SortFilesTest, RecordsAreWrittenInTableOrderAcrossWindows) {
  constexpr int Count = 60000;
  std::vector<phonefile::PhoneRecord> book;
  for (int k = 0; k < Count; ++k) {
    phonefile::PhoneRecord record = records::Make(std::to_string(100000 + (k * 7919) % (Count / 2)));
    record.Memo1.Assign(std::to_string(k));
    book.push_back(record);
  }
  records::WriteDataFile(book);
  const sorttable::MappedSources mapped(sorttable::Sources{"VELDOR{}.DAT"});
  sorttable::SortTable table = sorttable::ReadKeys(LastNameOnly, mapped);
  sorttable::ExchangeSort(table);
  sorttable::WriteInTableOrder(table, "SORTED.DAT", sorttable::Durability::Cached, mapped);

  std::vector<phonefile::PhoneRecord> expected = book;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.LastName.View() < b.LastName.View(); });
  EXPECT_TRUE(support::ReadFile("SORTED.DAT") == records::Bytes(expected));
  EXPECT_EQ(support::ReadFile("VELDOR{}.DAT"), records::Bytes(book)) << "the data file is only read";
}

// The record a program holds (the one the user edits) is its own: a sort reads into records
// of its own and leaves it alone.
TEST_F(SortFilesTest, ASortLeavesTheProgramsRecordAlone) {
  records::WritePhoneBook({"C", "B", "A"});
  phonefile::RecordBuffer() = records::Make("Edited", "Ann");
  const sorttable::MappedSources mapped(sorttable::Sources{"VELDOR{}.DAT"});
  sorttable::SortTable table = sorttable::ReadKeys(LastNameOnly, mapped);
  sorttable::ExchangeSort(table);
  sorttable::WriteInTableOrder(table, "SORTED.DAT", sorttable::Durability::Cached, mapped);
  EXPECT_EQ(phonefile::RecordBuffer().LastName.View(), "Edited");
  EXPECT_EQ(phonefile::RecordBuffer().FirstName.View(), "Ann");
}

TEST_F(SortFilesTest, ADataFileThatShrankUnderTheTableEndsWithError100) {
  records::WritePhoneBook({"C", "B", "A"});
  const sorttable::MappedSources mapped(sorttable::Sources{"VELDOR{}.DAT"});
  sorttable::SortTable table = sorttable::ReadKeys(LastNameOnly, mapped);
  sorttable::ExchangeSort(table);
  std::filesystem::resize_file("VELDOR{}.DAT", 2 * phonefile::RecordSize);
  try {
    sorttable::WriteInTableOrder(table, "SORTED.DAT", sorttable::Durability::Cached, mapped);
    ADD_FAILURE() << "no run-time error";
  } catch (const runtime::RunTimeFailure& failure) {
    EXPECT_EQ(runtime::ReportText(failure), "Runtime error 100 at Read VELDOR{}.DAT");
  }
}

// A record added behind the table's back would be dropped from the sorted file: the write
// stops instead, as for a file that shrank.
TEST_F(SortFilesTest, ADataFileThatGrewUnderTheTableEndsWithError100) {
  records::WritePhoneBook({"C", "B", "A"});
  const sorttable::MappedSources mapped(sorttable::Sources{"VELDOR{}.DAT"});
  sorttable::SortTable table = sorttable::ReadKeys(LastNameOnly, mapped);
  sorttable::ExchangeSort(table);
  records::WriteDataFile({records::Make("C"), records::Make("B"), records::Make("A"), records::Make("D")});
  try {
    sorttable::WriteInTableOrder(table, "SORTED.DAT", sorttable::Durability::Cached, mapped);
    ADD_FAILURE() << "no run-time error";
  } catch (const runtime::RunTimeFailure& failure) {
    EXPECT_EQ(runtime::ReportText(failure), "Runtime error 100 at Read VELDOR{}.DAT");
  }
}

// Keys and records read through one mapping are those of one file, whatever another program
// puts at its name meanwhile; a file of another size at the name by the end of the write
// stops it, as the records it gained or lost would be lost or come back with the copy.
TEST_F(SortFilesTest, OneMappingGivesTheKeysAndTheRecordsOfOneFile) {
  const auto replaceBook = [](const std::vector<std::string>& names) {
    std::vector<phonefile::PhoneRecord> book;
    for (const std::string& name : names) book.push_back(records::Make(name));
    support::WriteFile("OTHER.DAT", records::Bytes(book));
    std::filesystem::rename("OTHER.DAT", "VELDOR{}.DAT");
  };
  const auto sortWhileReplaced = [&](const std::vector<std::string>& replacement) {
    records::WritePhoneBook({"C", "B", "A"});
    const sorttable::MappedSources records(sorttable::Sources{"VELDOR{}.DAT"});
    sorttable::SortTable table = sorttable::ReadKeys(LastNameOnly, records);
    sorttable::ExchangeSort(table);
    replaceBook(replacement);
    sorttable::WriteInTableOrder(table, "SORTED.DAT", sorttable::Durability::Cached, records);
  };
  sortWhileReplaced({"Z", "Y", "X"});
  EXPECT_EQ(support::ReadFile("SORTED.DAT"), records::Bytes({records::Make("A"), records::Make("B"), records::Make("C")}));
  for (const std::vector<std::string>& replacement : {std::vector<std::string>{"Z", "Y", "X", "W"},
                                                      std::vector<std::string>{"Z", "Y"}}) {
    try {
      sortWhileReplaced(replacement);
      ADD_FAILURE() << "no run-time error for " << replacement.size() << " records";
    } catch (const runtime::RunTimeFailure& failure) {
      EXPECT_EQ(runtime::ReportText(failure), "Runtime error 100 at Read VELDOR{}.DAT");
    }
  }
}

// Two files sorted as one: the records of the second are numbered after those of the
// first, so of equal keys the first file's come first.
TEST_F(SortFilesTest, TwoFilesAreSortedAsOne) {
  const std::vector<phonefile::PhoneRecord> first = {records::Make("Smith", "Ann"), records::Make("Adams")};
  const std::vector<phonefile::PhoneRecord> second = {records::Make("Smith", "Bob"), records::Make("Brown")};
  records::WriteDataFile(first);
  support::WriteFile("ADDED.DAT", records::Bytes(second));
  const sorttable::Sources sources = {"VELDOR{}.DAT", "ADDED.DAT"};
  const sorttable::MappedSources records(sources);
  sorttable::SortTable table = sorttable::ReadKeys(LastNameOnly, records);
  sorttable::ExchangeSort(table);
  sorttable::WriteInTableOrder(table, "SORTED.DAT", sorttable::Durability::Cached, records);
  EXPECT_EQ(support::ReadFile("SORTED.DAT"), records::Bytes({first[1], second[1], first[0], second[0]}));
}

}  // namespace
