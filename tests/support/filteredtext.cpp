#include "tests/support/filteredtext.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>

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
  if (FT_New_Face(library, fontFile.c_str(), 0, &face) == 0 && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0; code = FT_Get_Next_Char(face, code, &glyph)) {
      characters.emplace(glyph, static_cast<char32_t>(code));
    }
  }
  if (face != nullptr) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return characters;
}

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string decoded;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
    decoded += code;
    i += length;
  }
  return decoded;
}

std::string EncodeUtf8(char32_t code) {
  std::string bytes;
  if (code < 0x80) {
    bytes += static_cast<char>(code);
  } else if (code < 0x800) {
    bytes += static_cast<char>(0xC0 | (code >> 6));
    bytes += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    bytes += static_cast<char>(0xE0 | (code >> 12));
    bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (code & 0x3F));
  }
  return bytes;
}

}  // namespace

std::string FilteredText(const std::string& pdfFile) {
  const std::string font = RunCommand({"fc-match", "-f", "%{file}", "monospace"}).out;
  const GlyphMap characters = CharactersOfGlyphs(font);
  std::string text;
  for (char32_t glyph : DecodeUtf8(RunCommand({"pdftotext", "-raw", pdfFile, "-"}).out)) {
    const auto found = characters.find(static_cast<unsigned>(glyph));
    const bool layout = glyph == U'\n' || glyph == U'\f';
    const std::string character = layout ? EncodeUtf8(glyph) : found != characters.end() ? EncodeUtf8(found->second) : "?";
    if (character != " " || text.empty() || text.back() != ' ') text += character;
  }
  return text;
}

}  // namespace support
