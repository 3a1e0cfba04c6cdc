/*
 * Maps each header name to a Column, which records its part of a contact, its address or phone
 * group and its telephone rank. The name is reduced to a key and matched first against plain
 * names, then numbered Google phone columns, then prefixed address columns. ColumnsOf numbers
 * groups across one whole header, so ContactOf can size its address list from the highest group;
 * each row must hold at least as many values as there are columns. ContactOf merges a row in one
 * pass, keeping the first value of each field, the best-ranked telephone and the first address
 * with content. The full name and notes fill only fields still empty.
 */
#include "recport/csvcolumns.h"

#include <algorithm>
#include <array>
#include <span>

#include "recport/textlines.h"

namespace recport::csv {
namespace {

constexpr int NoRank = 99;  // a telephone column the row does not fill, or a fax

struct Known {
  std::string_view key;
  Part part;
  int rank = 0;
};

using enum Part;

// Columns without an address or number of their own.
constexpr Known PlainColumns[] = {
    {"FIRSTNAME", FirstName}, {"GIVENNAME", FirstName}, {"FIRST", FirstName}, {"FORENAME", FirstName},
    {"LASTNAME", LastName}, {"FAMILYNAME", LastName}, {"SURNAME", LastName}, {"LAST", LastName},
    {"NAME", FullName}, {"DISPLAYNAME", FullName}, {"FULLNAME", FullName},
    {"COMPANY", Company}, {"COMPANYNAME", Company}, {"ORGANIZATION", Company}, {"ORGANISATION", Company},
    {"ORGANIZATIONNAME", Company}, {"ORGANIZATION1NAME", Company}, {"ORG", Company},
    {"STREET", Street}, {"ADDRESS", Street}, {"STREETADDRESS", Street}, {"ADDRESSLINE1", Street}, {"ADDRESS1", Street},
    {"ADDRESSLINE2", Street2}, {"ADDRESS2", Street2}, {"STREET2", Street2},
    {"CITY", City}, {"TOWN", City}, {"LOCALITY", City},
    {"STATE", State}, {"PROVINCE", State}, {"REGION", State}, {"STATEPROVINCE", State},
    {"ZIPCODE", ZipCode}, {"ZIP", ZipCode}, {"POSTCODE", ZipCode}, {"POSTALCODE", ZipCode}, {"PCODE", ZipCode},
    {"POSTAL", ZipCode}, {"ZIPPOSTALCODE", ZipCode},
    {"TELEPHONE", Telephone, 0}, {"PHONE", Telephone, 0}, {"PHONENUMBER", Telephone, 0}, {"PRIMARYPHONE", Telephone, 0},
    {"TEL", Telephone, 0}, {"PHONE1", Telephone, 0}, {"MAINPHONE", Telephone, 0},
    {"MOBILEPHONE", Telephone, 1}, {"MOBILE", Telephone, 1}, {"MOBILENUMBER", Telephone, 1}, {"CELLPHONE", Telephone, 1},
    {"CELL", Telephone, 1}, {"CELLULARNUMBER", Telephone, 1}, {"CELLULAR", Telephone, 1},
    {"BUSINESSPHONE", Telephone, 2}, {"BUSINESSPHONE2", Telephone, 2}, {"WORKPHONE", Telephone, 2},
    {"COMPANYMAINPHONE", Telephone, 2},
    {"HOMEPHONE", Telephone, 3}, {"HOMEPHONE2", Telephone, 3},
    {"OTHERPHONE", Telephone, 4}, {"PHONE2", Telephone, 4}, {"CARPHONE", Telephone, 4},
    {"EXTENSION", Extension}, {"EXT", Extension},
    {"MEMO1", Memo1}, {"MEMO2", Memo2}, {"NOTES", Notes}, {"NOTE", Notes}, {"COMMENTS", Notes},
};

// The parts of an address after its prefix: "Home Street", "Work ZipCode", "Address 1 - City".
constexpr Known AddressParts[] = {
    {"STREET", Street}, {"ADDRESS", Street}, {"STREET2", Street2}, {"STREET3", Street2}, {"ADDRESS2", Street2},
    {"EXTENDEDADDRESS", Street2}, {"POBOX", PoBox}, {"CITY", City}, {"STATE", State}, {"REGION", State},
    {"POSTALCODE", ZipCode}, {"ZIPCODE", ZipCode}, {"ZIP", ZipCode}, {"POSTCODE", ZipCode},
};
constexpr std::array<std::string_view, 4> AddressPrefixes = {"HOME", "BUSINESS", "WORK", "OTHER"};

const Known* Find(std::string_view key, std::span<const Known> table) {
  const auto found = std::find_if(table.begin(), table.end(), [&](const Known& known) { return known.key == key; });
  return found == table.end() ? nullptr : &*found;
}

// "ADDRESS" or "PHONE" followed by digits and then `rest`: the digits, or "".
std::string_view NumberedPrefix(std::string_view key, std::string_view word, std::string_view& rest) {
  // With word "ADDRESS", the key "ADDRESS1CITY" returns "ADDRESS1" and sets rest to "CITY". Both
  // "ADDRESSCITY" (no digits) and "ADDRESS12" (nothing after the digits) return "" and leave rest
  // untouched.
  if (!key.starts_with(word)) return "";
  const std::size_t digits = key.find_first_not_of("0123456789", word.size());
  if (digits == word.size() || digits == std::string_view::npos) return "";
  rest = key.substr(digits);
  return key.substr(0, digits);
}

// The group of an address prefix, numbered in the order the header first names them.
int GroupOf(std::string_view prefix, std::vector<std::string>& groups) {
  // Plain address columns share the group of the empty prefix. A prefix seen again gets the number
  // it was given first.
  auto found = std::find(groups.begin(), groups.end(), prefix);
  if (found == groups.end()) found = groups.insert(groups.end(), std::string(prefix));
  return static_cast<int>(found - groups.begin());
}

Column ColumnNamed(std::string_view name, std::vector<std::string>& groups) {
  const std::string key = ColumnKey(name);
  // Any key holding FAX or PAGER anywhere is ignored before the tables are searched.
  if (key.find("FAX") != std::string::npos || key.find("PAGER") != std::string::npos) return {};
  if (const Known* known = Find(key, PlainColumns)) {
    const bool address = known->part >= Street && known->part <= ZipCode;
    return {known->part, address ? GroupOf("", groups) : 0, known->rank};
  }
  std::string_view rest;
  if (const std::string_view phone = NumberedPrefix(key, "PHONE", rest); !phone.empty()) {
    const int group = GroupOf(phone, groups);
    // For "Phone 1 - Value" (key "PHONE1VALUE") the group is "PHONE1". NoRank defers the rank to
    // the label in the same group's type column.
    if (rest == "VALUE") return {Telephone, group, NoRank};
    if (rest == "TYPE" || rest == "LABEL") return {TelephoneType, group, 0};
  }
  std::string_view prefix = NumberedPrefix(key, "ADDRESS", rest);
  // This runs only when no numbered ADDRESS prefix was found. The first listed word the key begins
  // with wins, so "HOMESTREET" gives prefix "HOME" and rest "STREET".
  for (std::string_view word : AddressPrefixes) {
    if (!prefix.empty() || !key.starts_with(word)) continue;
    prefix = word;
    rest = std::string_view(key).substr(word.size());
  }
  // A prefix followed by no known part, such as "HOMEEMAIL", leaves the column ignored.
  if (const Known* part = prefix.empty() ? nullptr : Find(rest, AddressParts)) return {part->part, GroupOf(prefix, groups), 0};
  return {};
}

// Google's label of a numbered phone ("* Mobile", "Work Fax"): its rank, or NoRank.
int RankOfLabel(std::string_view label) {
  // The order of the tests decides mixed labels. "* Mobile" ranks 0 because the star is tested
  // before MOBILE, "Work Fax" gets NoRank, and a label matching nothing, the empty one included,
  // ranks 4.
  const std::string upper = UpperAscii(label);
  if (upper.find("FAX") != std::string::npos || upper.find("PAGER") != std::string::npos) return NoRank;
  if (upper.starts_with("*") || upper.find("MAIN") != std::string::npos) return 0;
  if (upper.find("MOBILE") != std::string::npos || upper.find("CELL") != std::string::npos) return 1;
  if (upper.find("WORK") != std::string::npos) return 2;
  if (upper.find("HOME") != std::string::npos) return 3;
  return 4;
}

int RankIn(const std::vector<Column>& columns, const std::vector<std::string>& values, std::size_t phone) {
  // Plain telephone columns carry their rank from the table. A numbered one takes the raw label of
  // the first TelephoneType column in its group, or 4 when there is none.
  if (columns[phone].rank != NoRank) return columns[phone].rank;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].part == TelephoneType && columns[i].group == columns[phone].group) return RankOfLabel(values[i]);
  }
  return 4;
}

