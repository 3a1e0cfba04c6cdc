#include "recport/vcard.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "recport/charset.h"
#include "recport/textlines.h"

namespace recport::vcard {
namespace {

constexpr std::size_t FoldWidth = 75;  // bytes of a line before it is folded
constexpr int NotPreferred = 101;      // below every PREF a card may give (1 to 100)

// A logical line: its folded pieces joined, numbered by the first.
struct TextLine {
  int number;
  std::string text;
};

struct Parameter {
  std::string name;  // in capitals
  std::vector<std::string> values;
};

struct ContentLine {
  int line;
  std::string name;  // in capitals, without its group
  std::vector<Parameter> parameters;
  std::string value;  // still escaped
};

// Thrown inside the reader only: the first thing wrong in the file.
struct Malformed {
  InputError error;
};

[[noreturn]] void Fail(int line, std::string message) { throw Malformed{{line, std::move(message)}}; }

// ---- Content lines ----

bool IsNameChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.';
}

// A parameter value, quoted or not, up to the next "," ";" or ":" outside quotes.
std::string ReadParameterValue(const TextLine& line, std::size_t& at) {
  const std::string& text = line.text;
  if (at < text.size() && text[at] == '"') {
    const std::size_t close = text.find('"', at + 1);
    if (close == std::string::npos) Fail(line.number, "a quoted parameter value is never closed");
    std::string value = text.substr(at + 1, close - at - 1);
    at = close + 1;
    return value;
  }
  const std::size_t end = std::min(text.find_first_of(",;:", at), text.size());
  std::string value = text.substr(at, end - at);
  at = end;
  return value;
}

// NAME=value,value or, as older cards write types, a bare value (WORK stands for TYPE=WORK).
Parameter ReadParameter(const TextLine& line, std::size_t& at) {
  const std::string& text = line.text;
  const std::size_t end = std::min(text.find_first_of("=;:", at), text.size());
  Parameter parameter{UpperAscii(text.substr(at, end - at)), {}};
  at = end;
  if (at >= text.size() || text[at] != '=') return {"TYPE", {parameter.name}};
  do {
    ++at;  // past "=" or ","
    parameter.values.push_back(ReadParameterValue(line, at));
  } while (at < text.size() && text[at] == ',');
  return parameter;
}

ContentLine ParseContentLine(const TextLine& line) {
  const std::string& text = line.text;
  std::size_t at = 0;
  while (at < text.size() && IsNameChar(text[at])) ++at;
  if (at == 0 || (at < text.size() && text[at] != ';' && text[at] != ':')) {
    Fail(line.number, "this is no vCard property line (NAME:value)");
  }
  std::string name = UpperAscii(text.substr(0, at));
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(0, dot + 1);  // its group
  ContentLine content{line.number, std::move(name), {}, {}};
  while (at < text.size() && text[at] == ';') {
    ++at;
    content.parameters.push_back(ReadParameter(line, at));
  }
  if (at >= text.size() || text[at] != ':') Fail(line.number, "the property " + Excerpt(content.name) + " has no \":\" before its value");
  content.value = text.substr(at + 1);
  return content;
}

const Parameter* FindParameter(const ContentLine& content, std::string_view name) {
  const auto found = std::find_if(content.parameters.begin(), content.parameters.end(),
                                  [&](const Parameter& parameter) { return parameter.name == name; });
  return found == content.parameters.end() ? nullptr : &*found;
}

bool HasParameterValue(const ContentLine& content, std::string_view name, std::string_view value) {
  for (const Parameter& parameter : content.parameters) {
    if (parameter.name != name) continue;
    for (const std::string& each : parameter.values) {
      if (UpperAscii(each) == value) return true;
    }
  }
  return false;
}

// ---- Values ----

// Undoes the escapes of a value: \n is a line break, any other escaped character stands for
// itself. A structured value is split into its components at each ";" that is not escaped.
std::vector<std::string> Unescaped(std::string_view value, bool structured) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char ch = value[i];
    if (ch == ';' && structured) {
      parts.emplace_back();
    } else if (ch == '\\' && i + 1 < value.size()) {
      const char escaped = value[++i];
      parts.back() += escaped == 'n' || escaped == 'N' ? '\n' : escaped;
    } else {
      parts.back() += ch;
    }
  }
  return parts;
}

std::vector<std::string> Components(std::string_view value) { return Unescaped(value, true); }
std::string Text(std::string_view value) { return Unescaped(value, false).front(); }

std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string Component(const std::vector<std::string>& components, std::size_t index) {
  return index < components.size() ? components[index] : std::string();
}

std::string JoinNonEmpty(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && UpperAscii(text.substr(0, prefix.size())) == UpperAscii(prefix);
}

struct Telephone {
  std::string number;
  std::string extension;
};

