// recport find: the records that hold a text in any field, as a user types it.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "recport/actions.h"
#include "recport/book.h"
#include "recport/charset.h"
#include "recport/csv.h"
#include "recport/messages.h"
#include "recport/vcard.h"
#include "recport/vcardtext.h"

namespace recport {
namespace {

// Code page 437's letters 0x80 to 0xA5 without their accents, in small letters; 0x91 and
// 0x92 are æ and Æ, folded to æ.
constexpr std::string_view PlainLetters = "cueaaaaceeeiiiaae\x91\x91ooouuyou\x9B\x9C\x9D\x9E" "faioounn";

// Each of the 256 byte values maps to itself, except two ranges: ASCII capitals are lowered, and
// bytes from 0x80 onward take their entry in PlainLetters. The two ranges do not overlap, so the
// order of the two tests does not matter.
std::array<char, 256> BuildFolding() {
  std::array<char, 256> folding{};
  for (int code = 0; code < 256; ++code) {
    char ch = static_cast<char>(code);
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    // Bytes from 0x80 + PlainLetters.size() upward keep their own value.
    if (code >= 0x80 && code < 0x80 + static_cast<int>(PlainLetters.size())) ch = PlainLetters[static_cast<std::size_t>(code - 0x80)];
    folding[static_cast<std::size_t>(code)] = ch;
  }
  return folding;
}

// Case and accents folded, so "muller" finds "Müller".
std::string Folded(std::string_view codePage) {
  // The table is built on the first call and shared by every later one.
  static const std::array<char, 256> folding = BuildFolding();
  std::string folded(codePage);
  // The cast to unsigned char keeps a high byte such as 0x81 from indexing below zero where char
  // is signed. The length never changes.
  for (char& ch : folded) ch = folding[static_cast<unsigned char>(ch)];
  return folded;
}

// The needle arrives already folded, and each field is folded the same way, so both sides ignore
// case and accents alike. The search stops at the first field that holds it, and an empty needle
// matches every record.
bool Holds(const phonefile::PhoneRecord& record, const std::string& needle) {
  return std::any_of(Fields().begin(), Fields().end(),
                     [&](const FieldInfo& info) { return Folded(info.get(record)).find(needle) != std::string::npos; });
}

// Name, telephone, company and address, apart by tabs for scripts.
std::string LineOf(const Contact& contact) {
  const std::string extension = contact[Field::Extension].empty() ? "" : " ext. " + contact[Field::Extension];
  const std::string place = vcard::JoinNonEmpty({contact[Field::State], contact[Field::ZipCode]}, " ");
  // The line always has three tabs and four columns, even when fields are empty, so scripts can
  // split it by position.
  return vcard::JoinNonEmpty({contact[Field::LastName], contact[Field::FirstName]}, ", ") + "\t" + contact[Field::Telephone] +
         extension + "\t" + contact[Field::Company] + "\t" +
         vcard::JoinNonEmpty({contact[Field::Street], contact[Field::City], place}, ", ");
}

void Print(const Options& options, const Contact& contact, std::string& out) {
  // The tab-separated line is the default; CSV or vCard is produced only when a format was named.
  if (!options.formatGiven) {
    out += LineOf(contact) + "\n";
  } else if (options.format == Format::Csv) {
    csv::AppendRow(contact, out);
  } else {
    vcard::AppendCard(contact, out);
  }
}

}  // namespace

int Find(const Options& options) {
  const book::InDirectory directory(options.directory);
  if (!directory.Entered()) {
    Complain("cannot use the directory " + options.directory + ": " + directory.Error());
    return BadInput;
  }
  book::Records book;
  if (!book.Open()) {
    Complain(BookOpenFailure(book.LastError()));
    return BadInput;
  }
  // The query is turned into the code page before folding, so its accents go through the same
  // table as the stored fields. files.front() must exist.
  const std::string needle = Folded(charset::ToCodePage(options.files.front()));
  std::string out;
  if (options.formatGiven && options.format == Format::Csv) csv::AppendHeader(out);
  std::size_t found = 0;
  for (std::size_t k = 0; k < book.Count(); ++k) {
    const phonefile::PhoneRecord record = book.At(k);
    if (!Holds(record, needle)) continue;
    ++found;
    Print(options, ContactOf(record), out);
  }
  // With no match, nothing is printed, not even the CSV header, and the exit code is BadInput.
  if (found == 0) {
    Complain("no record holds \"" + options.files.front() + "\"");
    return BadInput;
  }
  // All matches are held in out until the scan ends, which is what lets a search with no match
  // print nothing.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? Done : BadInput;
}

}  // namespace recport
