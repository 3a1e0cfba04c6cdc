// What the insert and edit screens share about the fields they take: the form a value is
// stored in, and where it goes in the record buffer.
#pragma once

#include <string_view>

#include "common/fieldedit.h"
#include "common/phonefile.h"

namespace recedit {

enum class StoredForm { AsTyped, CapitalisedWords, Capitals };

// Puts a text into one field of a record, cut to the field's width.
using FieldStore = void (*)(phonefile::PhoneRecord&, std::string_view);

template <auto Field>
void StoreInto(phonefile::PhoneRecord& record, std::string_view text) {
  (record.*Field).Assign(text);
}

// The record buffer's field gets the typed text in its stored form; what the screen shows
// stays as typed.
void StoreTyped(FieldStore store, StoredForm form, std::string_view typed);

}  // namespace recedit
