#include "recport/vcard.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "recport/charset.h"
#include "recport/textinput.h"
#include "recport/textlines.h"
#include "recport/vcardtext.h"

namespace recport::vcard {
namespace {

constexpr int NotPreferred = 101;  // below every PREF a card may give (1 to 100)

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
  std::string value;  // still escaped; decoded once the record takes it
};


// ---- Content lines ----

bool IsNameChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' ||
         ch == '_';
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

bool IsEncodingWord(std::string_view word) {
  return word == "QUOTED-PRINTABLE" || word == "BASE64" || word == "8BIT" || word == "7BIT";
}

// NAME=value,value or, as vCard 2.1 writes them, a bare word: an encoding (QUOTED-PRINTABLE)
// or a type (WORK stands for TYPE=WORK).
Parameter ReadParameter(const TextLine& line, std::size_t& at) {
  const std::string& text = line.text;
  const std::size_t end = std::min(text.find_first_of("=;:", at), text.size());
  Parameter parameter{UpperAscii(std::string_view(text).substr(at, end - at)), {}};
  at = end;
  if (at >= text.size() || text[at] != '=') {
    return {IsEncodingWord(parameter.name) ? "ENCODING" : "TYPE", {parameter.name}};
  }
  do {
    ++at;  // past "=" or ","
    const std::string value = UpperAscii(ReadParameterValue(line, at));
    for (std::size_t start = 0, comma; start <= value.size(); start = comma + 1) {  // "work,voice" in quotes too
      comma = std::min(value.find(',', start), value.size());
      parameter.values.push_back(value.substr(start, comma - start));
    }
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
  ContentLine content{line.number, PropertyName(std::string_view(text).substr(0, at)), {}, {}};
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
  return std::any_of(content.parameters.begin(), content.parameters.end(), [&](const Parameter& parameter) {
    return parameter.name == name && std::find(parameter.values.begin(), parameter.values.end(), value) != parameter.values.end();
  });
}

// ---- Values ----

// The character set of a value's bytes once quoted-printable is undone: its CHARSET, else
// the file's. Text of a file read through --encoding is UTF-8 already, except for the bytes
// quoted-printable gives.
std::string CharsetOf(const ContentLine& content, bool quotedPrintable, const std::string& fileEncoding) {
  if (!quotedPrintable && !fileEncoding.empty()) return "UTF-8";
  const Parameter* charset = FindParameter(content, "CHARSET");
  if (charset && !charset->values.empty()) return charset->values.front();
  return fileEncoding.empty() ? "UTF-8" : UpperAscii(fileEncoding);
}

// The value made UTF-8 text, still escaped: quoted-printable decoded, then converted from
// its character set. Base64 and other encodings are no text the record could take.
void Decode(ContentLine& content, const std::string& fileEncoding) {
  std::string& value = content.value;
  const bool quotedPrintable = HasParameterValue(content, "ENCODING", "QUOTED-PRINTABLE");
  if (quotedPrintable) {
    value = QuotedPrintableDecoded(value);
  } else if (const Parameter* encoding = FindParameter(content, "ENCODING");
             encoding && !HasParameterValue(content, "ENCODING", "8BIT") && !HasParameterValue(content, "ENCODING", "7BIT")) {
    Fail(content.line, "the encoded value of " + content.name + " is not supported");
  }
  if (const std::string charset = CharsetOf(content, quotedPrintable, fileEncoding); charset != "UTF-8") {
    const std::optional<std::string> converted = FromCharset(value, charset);
    if (!converted) Fail(content.line, "the value of " + content.name + " is not in its character set " + Excerpt(charset));
    value = *converted;
  }
  if (charset::InvalidUtf8At(value)) Fail(content.line, textinput::NotUtf8(value));
}

struct Telephone {
  std::string number;
  std::string extension;
};

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

bool IsExtensionWord(std::string_view word) {
  return word.size() >= 3 && word.size() <= 4 && UpperAscii(word.substr(0, 3)) == "EXT" && (word.size() == 3 || word[3] == '.');
}

// "555-0100 ext. 12", "555-0100 ext 12" or "555-0100 x12": the extension as 3.0 cards and
// people write it, after the number's last blank.
void SplitWrittenExtension(Telephone& telephone) {
  const std::string& number = telephone.number;
  const std::size_t lastBlank = number.rfind(' ');
  const std::size_t lastStart = lastBlank == std::string::npos ? 0 : lastBlank + 1;
  const std::string_view last = std::string_view(number).substr(lastStart);
  std::size_t cut = std::string::npos;
  std::string extension;
  if (lastBlank != std::string::npos && last.size() > 1 && (last[0] == 'x' || last[0] == 'X') && IsDigits(last.substr(1))) {
    cut = lastBlank;
    extension = last.substr(1);
  } else if (!last.empty() && lastBlank != std::string::npos) {
    const std::size_t wordStart = lastBlank == 0 ? 0 : number.rfind(' ', lastBlank - 1);
    const std::size_t from = wordStart == std::string::npos ? 0 : wordStart + 1;
    if (IsExtensionWord(std::string_view(number).substr(from, lastBlank - from))) {
      cut = from;
      extension = last;
    }
  }
  if (cut == std::string::npos) return;
  telephone.extension = std::move(extension);
  telephone.number.erase(cut);
  while (!telephone.number.empty() && telephone.number.back() == ' ') telephone.number.pop_back();
}

// A tel: URI (4.0) or a text (2.1, 3.0), with the extension as ";ext=" or written out.
Telephone TelephoneOf(const ContentLine& content, const std::string& value) {
  const bool uri = HasParameterValue(content, "VALUE", "URI") || StartsWithNoCase(value, "tel:");
  std::vector<std::string> parts;
  if (uri) {
    std::string_view rest = value;
    if (StartsWithNoCase(rest, "tel:")) rest.remove_prefix(4);
    for (const std::string& part : SplitAt(rest, ';')) parts.push_back(PercentDecoded(part));
  } else {
    parts = Components(value);
  }
  Telephone telephone{parts.front(), {}};
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (StartsWithNoCase(parts[i], "ext=")) telephone.extension = parts[i].substr(4);
  }
  if (!uri && telephone.extension.empty()) SplitWrittenExtension(telephone);
  return telephone;
}

// PREF=1 to 100 (4.0), lower first; TYPE=PREF (2.1, 3.0) counts as 1.
int PreferenceOf(const ContentLine& content) {
  if (const Parameter* pref = FindParameter(content, "PREF"); pref && !pref->values.empty()) {
    int rank = NotPreferred;
    const std::string& text = pref->values.front();
    std::from_chars(text.data(), text.data() + text.size(), rank);
    return std::clamp(rank, 1, NotPreferred);
  }
  return HasParameterValue(content, "TYPE", "PREF") ? 1 : NotPreferred;
}

// A number one can call: not a fax, pager, modem or text telephone.
bool IsVoice(const ContentLine& telephone) {
  for (std::string_view type : {"FAX", "PAGER", "MODEM", "TEXTPHONE", "BBS"}) {
    if (HasParameterValue(telephone, "TYPE", type)) return false;
  }
  return true;
}

// ---- Cards ----

// What a card gave so far. Of several ADR or TEL the most preferred counts, else the first.
struct Card {
  int beginLine = 0;
  bool hasVersion = false;
  std::optional<ContentLine> name, formattedName, organisation, address, telephone, note;

