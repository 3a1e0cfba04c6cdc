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

fieldedit::CharSet CharsOf(std::string_view singles, std::initializer_list<CharRange> ranges) {
  fieldedit::CharSet chars;
  for (char ch : singles) chars.set(static_cast<unsigned char>(ch));
  for (const CharRange& range : ranges) {
    for (int code = range.first; code <= range.last; ++code) chars.set(static_cast<std::size_t>(code));
  }
  return chars;
}

void StoreTyped(FieldStore store, StoredForm form, std::string_view typed) {
  store(phonefile::RecordBuffer(), InStoredForm(typed, form));
}

}  // namespace recedit
