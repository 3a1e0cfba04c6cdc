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

void StoreTyped(FieldStore store, StoredForm form, std::string_view typed) {
  store(phonefile::RecordBuffer(), InStoredForm(typed, form));
}

}  // namespace recedit
