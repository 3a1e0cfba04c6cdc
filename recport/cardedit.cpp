/*
 * Rewrites a vCard's text so that a record's changed fields land in it while every other line
 * stays byte for byte. The card is split into properties, each kept both as the folded lines
 * received and as one unfolded line. An Editor picks, for each field group, the property the card
 * reader itself drew the values from, and replaces, adds or removes only that one. Edited calls
 * the Edit functions only for groups whose fields differ, and Text joins the raw lines again.
 * NewCard and UidOf reuse the same pieces for a fresh card and for reading a card's UID.
 */
#include "recport/cardedit.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

#include "recport/textlines.h"
#include "recport/vcard.h"
#include "recport/vcardtext.h"

namespace recport::cardedit {
namespace {


// A property of the card: its lines as the server sent them, and unfolded.
struct Property {
  // The received lines joined by CRLF; they are written back as they are unless Set replaces the
  // property.
  std::string raw;
  // The continuation lines appended without their first blank; every name and value lookup uses
  // this form.
  std::string text;
};

// Each line of the card as the server sent it, without its line end; the bytes are kept as
// they are, since the properties the record does not hold go back to the server unchanged.
template <typename Take>
void ForEachCardLine(std::string_view card, Take take) {
  // A final line without '\n' is taken too, and a card ending in "\r\n" yields no empty line after
  // it.
  while (!card.empty()) {
    const std::size_t end = card.find('\n');
    std::string_view line = card.substr(0, end);
    card.remove_prefix(end == std::string_view::npos ? card.size() : end + 1);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    take(line);
  }
}

std::vector<Property> PropertiesOf(std::string_view card) {
  std::vector<Property> properties;
  ForEachCardLine(card, [&](std::string_view line) {
    // A line opening with a blank or tab continues the previous property; such a line with nothing
    // before it starts a property of its own. Empty lines are dropped, so Text writes no blank
    // lines back.
    const bool continues = !line.empty() && (line.front() == ' ' || line.front() == '\t');
    if (continues && !properties.empty()) {
      properties.back().raw.append("\r\n").append(line);
      // Only the first blank is dropped when unfolding, so "NOTE:a" followed by the line " b"
      // reads "NOTE:ab".
      properties.back().text.append(line.substr(1));
    } else if (!line.empty()) {
      properties.push_back({std::string(line), std::string(line)});
    }
  });
  return properties;
}

// Where the value begins: after the first ":" outside a quoted parameter value.
std::size_t ValueStart(const std::string& text) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '"' toggles quoting, so in TEL;TYPE="a:b":123 the colon inside the quotes is passed over
    // and the value starts at 123.
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ':' && !quoted) return i;
  }
  // With no colon the size comes back, so ValueOf gives "" and Set appends ":" and the value to
  // the whole line.
  return text.size();
}

std::string NameOf(const std::string& text) {
  // The name ends at the first ';' or ':'; find_first_of gives npos when there is neither, and min
  // turns that into the whole text.
  return vcard::PropertyName(std::string_view(text).substr(0, std::min(text.find_first_of(";:"), text.size())));
}

std::string ValueOf(const std::string& text) {
  const std::size_t colon = ValueStart(text);
  return colon < text.size() ? text.substr(colon + 1) : "";
}

using vcard::Escaped;
using vcard::Folded;

// The components of a structured value, still escaped.
std::vector<std::string> RawComponents(const std::string& value) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    // An unescaped ';' starts a new component; parts begins with one, so "" gives one empty
    // component and "a;" gives two.
    if (value[i] == ';') {
      parts.emplace_back();
      continue;
    }
    parts.back() += value[i];
    // A backslash carries the next character with it, so an escaped ';' stays inside its
    // component: "a\;b;c" gives "a\;b" and "c".
    if (value[i] == '\\' && i + 1 < value.size()) parts.back() += value[++i];
  }
  return parts;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) joined += (i == 0 ? "" : ";") + parts[i];
  return joined;
}

// With an empty list of fields Differs is false and AllEmpty is true; Chosen relies on the first
// when it is passed {}.
bool Differs(const Contact& before, const Contact& after, std::initializer_list<Field> fields) {
  return std::any_of(fields.begin(), fields.end(), [&](Field field) { return before[field] != after[field]; });
}

