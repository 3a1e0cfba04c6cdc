/*
 * Reads a PDF's text with pdftotext, where each code point is really a glyph number of the
 * embedded font. Each one is mapped back to a character through a glyph table that FreeType builds
 * from the font fc-match returns for "monospace". LF and form feed pass through as layout, unknown
 * glyphs become '?', and runs of blanks shrink to one.
 */
#include "tests/support/filteredtext.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <optional>
#include <string_view>

#include "platform/utf8.h"
#include "tests/support/command.h"

namespace support {
namespace {

using GlyphMap = std::map<unsigned, char32_t>;

// Each glyph number of the font file and the first character it draws.
GlyphMap CharactersOfGlyphs(const std::string& fontFile) {
  GlyphMap characters;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return characters;
  // The map stays empty when the font cannot be opened or has no Unicode character map, and then
  // every glyph comes out as '?'.
  if (FT_New_Face(library, fontFile.c_str(), 0, &face) == 0 && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0; code = FT_Get_Next_Char(face, code, &glyph)) {
      // FreeType walks the codes in ascending order and emplace keeps the first entry, so a glyph
      // drawn by several codes maps to the lowest one.
      characters.emplace(glyph, static_cast<char32_t>(code));
    }
  }
  if (face != nullptr) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return characters;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string decoded;
  while (!text.empty()) {
    const std::optional<utf8::Character> character = utf8::First(text);
    decoded += character ? character->code : U'?';
    // An undecodable byte becomes '?' and is skipped on its own.
    text.remove_prefix(character ? character->length : 1);
  }
  return decoded;
}

}  // namespace

std::string FilteredText(const std::string& pdfFile) {
  const std::string font = RunCommand({"fc-match", "-f", "%{file}", "monospace"}).out;
  const GlyphMap characters = CharactersOfGlyphs(font);
  std::string text;
  for (char32_t glyph : DecodeUtf8(RunCommand({"pdftotext", "-raw", pdfFile, "-"}).out)) {
    const auto found = characters.find(static_cast<unsigned>(glyph));
    const bool layout = glyph == U'\n' || glyph == U'\f';
    const std::string character = layout ? utf8::Encode(glyph) : found != characters.end() ? utf8::Encode(found->second) : "?";
    // A blank is dropped when the text already ends in one, so "a   b" becomes "a b"; a leading
    // blank is kept.
    if (character != " " || text.empty() || text.back() != ' ') text += character;
  }
  return text;
}

}  // namespace support