// Without the separator, find returns npos and the whole value is kept.
std::string_view FirstOfJoined(std::string_view value) { return value.substr(0, value.find(" ::: ")); }

struct Address {
  std::string street, street2, poBox, city, state, zipCode;
  std::string* PartOf(Part part) {
    switch (part) {
      case Street: return &street;
      case Street2: return &street2;
      case PoBox: return &poBox;
      case City: return &city;
      case State: return &state;
      case ZipCode: return &zipCode;
      default: return nullptr;
    }
  }
};

// This is reached only for FirstName, LastName, Company, Extension, Memo1 and Memo2, so the
// default serves Memo2.
Field FieldOf(Part part) {
  switch (part) {
    case FirstName: return Field::FirstName;
    case LastName: return Field::LastName;
    case Company: return Field::Company;
    case Extension: return Field::Extension;
    case Memo1: return Field::Memo1;
    default: return Field::Memo2;
  }
}

// When several columns feed one field, the first non-empty value in header order wins.
void SetIfEmpty(std::string& target, std::string_view value) {
  if (target.empty()) target = value;
}

// Without first and last name, the full name gives them as a vCard's FN does.
void TakeFullName(const std::string& full, Contact& contact) {
  if (full.empty() || !contact[Field::FirstName].empty() || !contact[Field::LastName].empty()) return;
  // The name splits at the last blank: "Mary Ann Smith" gives first name "Mary Ann" and last name
  // "Smith". A single word, or a name equal to the company, goes whole into the last name.
  const std::size_t blank = full.rfind(' ');
  if (blank == std::string::npos || full == contact[Field::Company]) {
    contact[Field::LastName] = full;
    return;
  }
  contact[Field::LastName] = full.substr(blank + 1);
  contact[Field::FirstName] = full.substr(0, blank);
}