  void Keep(std::optional<ContentLine>& slot, ContentLine content, bool byPreference) {
    if (!slot || (byPreference && PreferenceOf(content) < PreferenceOf(*slot))) slot = std::move(content);
  }
};

void CheckVersion(const ContentLine& content) {
  if (content.value == "2.1" || content.value == "3.0" || content.value == "4.0") return;
  Fail(content.line, "vCard version \"" + Excerpt(content.value) + "\" is not supported (2.1, 3.0 and 4.0 are)");
}

// Where a property the record takes goes in the card, and whether the most preferred of
// several counts; nullptr for the others.
std::optional<ContentLine> Card::*SlotOf(std::string_view name, bool& byPreference) {
  byPreference = name == "ADR" || name == "TEL";
  if (name == "N") return &Card::name;
  if (name == "FN") return &Card::formattedName;
  if (name == "ORG") return &Card::organisation;
  if (name == "ADR") return &Card::address;
  if (name == "TEL") return &Card::telephone;
  if (name == "NOTE") return &Card::note;
  return nullptr;
}

void TakeProperty(Card& card, ContentLine content, const std::string& fileEncoding) {
  if (content.name == "VERSION") {
    CheckVersion(content);
    card.hasVersion = true;
  }
  bool byPreference = false;
  const auto slot = SlotOf(content.name, byPreference);
  // Whatever its encoding, a photo or a property the record has no field for is skipped.
  if (slot == nullptr || (slot == &Card::telephone && !IsVoice(content))) return;
  Decode(content, fileEncoding);
  card.Keep(card.*slot, std::move(content), byPreference);
}

bool AllEmpty(const std::vector<std::string>& parts) {
  return std::all_of(parts.begin(), parts.end(), [](const std::string& part) { return part.empty(); });
}

// Without N, or with an empty one as phones write it for a single name or a company, the
// formatted name gives the names: its last word the last name, unless it is the company's
// name, which is kept whole.
void TakeNames(const Card& card, Contact& contact) {
  const std::vector<std::string> parts = card.name ? Components(card.name->value) : std::vector<std::string>{};
  if (!AllEmpty(parts)) {
    contact[Field::LastName] = Component(parts, 0);
    contact[Field::FirstName] = Component(parts, 1);
    return;
  }
  if (!card.formattedName) return;
  const std::string full = Text(card.formattedName->value);
  const std::size_t blank = full.find_last_of(' ', full.find_last_not_of(' '));
  if (blank == std::string::npos || full == contact[Field::Company]) {
    contact[Field::LastName] = full;
    return;
  }
  contact[Field::LastName] = full.substr(blank + 1);
  contact[Field::FirstName] = full.substr(0, blank);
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
  if (card.organisation) contact[Field::Company] = JoinNonEmpty(Components(card.organisation->value), ", ");
  TakeNames(card, contact);
  if (card.address) TakeAddress(*card.address, contact);
  if (card.telephone) {
    const Telephone telephone = TelephoneOf(*card.telephone, card.telephone->value);
    contact[Field::Telephone] = telephone.number;
    contact[Field::Extension] = telephone.extension;
  }
  if (card.note) TakeNote(*card.note, contact);
  return contact;
}

bool IsBase64Data(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '+' || ch == '/' ||
           ch == '=' || ch == ' ' || ch == '\t';
  });
}

