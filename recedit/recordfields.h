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

// Accepted characters of the record's fields: the signs given, with the letters (and the
// digits). Names and places take every letter the book holds, code page 437's ü, é, Ç, ñ
// among them; fields stored in capitals take A-Z and a-z only, as only those change case.
fieldedit::CharSet Letters(std::string_view signs);
fieldedit::CharSet LettersAndDigits(std::string_view signs);
fieldedit::CharSet PlainLetters(std::string_view signs);
fieldedit::CharSet PlainLettersAndDigits(std::string_view signs);
fieldedit::CharSet DigitsOnly();
// Every character from 32 to 125.
fieldedit::CharSet PlainText();
// The same and the letters of the code page: a company's name.
fieldedit::CharSet TextAndLetters();

// The record buffer's field gets the typed text in its stored form; what the screen shows
// stays as typed.
void StoreTyped(const RecordField& field, StoredForm form, std::string_view typed);

}  // namespace recedit