// A tel: URI (4.0) or a text (3.0), each with the extension as ";ext=".
Telephone TelephoneOf(const ContentLine& content) {
  const bool uri = HasParameterValue(content, "VALUE", "URI") || StartsWithNoCase(content.value, "tel:");
  std::vector<std::string> parts;
  if (uri) {
    std::string_view rest = content.value;
    if (StartsWithNoCase(rest, "tel:")) rest.remove_prefix(4);
    for (const std::string& part : SplitAt(rest, ';')) parts.push_back(PercentDecoded(part));
  } else {
    parts = Components(content.value);
  }
  Telephone telephone{parts.front(), {}};
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (StartsWithNoCase(parts[i], "ext=")) telephone.extension = parts[i].substr(4);
  }
  return telephone;
}

// PREF=1 to 100 (4.0), lower first; TYPE=PREF (3.0) counts as 1.
int PreferenceOf(const ContentLine& content) {
  if (const Parameter* pref = FindParameter(content, "PREF"); pref && !pref->values.empty()) {
    int rank = NotPreferred;
    const std::string& text = pref->values.front();
    std::from_chars(text.data(), text.data() + text.size(), rank);
    return std::clamp(rank, 1, NotPreferred);
  }
  return HasParameterValue(content, "TYPE", "PREF") ? 1 : NotPreferred;
}

// ---- Cards ----

// What a card gave so far. Of several ADR or TEL the most preferred counts.
struct Card {
  int beginLine = 0;
  bool hasVersion = false;
  std::optional<ContentLine> name, formattedName, organisation, address, telephone, note;

  void Keep(std::optional<ContentLine>& slot, ContentLine content, bool byPreference) {
    if (!slot || (byPreference && PreferenceOf(content) < PreferenceOf(*slot))) slot = std::move(content);
  }
};

void CheckVersion(const ContentLine& content) {
  if (content.value == "3.0" || content.value == "4.0") return;
  if (content.value == "2.1") {
    Fail(content.line, "vCard 2.1 is not supported; export the contacts as vCard 3.0 or 4.0");
  }
  Fail(content.line, "vCard version \"" + Excerpt(content.value) + "\" is not supported (3.0 and 4.0 are)");
}

// Base64 values (a PHOTO) are skipped with their property; a property the record takes must
// be plain text.
void CheckEncoding(const ContentLine& content, bool used) {
  if (HasParameterValue(content, "ENCODING", "QUOTED-PRINTABLE")) {
    Fail(content.line, "quoted-printable values (vCard 2.1) are not supported; export the contacts as vCard 3.0 or 4.0");
  }
  if (used && FindParameter(content, "ENCODING") && !HasParameterValue(content, "ENCODING", "8BIT")) {
    Fail(content.line, "the encoded value of " + content.name + " is not supported");
  }
}

void TakeProperty(Card& card, ContentLine content) {
  const std::string& name = content.name;
  const bool used = name == "N" || name == "FN" || name == "ORG" || name == "ADR" || name == "TEL" || name == "NOTE";
  CheckEncoding(content, used);
  if (name == "VERSION") {
    CheckVersion(content);
    card.hasVersion = true;
  }
  if (name == "N") card.Keep(card.name, std::move(content), false);
  if (name == "FN") card.Keep(card.formattedName, std::move(content), false);
  if (name == "ORG") card.Keep(card.organisation, std::move(content), false);
  if (name == "ADR") card.Keep(card.address, std::move(content), true);
  if (name == "TEL") card.Keep(card.telephone, std::move(content), true);
  if (name == "NOTE") card.Keep(card.note, std::move(content), false);
}

// Without N, the formatted name's last word is taken as the last name.
void TakeNames(const Card& card, Contact& contact) {
  if (card.name) {
    const std::vector<std::string> parts = Components(card.name->value);
    contact[Field::LastName] = Component(parts, 0);
    contact[Field::FirstName] = Component(parts, 1);
  } else if (card.formattedName) {
    const std::string full = Text(card.formattedName->value);
    const std::size_t blank = full.rfind(' ');
    contact[Field::LastName] = blank == std::string::npos ? full : full.substr(blank + 1);
    contact[Field::FirstName] = blank == std::string::npos ? std::string() : full.substr(0, blank);
  }
}

// ADR: post office box; extended address; street; locality; region; postal code; country.
void TakeAddress(const ContentLine& address, Contact& contact) {
  const std::vector<std::string> parts = Components(address.value);
  contact[Field::Street] = JoinNonEmpty({Component(parts, 2), Component(parts, 1), Component(parts, 0)}, ", ");
  contact[Field::City] = Component(parts, 3);
  contact[Field::State] = Component(parts, 4);
  contact[Field::ZipCode] = Component(parts, 5);
}

