/*
 * Typed text is converted to its stored form, then handed to the field's store function on the
 * shared record buffer.
 */
#include "recedit/recordfields.h"


#include "common/storedtext.h"

namespace recedit {

void StoreTyped(const RecordField& field, StoredForm form, std::string_view typed) {
  field.store(phonefile::RecordBuffer(), storedtext::InStoredForm(typed, form));
}

}  // namespace recedit