// Whether the parameters of a line that starts a property name `word`, in any case.
bool ParametersName(std::string_view text, std::string_view word) {
  const std::string_view head = text.substr(0, text.find(':'));
  if (head.find(';') == std::string_view::npos) return false;  // a property without parameters
  return UpperAscii(head).find(word) != std::string::npos;
}

}  // namespace

// Reads line by line, so the first fault in the file is the one reported.
class CardStream::Reader {
 public:
  Reader(ReaderOutput output, std::string fileEncoding) : output_(std::move(output)), fileEncoding_(std::move(fileEncoding)) {}

  void Feed(int number, std::string_view text) {
    if (base64_) {  // vCard 2.1 data lines, indented or not, up to an empty line
      if (IsBase64Data(text)) return;
      base64_ = false;
      if (text.empty()) return;
    }
    const bool continues = !text.empty() && (text.front() == ' ' || text.front() == '\t');
    if (continues && (!pending_ || pending_->text.empty())) Fail(number, "a folded line continues no property");
    if (continues) {
      pending_->text.append(text.substr(1));  // folding is by bytes: joined before it is decoded
    } else if (softBreak_) {
      pending_->text.pop_back();
      pending_->text.append(text);
    } else {
      TakePending();
      if (!text.empty()) Start(number, text);
    }
    softBreak_ = pending_ && !pending_->text.empty() && pending_->text.back() == '=' &&
                 ParametersName(pending_->text, "QUOTED-PRINTABLE");
  }

  void Finish() {
    TakePending();
    if (card_) Fail(card_->beginLine, "the card that begins here has no END:VCARD");
    if (cards_ == 0) Fail(1, "no vCard in the file (BEGIN:VCARD not found)");
  }

 private:
  void Start(int number, std::string_view text) {
    if (!pending_) pending_.emplace();
    pending_->number = number;
    pending_->text.assign(text);  // into the buffer of the line before: one allocation less a line
    base64_ = ParametersName(text, "BASE64");
  }

  void TakePending() {
    if (!pending_ || pending_->text.empty()) return;
    ContentLine content = ParseContentLine(*pending_);
    pending_->text.clear();
    if (content.name == "BEGIN") {
      Begin(content);
    } else if (content.name == "END") {
      End(content);
    } else if (!card_) {
      Fail(content.line, Excerpt(content.name) + " outside a card (BEGIN:VCARD is missing)");
    } else {
      TakeProperty(*card_, std::move(content), fileEncoding_);
    }
  }

  void Begin(const ContentLine& content) {
    if (UpperAscii(content.value) != "VCARD") Fail(content.line, "BEGIN:" + Excerpt(content.value) + " begins no vCard");
    if (card_) {
      Fail(content.line, "BEGIN:VCARD inside the card that began on line " + std::to_string(card_->beginLine) +
                             " (END:VCARD is missing before it)");
    }
    card_.emplace();
    card_->beginLine = content.line;
  }

  void End(const ContentLine& content) {
    if (!card_) Fail(content.line, "END:" + Excerpt(content.value) + " ends no card (BEGIN:VCARD is missing)");
    if (UpperAscii(content.value) != "VCARD") {
      Fail(content.line, "END:" + Excerpt(content.value) + " inside the card that began on line " +
                             std::to_string(card_->beginLine) + " (END:VCARD expected)");
    }
    if (!card_->hasVersion && output_.notice) {
      output_.notice({card_->beginLine, "the card that begins here has no VERSION; it was read as vCard 3.0"});
    }
    Contact contact = ContactOf(*card_);
    card_.reset();
    ++cards_;
    output_.contact(std::move(contact));
  }

  ReaderOutput output_;
  std::string fileEncoding_;
  std::optional<TextLine> pending_;
  bool softBreak_ = false;  // the pending quoted-printable line ends in "=": the next line continues it
  bool base64_ = false;
  std::optional<Card> card_;
  std::size_t cards_ = 0;
};

CardStream::CardStream(ReaderOutput output, std::string fileEncoding)
    : reader_(std::make_unique<Reader>(std::move(output), std::move(fileEncoding))) {}
CardStream::~CardStream() = default;
void CardStream::Feed(int number, std::string_view text) { reader_->Feed(number, text); }
void CardStream::Finish() { reader_->Finish(); }

ReadResult ReadCards(std::string_view bytes) { return textinput::ReadWhole<CardStream>(bytes); }

}  // namespace recport::vcard
