// The built alternate font: Latin-1 codes drawn from the Amiga design, the rest
// the standard glyphs, baseline and descenders where an 8 x 16 cell has them.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/fonts/cp437.h"
#include "platform/fonts/rom_font.h"

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so a missing font shows
// up as a failed size assertion.
std::vector<uint8_t> ReadFont(const char* path = KORVALE_AMIGA_AFN) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Glyphs lie in code order, 16 bytes each and one byte per pixel row: 'A' (65) takes bytes 1040 to
// 1055. The indexing is unchecked, so the font must already be known to hold all 4096 bytes.
std::array<uint8_t, 16> Glyph(const std::vector<uint8_t>& font, uint8_t code) {
  std::array<uint8_t, 16> glyph{};
  for (int row = 0; row < 16; ++row) glyph[size_t(row)] = font[size_t(code) * 16 + size_t(row)];
  return glyph;
}

std::array<uint8_t, 16> RomGlyph(uint8_t code) {
  std::array<uint8_t, 16> glyph{};
  for (int row = 0; row < 16; ++row) glyph[size_t(row)] = platform::fonts::kRomFont[size_t(code) * 16 + size_t(row)];
  return glyph;
}

TEST(AmigaFont, LatinOneFromTheDesignTheRestStandard) {
  const std::vector<uint8_t> font = ReadFont();
  // ASSERT rather than EXPECT: it leaves the test here, before the loop indexes a short vector.
  ASSERT_EQ(font.size(), 4096u) << KORVALE_AMIGA_AFN;
  for (int code = 0; code < 256; ++code) {
    const char16_t c = platform::fonts::Cp437ToUnicode(uint8_t(code));
    const bool latin1 = (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF);
    // Tested on the Unicode character, not the code: code 82h counts as a letter because it maps
    // to U+00E9. U+00D7 and U+00F7 are the multiplication and division signs, sitting among the
    // accented letters.
    const bool letterOrDigit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                               (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
    if (!latin1) {
      EXPECT_EQ(Glyph(font, uint8_t(code)), RomGlyph(uint8_t(code))) << "code " << code;
    } else if (letterOrDigit) {
      // A difference shows that the letter was drawn and did not fall back to the standard glyph.
      // Latin-1 punctuation and symbols reach neither branch, so they may match the standard glyph
      // or not.
      EXPECT_NE(Glyph(font, uint8_t(code)), RomGlyph(uint8_t(code))) << "code " << code;
    }
  }
}

TEST(AmigaFont, GlyphShapes) {
  const std::vector<uint8_t> font = ReadFont();
  ASSERT_EQ(font.size(), 4096u);
  struct Case {
    const char* name;
    uint8_t code;
    bool inkAboveBaseline, inkBelowBaseline;
  } cases[] = {
      {"A", 'A', true, false},
      {"g descends", 'g', true, true},
      {"space is blank", ' ', false, false},
      {"e acute 82h", 0x82, true, false},
      {"underscore sits below", '_', false, true},
  };
  for (const Case& c : cases) {
    const auto glyph = Glyph(font, c.code);
    bool above = false, below = false;
    // The baseline is the edge between rows 13 and 14, so descenders and the underscore ink rows
    // 14 and 15.
    for (int row = 0; row < 14; ++row) above |= glyph[size_t(row)] != 0;
    for (int row = 14; row < 16; ++row) below |= glyph[size_t(row)] != 0;
    EXPECT_EQ(above, c.inkAboveBaseline) << c.name;
    EXPECT_EQ(below, c.inkBelowBaseline) << c.name;
  }
  // The 8 x 8 design doubled: every pixel row comes twice.
  for (uint8_t code : {uint8_t('A'), uint8_t('k'), uint8_t('4'), uint8_t(0x9A)})
    for (int row = 0; row < 16; row += 2)
      EXPECT_EQ(font[size_t(code) * 16 + size_t(row)], font[size_t(code) * 16 + size_t(row) + 1])
          << "code " << int(code) << " row " << row;
}

// The same design in ISO-8859-1 order: a Latin-1 code shows the glyph that the
// code page 437 font has for that character; the rest keep the standard glyph.
TEST(AmigaFont, InLatinOneOrder) {
  const std::vector<uint8_t> cp437 = ReadFont(), latin1 = ReadFont(KORVALE_AMIGA_L1_AFN);
  ASSERT_EQ(latin1.size(), 4096u) << KORVALE_AMIGA_L1_AFN;
  EXPECT_EQ(Glyph(latin1, 0xE9), Glyph(cp437, 0x82)) << "e acute";
  EXPECT_EQ(Glyph(latin1, 0xBB), Glyph(cp437, 0xAF)) << "right guillemet";
  EXPECT_EQ(Glyph(latin1, 'K'), Glyph(cp437, 'K'));
  EXPECT_NE(Glyph(latin1, 0xAF), RomGlyph(0xAF)) << "the macron, which code page 437 lacks, drawn from the design";
  // Code page 437 has a capital E acute at 90h, so a font left in that order would fail here.
  EXPECT_EQ(Glyph(latin1, 0x90), RomGlyph(0x90)) << "no character there in Latin-1";
}

}  // namespace
