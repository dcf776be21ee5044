// Which format a file is read as, what its SAUCE record chooses (font, cells,
// width, iCE), and how a piece is drawn into pixels.
#include "textscreen/art_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fonts/rom_font.h"
#include "platform/fonts/vga_rom_fonts.h"
#include "textscreen/art_raster.h"
#include "textscreen/art_test_support.h"
#include "textscreen/sauce_look.h"

namespace textscreen {
namespace {

using testing::B;
using testing::Bytes;
using testing::Sauce;
using testing::operator+;

// The arguments of Sauce are data type, file type, width, flags and font name. The cases pit the
// sources against each other: a header beats a misleading extension, a binary extension beats the
// record, and the record beats a text extension.
TEST(ArtFormatOf, HeaderExtensionThenSauce) {
  struct Case {
    std::string name;
    Bytes data;
    std::optional<ArtFormat> format;
  };
  const std::vector<Case> cases = {
      {"PIECE.XB", B("XBIN\x1a....."), ArtFormat::XBin},
      {"piece.dat", B("XBIN\x1a....."), ArtFormat::XBin},
      {"odd.ans", B("\x18TUNDRA24abc"), ArtFormat::Tundra},
      {"pic.idf",
       B("\x04"
         "1.4........"),
       ArtFormat::IceDraw},
      {"wide.bin", B("AaBb"), ArtFormat::BinaryText},
      {"logo.Adf", B("\x01"), ArtFormat::ArtWorx},
      {"x.tnd", B("no header"), ArtFormat::Tundra},
      {"art.pcb", B("@X1Fhi"), ArtFormat::PcBoard},
      {"art.avt", B("\x16\x01\x1e"), ArtFormat::Avatar},
      {"art.ans", B("hi"), ArtFormat::Ansi},
      {"art.lgo", B("hi"), ArtFormat::Ansi},
      {"binary", B("AaBb") + Sauce(5, 40, 0, 0, ""), ArtFormat::BinaryText},
      {"xbin", B("?") + Sauce(6, 0, 0, 0, ""), ArtFormat::XBin},
      {"pcboard.txt", B("@X1F") + Sauce(1, 4, 0, 0, ""), ArtFormat::PcBoard},
      {"avatar", B("a") + Sauce(1, 5, 0, 0, ""), ArtFormat::Avatar},
      {"tundra", B("a") + Sauce(1, 8, 0, 0, ""), ArtFormat::Tundra},
      {"anim.txt", B("a") + Sauce(1, 2, 0, 0, ""), ArtFormat::Ansi},
      {"a text in ANSI's clothes.ans", B("a") + Sauce(1, 0, 0, 0, ""), std::nullopt},
      {"an ADF says ASCII in its record.adf", B("\x01") + Sauce(1, 0, 0, 0, ""), ArtFormat::ArtWorx},
      {"notes.txt", B("a"), std::nullopt},
      {"tune.amd", B("a"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ArtFormatOf(c.name, c.data.data(), int32_t(c.data.size())), c.format) << c.name;
  // "XBin" is found as a format name once folded to small letters; "pcb" is found only as an
  // extension.
  EXPECT_EQ(ParseArtFormat("XBin"), ArtFormat::XBin);
  EXPECT_EQ(ParseArtFormat("pcb"), ArtFormat::PcBoard);
  EXPECT_EQ(ParseArtFormat("gif"), std::nullopt);
}

// Checks how LookOf turns a record into a font, a cell width and a column count, without reading
// any art.
TEST(SauceLook, FontNamesFlagsAndWidth) {
  struct Case {
    std::string font;
    uint8_t flags;
    SauceFont expected;
    bool nineDots;
  };
  // With letter spacing 00 the font decides the cell width: the VGA fonts take 9 dots, EGA and
  // Amiga 8. A code page after the name changes nothing, and a name that is not recognised falls
  // back to the VGA font.
  const std::vector<Case> cases = {
      {"", 0, SauceFont::Vga, true},
      {"IBM VGA", 0, SauceFont::Vga, true},
      {"IBM VGA 437", 0, SauceFont::Vga, true},
      {"IBM VGA", 0x02, SauceFont::Vga, false},  // LS 01: 8 dots
      {"IBM VGA50", 0, SauceFont::Vga50, true},
      {"IBM VGA50 850", 0x04, SauceFont::Vga50, true},
      {"IBM VGA25G", 0, SauceFont::Vga50, true},
      {"IBM EGA", 0, SauceFont::Ega, false},
      {"IBM EGA43", 0x04, SauceFont::Ega, true},  // LS 10: 9 dots
      {"Amiga Topaz 1", 0, SauceFont::Amiga, false},
      {"Amiga Topaz 2+", 0, SauceFont::Amiga, false},
      {"Amiga P0T-NOoDLE", 0, SauceFont::Amiga, false},
      {"Amiga MicroKnight+", 0, SauceFont::Amiga, false},
      {"Amiga mO'sOul", 0, SauceFont::Amiga, false},
      {"Amiga mOsOul", 0x06, SauceFont::Amiga, false},  // LS 11 is invalid: the font's own
      {"Codepage 437 English", 0, SauceFont::Vga, true},
  };
  for (const Case& c : cases) {
    const Bytes file = B("x") + Sauce(1, 1, 80, c.flags, c.font);
    // Plain `Sauce` in this file is the test helper that builds a record's bytes, so the parsed
    // structure needs its namespace spelled out.
    textscreen::Sauce sauce;
    ASSERT_TRUE(ReadSauce(file.data(), int32_t(file.size()), sauce));
    const SauceLook look = LookOf(sauce);
    EXPECT_EQ(look.font, c.expected) << c.font;
    EXPECT_EQ(look.nineDots, c.nineDots) << c.font << " flags " << int(c.flags);
  }
  // Parses a record with no art in front of it and returns the width LookOf takes from it, 0 when
  // it takes none.
  auto width = [](const Bytes& record) {
    textscreen::Sauce sauce;
    ReadSauce(record.data(), int32_t(record.size()), sauce);
    return LookOf(sauce).width;
  };
  EXPECT_EQ(width(Sauce(1, 1, 160, 0, "")), 160);
  // A BinaryText record stores half the width in its file type, so 101 stands for 202 columns.
  // With file type 0, as in the next case, the width field is used instead.
  EXPECT_EQ(width(Sauce(5, 101, 80, 0, "")), 202) << "a BinaryText's file type beats its TInfo1";
  EXPECT_EQ(width(Sauce(5, 0, 132, 0, "")), 132);
  // 2050h would be 8272 columns; its high byte is a space, and the look reports no width.
  EXPECT_EQ(width(Sauce(1, 1, 0x2050, 0, "")), 0) << "a space-padded width is no width";
}

TEST(ReadArt, SauceChoosesWidthIceAndFont) {
  // One hundred characters without a line break: 80 fill the first row and 20 go to the second,
  // unless the width is raised to 100.
  const std::string line(100, 'w');
  // Without a record an ANSI line wraps at 80; a record of 100 columns keeps it on one row.
  const ArtImage narrow = ReadArt(ArtFormat::Ansi, reinterpret_cast<const uint8_t*>(line.data()), int32_t(line.size()));
  EXPECT_EQ(narrow.width, 80);
  EXPECT_EQ(narrow.height, 2);
  const Bytes wideFile = B(line) + Sauce(1, 1, 100, 0, "");
  const ArtImage wide = ReadArt(ArtFormat::Ansi, wideFile.data(), int32_t(wideFile.size()));
  EXPECT_EQ(wide.width, 100);
  EXPECT_EQ(wide.height, 1);
  // The last character sits in the last column, so the wide reading neither wrapped nor cut the
  // line.
  EXPECT_EQ(wide.Cell(99, 0)[0], 'w');

  // 320 cells, two rows at the default width of 160. Attribute 9Fh has bit 7 set, yet the art must
  // not count as iCE on that account: only the record's flag below may switch it on.
  Bytes cells;
  for (int i = 0; i < 160 * 2; ++i) cells = cells + Bytes{'c', 0x9F};
  const ArtImage bin = ReadArtFile("a.bin", cells.data(), int32_t(cells.size()));
  EXPECT_EQ(bin.width, 160) << "BinaryText without a record";
  EXPECT_EQ(bin.height, 2);
  EXPECT_FALSE(bin.iceColours);
  // File type 40 means 80 columns, so the same 320 cells now make four rows. Flag 01h asks for iCE
  // colours, and the font name asks for the 8-row font.
  const Bytes iceBin = cells + Sauce(5, 40, 0, 0x01, "IBM VGA50");
  const ArtImage ice = ReadArtFile("a.bin", iceBin.data(), int32_t(iceBin.size()));
  EXPECT_EQ(ice.width, 80);
  EXPECT_EQ(ice.height, 4) << "the record is not drawn";
  EXPECT_TRUE(ice.iceColours);
  ASSERT_TRUE(ice.hasFont);
  EXPECT_EQ(ice.font.height, 8);
  // The glyphs have to equal the ROM's 8 x 8 font byte for byte, which shows that ReadArt loaded
  // them and did not merely set a height.
  EXPECT_EQ(ice.font.bits, Bytes(platform::fonts::kRomFont8x8.begin(), platform::fonts::kRomFont8x8.end()));

  Bytes eighty;
  // 240 cells leave a remainder of 80 at 160 columns but divide evenly by 80, so ReadContent picks
  // the narrower width.
  for (int i = 0; i < 80 * 3; ++i) eighty = eighty + Bytes{'e', 7};
  EXPECT_EQ(ReadArtFile("a.bin", eighty.data(), int32_t(eighty.size())).width, 80)
      << "cells that fold only into rows of 80";

  // A piece saved again keeps an older record before its own: neither is drawn.
  const Bytes stacked = cells + Sauce(5, 80, 0, 0, "") + Sauce(5, 80, 0, 0, "");
  // File type 80 gives 160 columns, so the cells alone make two rows. If the older record stayed
  // in the content, its bytes would be read as cells and add a third row.
  EXPECT_EQ(ReadArtFile("a.bin", stacked.data(), int32_t(stacked.size())).height, 2);

  const Bytes amiga = B("hi") + Sauce(1, 1, 80, 0, "Amiga Topaz 2+");
  const ArtImage topaz = ReadArtFile("a.ans", amiga.data(), int32_t(amiga.size()));
  // The Amiga font is passed on as a flag only; ReadArt puts no glyphs into the image for it.
  EXPECT_TRUE(topaz.amigaFont);
  EXPECT_FALSE(topaz.nineDots);
  const Bytes ega = B("hi") + Sauce(1, 1, 80, 0, "IBM EGA");
  EXPECT_EQ(ReadArtFile("a.ans", ega.data(), int32_t(ega.size())).font.height, 14);
}

// The colour of the pixel at (x, y), as "rrggbb".
std::string Pixel(const platform::Image& image, int x, int y) {
  // Four bytes a pixel, row after row. Alpha is left out of the text, and the buffer has room for
  // the six digits and the terminator.
  const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", p[0], p[1], p[2]);
  return text;
}

// One image is changed step by step and drawn again after each change, so the order of the blocks
// matters: iCE colours, once switched on, stay on for the custom font as well.
TEST(RasterArt, CellsFontsAndPalettes) {
  ArtImage image;
  image.Blank(2, 1);
  image.Cell(0, 0)[0] = 0xC4;  // a line-drawing code: the 9th dot repeats the 8th
  image.Cell(0, 0)[1] = 0x1F;
  image.Cell(1, 0)[0] = 'A';
  // CEh is yellow on background nibble Ch. Without iCE the top bit is dropped and leaves 4, red;
  // with iCE the whole nibble counts and gives colour 12, bright red.
  image.Cell(1, 0)[1] = 0xCE;
  platform::Image out;
  // Two cells of 9 dots and one row of 16 lines give 18 x 16 pixels. Dots 0 to 8 belong to the
  // first cell, 9 to 17 to the second.
  RasterArt(image, 0, 1, out);
  EXPECT_EQ(out.width, 18);
  EXPECT_EQ(out.height, 16);
  const int lineRow = 7;  // where C4h's bar is drawn
  ASSERT_EQ(platform::fonts::kRomFont[0xC4 * 16 + lineRow], 0xFF);
  EXPECT_EQ(Pixel(out, 8, lineRow), "ffffff") << "the 9th dot of C4h";
  EXPECT_EQ(Pixel(out, 8, 4), "0000aa");
  EXPECT_EQ(Pixel(out, 17, 0), "aa0000") << "the 9th dot of other codes is background (red, blink bit dropped)";
  image.iceColours = true;
  RasterArt(image, 0, 1, out);
  EXPECT_EQ(Pixel(out, 17, 0), "ff5555") << "with iCE the blink bit is a bright background";

  // From here the piece brings its own font and palette: 8-dot cells, 4 lines high, 512 glyphs.
  image.nineDots = false;
  image.hasPalette = true;
  image.palette = StandardPalette();
  // Colour 15 becomes magenta, which the standard palette does not have, so a pixel in it proves
  // that the image's palette was used.
  image.palette[15] = {63, 0, 63};
  image.hasFont = true;
  image.font = {4, 512, Bytes(512 * 4, 0)};
  image.font.bits[0xC4 * 4] = 0x80;          // first set: top-left dot
  image.font.bits[(256 + 0xC4) * 4] = 0x01;  // second set: top-right dot
  image.Cell(0, 0)[1] = 0x07;
  image.Cell(1, 0)[0] = 0xC4;
  image.Cell(1, 0)[1] = 0x0F;  // bit 3 picks the second set; the colour keeps bits 0-2
  RasterArt(image, 0, 1, out);
  EXPECT_EQ(out.width, 16);
  EXPECT_EQ(out.height, 4);
  EXPECT_EQ(Pixel(out, 0, 0), "aaaaaa");
  // Dot 8 is the left edge of the second cell. It would be lit if the first set had been used,
  // because that glyph has its top-left dot set.
  EXPECT_EQ(Pixel(out, 8, 0), "000000");
  EXPECT_EQ(Pixel(out, 15, 0), "aaaaaa") << "second set, colour 7";
  image.Cell(1, 0)[1] = 0x07;
  // With 256 glyphs, attribute bit 3 belongs to the colour again: 0Fh now means colour 15 with the
  // first set, not colour 7 with the second.
  image.font.glyphs = 256;
  image.Cell(0, 0)[1] = 0x0F;
  RasterArt(image, 0, 1, out);
  EXPECT_EQ(Pixel(out, 0, 0), "ff00ff") << "the piece's own palette";
}

}  // namespace
}  // namespace textscreen
