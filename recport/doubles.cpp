#include "recport/doubles.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <string_view>

namespace recport {
namespace {

constexpr std::uint64_t FnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t FnvPrime = 1099511628211ULL;

// Blanks after a value do not count: the entry screens store some values padded.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Each field's hash, taken eight bytes at a time, folded in FNV-1a's way in field order, so
// that "Ann" "Lee" and "AnnL" "ee" differ. Every record of the phone book is hashed, so the
// speed of the hash is the speed of a small import.
std::uint64_t KeyOf(const phonefile::PhoneRecord& record) {
  std::uint64_t hash = FnvOffset;
  for (std::string_view field : {record.FirstName.View(), record.LastName.View(), record.Telephone.View(), record.Street.View()}) {
    hash = (hash ^ std::hash<std::string_view>{}(WithoutTrailingBlanks(field))) * FnvPrime;
  }
  return hash;
}

}  // namespace

void DoubleFinder::AddBook(const book::Records& book) {
  bookKeys_.reserve(bookKeys_.size() + book.Count());
  for (std::size_t k = 0; k < book.Count(); ++k) bookKeys_.push_back(KeyOf(book.At(k)));
  sorted_ = false;
}

bool DoubleFinder::Add(const phonefile::PhoneRecord& record) {
  const std::uint64_t key = KeyOf(record);
  if (InBook(key)) return false;
  return addedKeys_.insert(key).second;
}

// Up to log2(n) looks at every key cost about what sorting them does.
bool DoubleFinder::InBook(std::uint64_t key) {
  if (!sorted_ && ++lookups_ > static_cast<std::size_t>(std::bit_width(bookKeys_.size()))) {
    std::sort(bookKeys_.begin(), bookKeys_.end());
    sorted_ = true;
  }
  if (sorted_) return std::binary_search(bookKeys_.begin(), bookKeys_.end(), key);
  return std::find(bookKeys_.begin(), bookKeys_.end(), key) != bookKeys_.end();
}

}  // namespace recport