// The note's first line is the first memo line, the rest the second.
void TakeNote(const ContentLine& note, Contact& contact) {
  const std::string text = Text(note.value);
  const std::size_t lineBreak = text.find('\n');
  contact[Field::Memo1] = text.substr(0, lineBreak);
  if (lineBreak != std::string::npos) contact[Field::Memo2] = text.substr(lineBreak + 1);
}

Contact ContactOf(const Card& card) {
  Contact contact;
  contact.line = card.beginLine;
  TakeNames(card, contact);
  if (card.organisation) contact[Field::Company] = JoinNonEmpty(Components(card.organisation->value), ", ");
  if (card.address) TakeAddress(*card.address, contact);
  if (card.telephone) {
    const Telephone telephone = TelephoneOf(*card.telephone);
    contact[Field::Telephone] = telephone.number;
    contact[Field::Extension] = telephone.extension;
  }
  if (card.note) TakeNote(*card.note, contact);
  return contact;
}

void Begin(std::optional<Card>& card, const ContentLine& content) {
  if (UpperAscii(content.value) != "VCARD") Fail(content.line, "BEGIN:" + Excerpt(content.value) + " begins no vCard");
  if (card) {
    Fail(content.line, "BEGIN:VCARD inside the card that began on line " + std::to_string(card->beginLine) +
                           " (END:VCARD is missing before it)");
  }
  card.emplace();
  card->beginLine = content.line;
}

Contact End(std::optional<Card>& card, const ContentLine& content) {
  if (!card) Fail(content.line, "END:" + Excerpt(content.value) + " ends no card (BEGIN:VCARD is missing)");
  if (UpperAscii(content.value) != "VCARD") {
    Fail(content.line, "END:" + Excerpt(content.value) + " inside the card that began on line " +
                           std::to_string(card->beginLine) + " (END:VCARD expected)");
  }
  if (!card->hasVersion) Fail(card->beginLine, "the card that begins here has no VERSION");
  Contact contact = ContactOf(*card);
  card.reset();
  return contact;
}

// Reads the file line by line, so the first fault in the file is the one reported.
class CardReader {
 public:
  std::vector<Contact> Read(std::string_view bytes) {
    ForEachLine(bytes, [this](int number, std::string_view text) { Feed(number, text); });
    TakePending();
    if (card_) Fail(card_->beginLine, "the card that begins here has no END:VCARD");
    if (contacts_.empty()) Fail(1, "no vCard in the file (BEGIN:VCARD not found)");
    return std::move(contacts_);
  }

 private:
  // A line that begins with a blank or a tab continues the one before it, without that
  // blank; empty lines are skipped.
  void Feed(int number, std::string_view text) {
    const bool continues = !text.empty() && (text.front() == ' ' || text.front() == '\t');
    if (!continues) TakePending();
    if (charset::InvalidUtf8At(text)) Fail(number, "the text is not UTF-8");
    if (continues && !pending_) Fail(number, "a folded line continues no property");
    if (continues) {
      pending_->text.append(text.substr(1));
    } else if (!text.empty()) {
      pending_ = TextLine{number, std::string(text)};
    }
  }

  void TakePending() {
    if (!pending_) return;
    ContentLine content = ParseContentLine(*pending_);
    pending_.reset();
    if (content.name == "BEGIN") {
      Begin(card_, content);
    } else if (content.name == "END") {
      contacts_.push_back(End(card_, content));
    } else if (!card_) {
      Fail(content.line, Excerpt(content.name) + " outside a card (BEGIN:VCARD is missing)");
    } else {
      TakeProperty(*card_, std::move(content));
    }
  }

  std::optional<TextLine> pending_;
  std::optional<Card> card_;
  std::vector<Contact> contacts_;
};

// ---- Writing ----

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

bool IsContinuationByte(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

// Folded at 75 bytes, never inside a character: each further piece starts with a blank.
void AppendFolded(std::string_view line, std::string& out) {
  std::size_t room = FoldWidth;
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 1 && IsContinuationByte(line[cut])) --cut;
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

}  // namespace

ReadResult ReadCards(std::string_view bytes) {
  try {
    return {CardReader().Read(bytes), std::nullopt};
  } catch (const Malformed& malformed) {
    return {{}, malformed.error};
  }
}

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
  if (AnyOf(contact, {Field::Telephone, Field::Extension})) {
    const std::string extension = contact[Field::Extension].empty() ? "" : ";ext=" + field(Field::Extension);
    AppendFolded("TEL:" + field(Field::Telephone) + extension, out);
  }
  if (AnyOf(contact, {Field::Memo1, Field::Memo2})) {
    const std::string second = contact[Field::Memo2].empty() ? "" : "\\n" + field(Field::Memo2);
    AppendFolded("NOTE:" + field(Field::Memo1) + second, out);
  }
  out.append("END:VCARD\r\n");
}

}  // namespace recport::vcard
