// The text of a PDF that CUPS's text filter (texttopdf) made, as pdftotext reads it.
#pragma once

#include <string>

namespace support {

// texttopdf embeds its font without a map back to the characters, so pdftotext gives the
// font's glyph numbers; they are read back through the font's own character map, of the
// font texttopdf takes (fontconfig's "monospace"). Lines end in LF, pages in a form feed,
// and each run of blanks is one blank. Glyphs whose numbers are those of LF and form feed
// (the apostrophe and the closing parenthesis of DejaVu Sans Mono) cannot be told apart.
std::string FilteredText(const std::string& pdfFile);

}  // namespace support