bool AllEmpty(const Contact& contact, std::initializer_list<Field> fields) {
  return std::all_of(fields.begin(), fields.end(), [&](Field field) { return contact[field].empty(); });
}

// What the card reader makes of one property line alone.
std::optional<Contact> ReadAlone(const std::string& text) {
  // The line is wrapped in a bare 3.0 card so the reader's own rules say which fields this one
  // property fills; a line it rejects gives nullopt.
  const ReadResult read = vcard::ReadCards("BEGIN:VCARD\r\nVERSION:3.0\r\n" + text + "\r\nEND:VCARD\r\n");
  if (read.error || read.contacts.empty()) return std::nullopt;
  return read.contacts.front();
}

class Editor {
 public:
  explicit Editor(std::string_view card) : properties_(PropertiesOf(card)) {
    const ReadResult read = vcard::ReadCards(card);
    // whole_ stays empty when the card cannot be read, and Chosen then falls back to the first
    // property of the name.
    if (!read.error && !read.contacts.empty()) whole_ = read.contacts.front();
  }

  // The property the reader took for these fields: of several, the one that gives the
  // card's values; else the first.
  std::optional<std::size_t> Chosen(const std::string& name, std::initializer_list<Field> fields) const {
    std::optional<std::size_t> first;
    for (std::size_t k = 0; k < properties_.size(); ++k) {
      if (NameOf(properties_[k].text) != name) continue;
      if (!first) first = k;
      const std::optional<Contact> alone = ReadAlone(properties_[k].text);
      // A property counts when reading it alone gives the same values for `fields` as the whole
      // card. With {}, the first readable property of the name is taken. With two TEL lines where
      // the reader took the second, preferred one, the first differs in Telephone, so the second
      // index is returned.
      if (whole_ && alone && !Differs(*whole_, *alone, fields)) return k;
    }
    return first;
  }

  // Replaces the value of property k (or adds NAME:value before END), or removes it when
  // the value is empty.
  void Set(std::optional<std::size_t> k, const std::string& name, const std::string& value) {
    // Indices into properties_ shift after an insert or erase, so callers ask Chosen again after
    // each Set, as EditNames does for FN after N.
    if (!k) {
      if (value.empty()) return;
      // A new property goes before the first END line, or at the end of the card when there is
      // none.
      const auto end = std::find_if(properties_.begin(), properties_.end(),
                                    [](const Property& property) { return NameOf(property.text) == "END"; });
      const std::string text = name + ":" + value;
      properties_.insert(end, {Folded(text), text});
      return;
    }
    if (value.empty()) {
      properties_.erase(properties_.begin() + static_cast<std::ptrdiff_t>(*k));
      return;
    }
    Property& property = properties_[*k];
    // The name and parameters up to the value's colon are kept, so TYPE or PREF survive an edit;
    // only the value and the folding change.
    property.text = property.text.substr(0, ValueStart(property.text)) + ":" + value;
    property.raw = Folded(property.text);
  }

  std::string OldValue(std::optional<std::size_t> k) const { return k ? ValueOf(properties_[*k].text) : ""; }

  std::string Text() const {
    std::string card;
    // Every property ends in CRLF, whatever line end the server used.
    for (const Property& property : properties_) card.append(property.raw).append("\r\n");
    return card;
  }

 private:
  std::vector<Property> properties_;
  std::optional<Contact> whole_;
};

void EditNames(Editor& editor, const Contact& after) {
  const std::optional<std::size_t> n = editor.Chosen("N", {});
  std::vector<std::string> parts = RawComponents(editor.OldValue(n));
  // N is padded to five components; those after the given name keep their old text.
  // "Doe;John;Q;Dr.;" with last name Smith becomes "Smith;John;Q;Dr.;". Five joined parts always
  // hold four ';', so N is never removed.
  parts.resize(std::max<std::size_t>(parts.size(), 5));
  parts[0] = Escaped(after[Field::LastName]);
  parts[1] = Escaped(after[Field::FirstName]);
  editor.Set(n, "N", Joined(parts));
  std::string formatted = after[Field::FirstName];
  // FN is "First Last", either name alone, or the company when both names are empty.
  if (!after[Field::LastName].empty()) formatted += (formatted.empty() ? "" : " ") + after[Field::LastName];
  if (formatted.empty()) formatted = after[Field::Company];
  editor.Set(editor.Chosen("FN", {}), "FN", Escaped(formatted));
}

