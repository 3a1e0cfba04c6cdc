// The values of vCard properties: escapes, components, quoted-printable and percent
// encoding, and a CHARSET= other than UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recport::vcard {

// Undoes the escapes of a value: \n is a line break, any other escaped character stands for
// itself. A structured value is split into its components at each ";" that is not escaped.
std::vector<std::string> Components(std::string_view value);
std::string Text(std::string_view value);

std::vector<std::string> SplitAt(std::string_view text, char separator);
std::string Component(const std::vector<std::string>& components, std::size_t index);
std::string JoinNonEmpty(const std::vector<std::string>& parts, std::string_view separator);

// "%20" and the like as the bytes they stand for (tel: URIs).
std::string PercentDecoded(std::string_view text);
// "=C3=BC" as the bytes it stands for; a "=" that starts no pair stays as it is.
std::string QuotedPrintableDecoded(std::string_view text);
// The text in UTF-8, from the character set a CHARSET= parameter names; nullopt when iconv
// knows no such set or the text is not in it.
std::optional<std::string> FromCharset(std::string_view text, const std::string& charset);

bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// The property's name as it is compared: "item1.tel" is TEL, its group dropped.
std::string PropertyName(std::string_view nameWithGroup);

// The text as a value holds it: "\\", ";", "," escaped, a line break as \n.
std::string Escaped(std::string_view text);
// The line folded at 75 bytes, never inside a character: each further piece on a line of
// its own that starts with a blank; no line end after the last.
std::string Folded(std::string_view line);

}  // namespace recport::vcard