void TakeNotes(const std::string& notes, Contact& contact) {
  if (notes.empty() || !contact[Field::Memo1].empty() || !contact[Field::Memo2].empty()) return;
  // The first line goes to Memo1, and everything after the first line break, further breaks
  // included, goes to Memo2.
  const std::size_t lineBreak = notes.find('\n');
  contact[Field::Memo1] = notes.substr(0, lineBreak);
  if (lineBreak != std::string::npos) contact[Field::Memo2] = notes.substr(lineBreak + 1);
}

void TakeAddress(std::vector<Address>& addresses, Contact& contact) {
  for (const Address& address : addresses) {
    // Groups are tried in the order the header first named their prefix. Street2 and the PO box
    // are joined to the street with ", ", so "1 Main St" and "PO Box 5" become "1 Main St, PO Box
    // 5".
    if ((address.street + address.street2 + address.poBox + address.city + address.state + address.zipCode).empty()) continue;
    std::string street = address.street;
    for (const std::string* more : {&address.street2, &address.poBox}) {
      if (!more->empty()) street += (street.empty() ? "" : ", ") + *more;
    }
    contact[Field::Street] = street;
    contact[Field::City] = address.city;
    contact[Field::State] = address.state;
    contact[Field::ZipCode] = address.zipCode;
    return;
  }
}

}  // namespace

std::string ColumnKey(std::string_view name) {
  std::string key;
  for (char ch : UpperAscii(name)) {
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) key += ch;
  }
  return key;
}

// A single groups list for the whole header keeps group numbers consistent across its columns.
std::vector<Column> ColumnsOf(const std::vector<std::string>& header) {
  std::vector<std::string> groups;
  std::vector<Column> columns;
  for (const std::string& name : header) columns.push_back(ColumnNamed(name, groups));
  return columns;
}

std::string KnownColumnExamples() {
  return "First Name, Last Name, Name, Company, Organization Name, Street, Home Street, Business City, "
         "Address 1 - City, State, Zip Code, Postcode, Telephone, Mobile Phone, Business Phone, Phone 1 - Value, "
         "Notes";
}

Contact ContactOf(const std::vector<Column>& columns, std::vector<std::string>& values) {
  Contact contact;
  const auto groups = std::max_element(columns.begin(), columns.end(), [](const Column& a, const Column& b) { return a.group < b.group; });
  // The highest group number sizes the list, so every column's group indexes it, address column or
  // not. An empty header gives an empty list, and the loop does not run.
  std::vector<Address> addresses(groups == columns.end() ? 0 : static_cast<std::size_t>(groups->group) + 1);
  std::string fullName, notes;
  int bestRank = NoRank;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string_view value = FirstOfJoined(values[i]);
    if (value.empty()) continue;
    const Column& column = columns[i];
    // PartOf returns null for every part that is not an address part, so those columns fall
    // through to the telephone and field branches.
    if (std::string* part = addresses[static_cast<std::size_t>(column.group)].PartOf(column.part)) {
      SetIfEmpty(*part, value);
    } else if (column.part == Telephone) {
      const int rank = RankIn(columns, values, i);
      // Ties keep the earlier column. Since bestRank starts at NoRank, a fax label's NoRank is
      // never taken. A mobile (1) followed by a primary (0) ends with the primary.
      if (rank >= bestRank) continue;
      bestRank = rank;
      contact[Field::Telephone] = std::string(value);
    } else if (column.part == FullName) {
      SetIfEmpty(fullName, value);
    } else if (column.part == Notes) {
      SetIfEmpty(notes, value);
    } else if (column.part != Ignored && column.part != TelephoneType) {
      SetIfEmpty(contact[FieldOf(column.part)], value);
    }
  }
  // This runs after the loop, so the company and any first or last name are known before the full
  // name is split.
  TakeFullName(fullName, contact);
  TakeNotes(notes, contact);
  TakeAddress(addresses, contact);
  return contact;
}

}  // namespace recport::csv