void EditTelephone(Editor& editor, const Contact& after) {
  const std::optional<std::size_t> k = editor.Chosen("TEL", {Field::Telephone, Field::Extension});
  // Both fields empty removes the chosen TEL; any other TEL lines stay.
  if (AllEmpty(after, {Field::Telephone, Field::Extension})) return editor.Set(k, "TEL", "");
  // A value that was a tel: URI stays one, so the new number keeps the form the card used.
  const bool uri = UpperAscii(editor.OldValue(k)).starts_with("TEL:");
  std::string value = (uri ? "tel:" : "") + Escaped(after[Field::Telephone]);
  // Telephone 5550100 and extension 12 give "5550100;ext=12", or "tel:5550100;ext=12" when the old
  // value was a URI.
  if (!after[Field::Extension].empty()) value += ";ext=" + Escaped(after[Field::Extension]);
  editor.Set(k, "TEL", value);
}

// The street takes the place of post office box, extended address and street, which the
// reader joins into it; the country stays.
void EditAddress(Editor& editor, const Contact& after) {
  const std::optional<std::size_t> k = editor.Chosen("ADR", {Field::Street, Field::City, Field::State, Field::ZipCode});
  if (AllEmpty(after, {Field::Street, Field::City, Field::State, Field::ZipCode})) return editor.Set(k, "ADR", "");
  std::vector<std::string> parts = RawComponents(editor.OldValue(k));
  // Padding to seven makes a short ADR safe to index; an ADR that lacked the country gets an empty
  // one.
  parts.resize(std::max<std::size_t>(parts.size(), 7));
  parts[0] = parts[1] = "";
  parts[2] = Escaped(after[Field::Street]);
  parts[3] = Escaped(after[Field::City]);
  parts[4] = Escaped(after[Field::State]);
  parts[5] = Escaped(after[Field::ZipCode]);
  editor.Set(k, "ADR", Joined(parts));
}

void EditNote(Editor& editor, const Contact& after) {
  std::string note = after[Field::Memo1];
  // Memo2 goes on a line of its own; with Memo1 empty, the note starts with that line break.
  if (!after[Field::Memo2].empty()) note += "\n" + after[Field::Memo2];
  editor.Set(editor.Chosen("NOTE", {}), "NOTE", Escaped(note));
}

}  // namespace

std::string NewCard(const Contact& contact, const std::string& uid) {
  std::string card;
  vcard::AppendCard(contact, card);
  const std::string version = "VERSION:3.0\r\n";
  // The UID goes right after the VERSION:3.0 line that AppendCard writes, folded like any added
  // property.
  card.insert(card.find(version) + version.size(), Folded("UID:" + Escaped(uid)) + "\r\n");
  return card;
}

std::string Edited(std::string_view card, const Contact& before, const Contact& after) {
  Editor editor(card);
  if (Differs(before, after, {Field::FirstName, Field::LastName}) ||
      (AllEmpty(after, {Field::FirstName, Field::LastName}) && Differs(before, after, {Field::Company}))) {
    EditNames(editor, after);
  }
  if (Differs(before, after, {Field::Telephone, Field::Extension})) EditTelephone(editor, after);
  if (Differs(before, after, {Field::Street, Field::City, Field::State, Field::ZipCode})) EditAddress(editor, after);
  // ORG takes the whole company as one escaped value; an existing ORG keeps its parameters.
  if (Differs(before, after, {Field::Company})) editor.Set(editor.Chosen("ORG", {}), "ORG", Escaped(after[Field::Company]));
  if (Differs(before, after, {Field::Memo1, Field::Memo2})) EditNote(editor, after);
  return editor.Text();
}

std::string UidOf(std::string_view card) {
  for (const Property& property : PropertiesOf(card)) {
    // The first UID wins; its value comes back unfolded but still escaped.
    if (NameOf(property.text) == "UID") return ValueOf(property.text);
  }
  return "";
}

}  // namespace recport::cardedit
