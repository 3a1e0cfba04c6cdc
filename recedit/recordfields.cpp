#include "recedit/recordfields.h"

#include <string>

#include "common/scrutil.h"

namespace recedit {

fieldedit::CharSet Letters(std::string_view signs) {
  return fieldedit::CharsOf(signs, {fieldedit::CapitalLetters, fieldedit::SmallLetters});
}

fieldedit::CharSet LettersAndDigits(std::string_view signs) {
  return fieldedit::CharsOf(signs, {fieldedit::Digits, fieldedit::CapitalLetters, fieldedit::SmallLetters});
}

fieldedit::CharSet DigitsOnly() { return fieldedit::CharsOf("", {fieldedit::Digits}); }

fieldedit::CharSet PlainText() { return fieldedit::CharsOf("", {{32, 125}}); }

void StoreTyped(const RecordField& field, StoredForm form, std::string_view typed) {
  field.store(phonefile::RecordBuffer(), scrutil::InStoredForm(typed, form));
}

}  // namespace recedit
