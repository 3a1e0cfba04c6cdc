// The three sorted lists: the records in the order of one key, written to a scratch file of
// records and turned into a list file of eight text lines per record, then printed or not.
#include <string>

#include "common/colours.h"
#include "common/dialogs.h"
#include "common/phonefile.h"
#include "common/screen.h"
#include "common/scrutil.h"
#include "common/sorttable.h"
#include "common/windows.h"
#include "platform/dosfile.h"
#include "platform/keyboard.h"
#include "platform/pccolours.h"
#include "platform/runtime.h"
#include "platform/textscreen.h"
#include "platform/timer.h"
#include "recsort/actions.h"

namespace recsort {
namespace {

using namespace pccolour;

constexpr std::uint8_t FullBlock = 219;
constexpr std::string_view PrintQuestion = "       Print sorted file?  ";

struct Order {
  std::string_view label;
  sorttable::KeyOf keyOf;
  std::string_view scratchFile;
  std::string_view listFile;
};

// The key field as stored, the last name right after it, cut to 15 characters.
sorttable::SortKey FirstNameKey(const phonefile::PhoneRecord& record) {
  return sorttable::JoinedKey(record.FirstName.View(), record.LastName.View());
}
sorttable::SortKey ZipCodeKey(const phonefile::PhoneRecord& record) {
  return sorttable::JoinedKey(record.ZipCode.View(), record.LastName.View());
}
sorttable::SortKey CompanyKey(const phonefile::PhoneRecord& record) {
  return sorttable::JoinedKey(record.Company.View(), record.LastName.View());
}

constexpr Order ByFirstName{"By First Name", FirstNameKey, "@@@@.FIR", "BYFIRST.SRT"};
constexpr Order ByZipCode{"By Zip Code", ZipCodeKey, "@@@@.ZIP", "BYZIP.SRT"};
constexpr Order ByCompanyName{"By Company Name", CompanyKey, "@@@@.COM", "BYCOMP.SRT"};

void ShowSortingWindow(const Order& order) {
  windows::FillArea(1, 2, 80, 25, DarkGrey, Black, FullBlock);
  windows::OpenWindow(25, 13, 55, 16, LightGrey, Blue, screen::DoubleFrame);
  scrutil::ShowText(26, 14, Cyan, Blue, "Sorting file ");
  scrutil::ShowText(39, 14, BlinkingYellow, Blue, order.label);
  platform::Screen::Get().Show();  // on the terminal before the work starts, however long it takes
}

// The records in the order's key order to its scratch file, keys and records read through
// one mapping of the data file. The list file is printed and deleted again, so the scratch
// file need not survive a crash.
void WriteScratchFile(const Order& order) {
  sorttable::WriteSorted({phonefile::DataFileName}, order.keyOf, order.scratchFile, sorttable::Durability::Cached);
}

// The texts one after another, in `line`, which the caller keeps from line to line.
std::string_view Joined(std::string& line, std::initializer_list<std::string_view> texts) {
  line.clear();
  for (std::string_view text : texts) line += text;
  return line;
}

// Every field with its stored length: the columns do not line up from record to record.
void WriteListLines(dosfile::TextFile& list, const phonefile::PhoneRecord& record, std::string& line) {
  list.WriteLine(Joined(line, {record.FirstName.View(), " ", record.LastName.View()}));
  list.WriteLine(Joined(line, {record.Street.View(), "    ", record.City.View(), "    ", record.State.View(), "   ",
                               record.ZipCode.View()}));
  list.WriteLine(Joined(line, {"Tel.  ", record.Telephone.View(), "         ", record.Extension.View()}));
  list.WriteLine(record.Company.View());
  list.WriteLine(record.Memo1.View());
  list.WriteLine(record.Memo2.View());
  list.WriteLine("  ");
  list.WriteLine("  ");
}

void WriteListFile(std::string_view scratchFile, std::string_view listFile) {
  phonefile::DataFile scratch(scratchFile, phonefile::Access::ReadOnly);
  phonefile::OpenOrFail(scratch);
  dosfile::TextFile list(listFile);
  list.Create(phonefile::BookPermissions());
  std::string line;
  phonefile::PhoneRecord record;
  while (!scratch.AtEnd()) {
    scratch.ReadRecord(record);
    WriteListLines(list, record, line);
  }
  list.Close();
  scratch.Close();
}

void ShowSortingCompleted() {
  windows::OpenWindow(25, 13, 55, 16, LightGrey, Blue, screen::DoubleFrame);
  scrutil::ShowText(32, 14, LightCyan, Blue, "Sorting completed.");
  scrutil::ShowText(32, 15, White, Blue, "  Press Any key ...");
}

[[noreturn]] void SortInOrder(const Order& order) {
  ShowSortingWindow(order);
  WriteScratchFile(order);  // its table and mapping gone again: the list is written from the file
  timer::Delay(50);
  WriteListFile(order.scratchFile, order.listFile);
  ShowSortingCompleted();
  keyboard::ReadKey();
  DeleteOrStop(order.scratchFile);
  dialogs::ConfirmBox(13, PrintQuestion);
  if (dialogs::AskFolded()) {
    windows::FillArea(22, 13, 58, 19, DarkGrey, LightGrey, FullBlock);
    CheckPrinter(order.listFile);
    PrintListFile(order.listFile);
  }
  DeleteOrStop(order.listFile);
  colours::CloseColourFile();
  runtime::EndProgram(0);
}

}  // namespace

void SortByFirstName() { SortInOrder(ByFirstName); }
void SortByZipCode() { SortInOrder(ByZipCode); }
void SortByCompanyName() { SortInOrder(ByCompanyName); }

void DeleteOrStop(std::string_view fileName) {
  dosfile::TextFile probe(fileName);
  if (!probe.OpenRead()) {
    scrutil::OpenShadowedWindow(20, 10, 60, 14, LightGrey, Red, screen::SingleFrame);
    scrutil::ShowText(21, 12, White, Red, " Can't Find " + std::string(fileName) + ". . .");
    scrutil::ShowText(34, 13, Yellow, Red, "Press any key");
    keyboard::ReadKey();
    runtime::EndProgram(0);
  }
  probe.Close();
  dosfile::Erase(fileName);
}

}  // namespace recsort
