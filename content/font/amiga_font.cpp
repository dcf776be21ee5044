// afn-from-ttf: builds the viewer's alternate 8 x 16 font (an .AFN file of 256
// glyphs, 16 bytes each) from a TrueType font drawn on a pixel grid. Codes whose
// code page 437 character is in Latin-1 come from the TrueType font; all other
// codes (box drawing, blocks, the symbols of 00h-1Fh) keep the standard VGA glyph.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/fonts/cp437.h"
#include "platform/fonts/rom_font.h"

namespace {

constexpr int kGlyphRows = 16;
constexpr int kGlyphColumns = 8;
// 16 pixels per em puts the 8 x 8 design of a pixel font at 8 x 16; its
// baseline then falls on row 14, leaving two rows for the descenders.
constexpr int kPixelsPerEm = 16;
constexpr int kBaselineRow = 14;

constexpr const char* kUsage =
    "usage: afn-from-ttf FONT.ttf OUT.AFN [--latin1]\n"
    "Writes the 4096-byte 8 x 16 text-mode font OUT.AFN: the code page 437 codes\n"
    "whose character is in Latin-1 (U+0020-U+007E, U+00A0-U+00FF) rasterised from\n"
    "FONT.ttf at 16 pixels per em without hinting, baseline on row 14; every other\n"
    "code, and any character FONT.ttf lacks, keeps its standard VGA glyph.\n"
    "With --latin1 the codes are ISO-8859-1 instead, as the Amiga wrote its text:\n"
    "code 20h-7Eh and A0h-FFh show that Latin-1 character.\n";

bool IsLatin1(char16_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF); }

// Draws the character into `glyph`, clipped to the 8 x 16 cell; false if the
// font has no such character or cannot render it.
bool Rasterise(FT_Face face, char16_t character, uint8_t* glyph) {
  const FT_UInt index = FT_Get_Char_Index(face, character);
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING)) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  std::memset(glyph, 0, kGlyphRows);
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    const int row = kBaselineRow - slot->bitmap_top + int(r);
    if (row < 0 || row >= kGlyphRows) continue;
    const uint8_t* line = bitmap.buffer + int(r) * bitmap.pitch;
    for (unsigned c = 0; c < bitmap.width; ++c) {
      const int column = slot->bitmap_left + int(c);
      if (column < 0 || column >= kGlyphColumns) continue;
      if (line[c / 8] & (0x80 >> (c % 8))) glyph[row] |= uint8_t(0x80 >> column);
    }
  }
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "afn-from-ttf: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const bool latin1 = argc == 4 && std::strcmp(argv[3], "--latin1") == 0;
  if (argc != 3 && !latin1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string fontPath = argv[1], outPath = argv[2];

  FT_Library library;
  if (FT_Init_FreeType(&library)) return Fail("cannot start FreeType");
  FT_Face face;
  if (FT_New_Face(library, fontPath.c_str(), 0, &face))
    return Fail(fontPath + ": cannot read it as a font (on Debian it comes with the fonts-amiga package)");
  if (FT_Set_Pixel_Sizes(face, 0, kPixelsPerEm)) return Fail(fontPath + ": cannot be set to 16 pixels per em");

  std::array<uint8_t, 4096> font = platform::fonts::kRomFont;
  int fromTtf = 0;
  for (int code = 0; code < 256; ++code) {
    const char16_t character = latin1 ? char16_t(code) : platform::fonts::Cp437ToUnicode(uint8_t(code));
    if (IsLatin1(character) && Rasterise(face, character, &font[size_t(code) * kGlyphRows])) ++fromTtf;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));
  out.close();
  if (!out) return Fail(outPath + ": cannot write");
  std::printf("afn-from-ttf: %s: %d glyphs from %s, %d standard\n", outPath.c_str(), fromTtf, fontPath.c_str(),
              256 - fromTtf);
  return 0;
}
