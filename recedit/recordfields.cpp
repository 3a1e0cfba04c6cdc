#include "recedit/recordfields.h"

#include <string>

#include "common/scrutil.h"

namespace recedit {
namespace {

std::string InStoredForm(std::string_view typed, StoredForm form) {
  switch (form) {
    case StoredForm::CapitalisedWords: return scrutil::CapitaliseWords(typed);
    case StoredForm::Capitals: return scrutil::UpperText(typed);
    case StoredForm::AsTyped: break;
  }
  return std::string(typed);
}

}  // namespace

fieldedit::CharSet Letters(std::string_view signs) {
  return fieldedit::CharsOf(signs, {fieldedit::CapitalLetters, fieldedit::SmallLetters});
}

fieldedit::CharSet LettersAndDigits(std::string_view signs) {
  return fieldedit::CharsOf(signs, {fieldedit::Digits, fieldedit::CapitalLetters, fieldedit::SmallLetters});
}

fieldedit::CharSet DigitsOnly() { return fieldedit::CharsOf("", {fieldedit::Digits}); }

fieldedit::CharSet PlainText() { return fieldedit::CharsOf("", {{32, 125}}); }

void StoreTyped(const RecordField& field, StoredForm form, std::string_view typed) {
  field.store(phonefile::RecordBuffer(), InStoredForm(typed, form));
}

}  // namespace recedit
