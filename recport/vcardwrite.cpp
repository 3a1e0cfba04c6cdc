// Contacts written as vCard 3.0 cards.
#include <algorithm>
#include <initializer_list>

#include "platform/utf8.h"
#include "recport/vcard.h"
#include "recport/vcardtext.h"

namespace recport::vcard {
namespace {

constexpr std::size_t FoldWidth = 75;  // bytes of a line before it is folded

std::string Escaped(std::string_view text) {
  std::string escaped;
  for (char ch : text) {
    if (ch == '\\' || ch == ';' || ch == ',') escaped += '\\';
    if (ch == '\n') {
      escaped += "\\n";
    } else {
      escaped += ch;
    }
  }
  return escaped;
}

// Folded at 75 bytes, never inside a character: each further piece starts with a blank.
void AppendFolded(std::string_view line, std::string& out) {
  std::size_t room = FoldWidth;
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 1 && utf8::IsContinuationByte(line[cut])) --cut;
    out.append(line.substr(0, cut)).append("\r\n ");
    line.remove_prefix(cut);
    room = FoldWidth - 1;
  }
  out.append(line).append("\r\n");
}

std::string FormattedName(const Contact& contact) {
  const std::string name = JoinNonEmpty({contact[Field::FirstName], contact[Field::LastName]}, " ");
  return name.empty() ? contact[Field::Company] : name;
}

bool AnyOf(const Contact& contact, std::initializer_list<Field> fields) {
  return std::any_of(fields.begin(), fields.end(), [&](Field field) { return !contact[field].empty(); });
}

// A 3.0 TEL is text, not a URI: the extension goes after the number as people write it,
// which 3.0 readers show and dial as it is.
std::string TelephoneLine(const Contact& contact) {
  std::string value = Escaped(contact[Field::Telephone]);
  if (!contact[Field::Extension].empty()) value += (value.empty() ? "ext. " : " ext. ") + Escaped(contact[Field::Extension]);
  return "TEL;TYPE=VOICE:" + value;
}

}  // namespace

void AppendCard(const Contact& contact, std::string& out) {
  const auto field = [&](Field which) { return Escaped(contact[which]); };
  out.append("BEGIN:VCARD\r\nVERSION:3.0\r\n");
  AppendFolded("N:" + field(Field::LastName) + ";" + field(Field::FirstName) + ";;;", out);
  AppendFolded("FN:" + Escaped(FormattedName(contact)), out);
  if (AnyOf(contact, {Field::Company})) AppendFolded("ORG:" + field(Field::Company), out);
  if (AnyOf(contact, {Field::Street, Field::City, Field::State, Field::ZipCode})) {
    AppendFolded("ADR:;;" + field(Field::Street) + ";" + field(Field::City) + ";" + field(Field::State) + ";" +
                     field(Field::ZipCode) + ";",
                 out);
  }
  if (AnyOf(contact, {Field::Telephone, Field::Extension})) AppendFolded(TelephoneLine(contact), out);
  if (AnyOf(contact, {Field::Memo1, Field::Memo2})) {
    const std::string second = contact[Field::Memo2].empty() ? "" : "\\n" + field(Field::Memo2);
    AppendFolded("NOTE:" + field(Field::Memo1) + second, out);
  }
  out.append("END:VCARD\r\n");
}

}  // namespace recport::vcard
