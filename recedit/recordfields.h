// What the insert and edit screens share about the fields they take: the form a value is
// stored in, and where it goes in the record buffer.
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>

#include "common/fieldedit.h"
#include "common/phonefile.h"
#include "common/storedtext.h"

namespace recedit {

using StoredForm = storedtext::StoredForm;

// Puts a text into one field of a record, cut to the field's width.
using FieldStore = void (*)(phonefile::PhoneRecord&, std::string_view);

template <auto Field>
void StoreInto(phonefile::PhoneRecord& record, std::string_view text) {
  (record.*Field).Assign(text);
}

// A field of the record as a screen takes it: where the text goes, and how many characters
// the field holds, which is also the width of its input field.
struct RecordField {
  FieldStore store;
  int width;
};

template <auto Field>
constexpr RecordField FieldOf() {
  using Stored = std::remove_cvref_t<decltype(std::declval<phonefile::PhoneRecord&>().*Field)>;
  return {StoreInto<Field>, static_cast<int>(Stored::Capacity)};
}

// The record buffer's field gets the typed text in its stored form; what the screen shows
// stays as typed.
void StoreTyped(const RecordField& field, StoredForm form, std::string_view typed);

}  // namespace recedit
