// A phone book record as vCard and CSV files carry it: the eleven fields as UTF-8 text, and
// the way between it and the stored record.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "common/phonefile.h"
#include "common/storedtext.h"

namespace recport {

enum class Field { FirstName, LastName, Street, City, State, ZipCode, Telephone, Extension, Company, Memo1, Memo2 };
constexpr std::size_t FieldCount = 11;

using StoredForm = storedtext::StoredForm;

struct FieldInfo {
  Field field;
  std::string_view label;  // the CSV column, and the name in messages
  StoredForm form;
  std::size_t width;  // characters the record holds
  std::string_view (*get)(const phonefile::PhoneRecord&);
  void (*set)(phonefile::PhoneRecord&, std::string_view);
};

// The fields in record order.
const std::array<FieldInfo, FieldCount>& Fields();
const FieldInfo& InfoOf(Field field);

struct Contact {
  std::array<std::string, FieldCount> values;  // UTF-8, in record order
  int line = 0;                                // where it begins in its file

  std::string& operator[](Field field) { return values[static_cast<std::size_t>(field)]; }
  const std::string& operator[](Field field) const { return values[static_cast<std::size_t>(field)]; }
};

// A file that is not what it claims to be: what is wrong, and the line where it shows.
struct InputError {
  int line;
  std::string message;
};

// Thrown by a reader at the first fault of its file.
struct InputFault {
  InputError error;
};
[[noreturn]] inline void Fail(int line, std::string message) { throw InputFault{{line, std::move(message)}}; }

// What a reader makes of a file's bytes: every contact in it, or the first error; and what
// it read otherwise than the file says (a card without VERSION, columns left out).
struct ReadResult {
  std::vector<Contact> contacts;
  std::optional<InputError> error;
  std::vector<InputError> notices;
};

// Where a reader fed line by line sends each contact and each notice as it finds them.
struct ReaderOutput {
  std::function<void(Contact&&)> contact;
  std::function<void(const InputError&)> notice;
};

Contact ContactOf(const phonefile::PhoneRecord& record);

// A record ready to be appended, as the insert screen would store the same values: blanks
// after each value, names, street and city in capitalised words, state and telephone in
// capitals. Names lose stray blanks, a state written out becomes its code, a telephone too
// long loses brackets and blanks first. `cut` names the fields whose value was longer than
// the field; `lacking` those with characters code page 437 has no letter for, shown as "?".
struct ImportedRecord {
  phonefile::PhoneRecord record;
  std::vector<Field> cut;
  std::vector<Field> lacking;
};
ImportedRecord RecordOf(const Contact& contact);

}  // namespace recport
