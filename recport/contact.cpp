/*
 * Converts phone book records to UTF-8 contacts and back through one table of eleven field
 * descriptions. Each description pairs a field with its label, stored form, width, and a getter
 * and setter on the record member. ContactOf reads every field through the table. RecordOf writes
 * every field, converting to the code page, fitting names, states and telephones, applying the
 * stored form, and noting which fields were cut or lacking.
 */
#include "recport/contact.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "common/storedtext.h"
#include "recport/charset.h"
#include "recport/storedform.h"

namespace recport {
namespace {

using phonefile::PhoneRecord;

// The member pointer is a template argument, so the lambdas capture nothing and convert to plain
// function pointers, which lets the table be constexpr. The width is the Capacity of the member's
// stored type.
template <auto Member>
constexpr FieldInfo Describe(Field field, std::string_view label, StoredForm form) {
  using Stored = std::remove_cvref_t<decltype(std::declval<PhoneRecord&>().*Member)>;
  return {field,
          label,
          form,
          Stored::Capacity,
          [](const PhoneRecord& record) { return (record.*Member).View(); },
          [](PhoneRecord& record, std::string_view text) { (record.*Member).Assign(text); }};
}

}  // namespace

const std::array<FieldInfo, FieldCount>& Fields() {
  using enum Field;
  using enum storedtext::StoredForm;  // clang 14 takes no alias here
  // The entries must stay in the order of the Field enumerators, because InfoOf indexes this array
  // by the enumerator's value.
  static constexpr std::array<FieldInfo, FieldCount> fields = {
      Describe<&PhoneRecord::FirstName>(FirstName, "First Name", CapitalisedWords),
      Describe<&PhoneRecord::LastName>(LastName, "Last Name", CapitalisedWords),
      Describe<&PhoneRecord::Street>(Street, "Street", CapitalisedWords),
      Describe<&PhoneRecord::City>(City, "City", CapitalisedWords),
      Describe<&PhoneRecord::State>(State, "State", Capitals),
      Describe<&PhoneRecord::ZipCode>(ZipCode, "Zip Code", AsTyped),
      Describe<&PhoneRecord::Telephone>(Telephone, "Telephone", Capitals),
      Describe<&PhoneRecord::Extension>(Extension, "Extension", AsTyped),
      Describe<&PhoneRecord::Company>(Company, "Company", AsTyped),
      Describe<&PhoneRecord::Memo1>(Memo1, "Memo 1", AsTyped),
      Describe<&PhoneRecord::Memo2>(Memo2, "Memo 2", AsTyped),
  };
  return fields;
}

const FieldInfo& InfoOf(Field field) { return Fields()[static_cast<std::size_t>(field)]; }

Contact ContactOf(const PhoneRecord& record) {
  Contact contact;
  for (const FieldInfo& info : Fields()) contact[info.field] = charset::ToUtf8(info.get(record));
  return contact;
}

namespace {

bool IsPrintableAscii(std::string_view text) {
  // Subtracting 0x20 in unsigned bytes maps space to 0 and '~' (0x7E) to 0x5E. DEL (0x7F) becomes
  // 0x5F and tab (0x09) wraps to 0xE9, so only 0x20 to 0x7E pass.
  return std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch - 0x20) < 0x5F; });
}

std::size_t QuestionMarks(std::string_view text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '?')); }

std::string Fitted(Field field, std::string&& text, std::size_t width) {
  switch (field) {
    case Field::FirstName:
    case Field::LastName: return TidyName(text);
    case Field::State: return StateCode(text);
    case Field::Telephone: return FittedTelephone(text, width);
    default: return std::move(text);
  }
}

}  // namespace

ImportedRecord RecordOf(const Contact& contact) {
  ImportedRecord imported{};
  phonefile::BlankAllFields(imported.record);
  for (const FieldInfo& info : Fields()) {
    const std::string& value = contact[info.field];
    if (value.empty() || (info.form == StoredForm::AsTyped && IsPrintableAscii(value))) {
      if (value.size() > info.width) imported.cut.push_back(info.field);
      info.set(imported.record, value);  // stored as it is, the common case
      continue;
    }
    std::string codePage = charset::ToCodePage(value);
    // A '?' the value already held does not mark the field as lacking. The field is listed only
    // when conversion changed the text and added question marks, as when a value with one '?'
    // comes back with two.
    if (codePage != value && QuestionMarks(codePage) > QuestionMarks(value)) imported.lacking.push_back(info.field);
    std::string stored = Fitted(info.field, std::move(codePage), info.width);
    if (info.form != StoredForm::AsTyped) stored = storedtext::InStoredForm(stored, info.form);
    if (stored.size() > info.width) imported.cut.push_back(info.field);
    info.set(imported.record, stored);
  }
  return imported;
}

}  // namespace recport
