// The text a printer's own layout (CUPS's text filter, a PDF) reads: the code page 437 bytes
// of the records and of the page as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace printtext {

// The bytes as UTF-8. CR, LF, form feed and backspace, which lay out the page, stay; every
// other control byte (0x00 to 0x1F, 0x7F) is left out.
std::string ToText(std::string_view cp437);
// The bytes without any control byte, the page's own included: for text from a data file.
std::string WithoutControls(std::string_view cp437);

}  // namespace printtext
