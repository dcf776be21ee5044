// The readers of the scene's formats: per format a table of small files made
// here, each showing one rule with the cells (or font, palette, note) it must
// give; damaged files give what could be read and a note.
#include "textscreen/art_readers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/fonts/vga_rom_fonts.h"
#include "textscreen/art_test_support.h"

namespace textscreen {
namespace {

using testing::B;
using testing::Bytes;
using testing::operator+;

// One cell to look at, counted from 0. Where a case writes its cells as text, the second letter of
// each pair is the attribute, so 'A' with 'a' means character 41h in attribute 61h.
struct Expect {
  int x, y;
  int character, attribute;
};

// `cells` names only the positions worth checking; the others are not compared. `height` is the
// number of drawn rows, which may be less than the rows stored in the image.
struct ReaderCase {
  std::string name;
  Bytes data;
  int width, height;
  std::vector<Expect> cells;
  std::string note = "";  // a part of the note; "" means no note
};

// Shared by the tests of all the readers. SCOPED_TRACE adds the case's name to each failure,
// because the cases run in loops and a line number alone would not tell them apart.
void Check(const ReaderCase& c, const ArtImage& image) {
  SCOPED_TRACE(c.name);
  EXPECT_EQ(image.width, c.width);
  EXPECT_EQ(image.DrawnRows(), c.height);
  // Has to be fatal: Cell indexes the vector without a check, so a wrong size would make the reads
  // below run past its end.
  ASSERT_EQ(image.cells.size(), size_t(image.width) * size_t(image.height) * 2);
  for (const Expect& e : c.cells) {
    ASSERT_TRUE(e.x < image.width && e.y < image.height) << e.x << "," << e.y;
    EXPECT_EQ(image.Cell(e.x, e.y)[0], e.character) << "character at " << e.x << "," << e.y;
    EXPECT_EQ(image.Cell(e.x, e.y)[1], e.attribute) << "attribute at " << e.x << "," << e.y;
  }
  // An empty expectation is strict and demands that the reader found nothing to report; otherwise
  // part of the message is enough.
  if (c.note.empty())
    EXPECT_EQ(image.note, "");
  else
    EXPECT_NE(image.note.find(c.note), std::string::npos) << image.note;
}

// `count` copies of one character and attribute pair, two bytes each.
Bytes Cells(int count, uint8_t character, uint8_t attribute) {
  Bytes out;
  for (int i = 0; i < count; ++i) out.insert(out.end(), {character, attribute});
  return out;
}

TEST(BinaryText, CellsFoldIntoRowsOfTheWidth) {
  // The number after each case is the width passed to the reader, which differs from the expected
  // width when the piece is clipped. In the 1200-column case row 1 must start with 'y': the 200
  // surplus cells of row 0 are skipped, not folded into the next row.
  const std::vector<std::pair<ReaderCase, int>> cases = {
      {{"two rows of 4", B("AaBbCcDdEeFfGgHh"), 4, 2, {{0, 0, 'A', 'a'}, {3, 0, 'D', 'd'}, {0, 1, 'E', 'e'}}}, 4},
      {{"a short last row is blank after its cells", B("AaBbCc"), 4, 1, {{3, 0, ' ', 7}, {2, 0, 'C', 'c'}}}, 4},
      {{"a stray odd byte is ignored", B("AaBbC"), 2, 1, {{1, 0, 'B', 'b'}}}, 2},
      {{"no cells, no rows", B(""), 160, 0, {}}, 160},
      {{"wider than 1000 columns keeps the first 1000",
        Cells(1200, 'x', 1) + Cells(1200, 'y', 2),
        1000,
        2,
        {{999, 0, 'x', 1}, {0, 1, 'y', 2}},
        "wider than 1000"},
       1200},
      {{"taller than 2000 rows keeps the first 2000",
        Cells(2001, 'z', 3),
        1,
        2000,
        {{0, 1999, 'z', 3}},
        "taller than 2000"},
       1},
  };
  for (const auto& [c, width] : cases) Check(c, ReadBinaryText(c.data.data(), int32_t(c.data.size()), width));
}

// Width and height are little-endian words: 1001 is 3E9h and is stored as E9h 03h. The tests use
// flag bits 0 for a palette, 1 for a font, 2 for compression, 3 for iCE colours and 4 for 512
// glyphs.
Bytes XBinHeader(int width, int height, int fontHeight, uint8_t flags) {
  return B("XBIN\x1a") +
         Bytes{uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), uint8_t(fontHeight), flags};
}

TEST(XBin, PlainAndCompressedCells) {
  const Bytes font8(256 * 8, 0x81);
  // In a compressed run the top two bits of the first byte give the kind and the low six the count
  // less one: 42h is kind 01 with 3 cells, and FFh is kind 11 with 64. In the case of the overlong
  // run, C3h asks for 4 cells in a row of 2; the surplus is dropped and C1h starts row 1. Half a
  // pair at the end of the data draws nothing, so its cell stays blank.
  const std::vector<ReaderCase> cases = {
      {"plain cells", XBinHeader(2, 2, 16, 0) + B("AaBbCcDd"), 2, 2, {{1, 0, 'B', 'a' + 1}, {0, 1, 'C', 'c'}}},
      {"run 00: literal cells",
       XBinHeader(3, 1, 16, 4) + Bytes{0x02} + B("AaBbCc"),
       3,
       1,
       {{0, 0, 'A', 'a'}, {2, 0, 'C', 'c'}}},
      {"run 01: one character, attributes vary",
       XBinHeader(3, 1, 16, 4) + Bytes{0x42, 'X', 1, 2, 3},
       3,
       1,
       {{0, 0, 'X', 1}, {2, 0, 'X', 3}}},
      {"run 10: one attribute (first), characters vary",
       XBinHeader(3, 1, 16, 4) + Bytes{0x82, 0x1E, 'a', 'b', 'c'},
       3,
       1,
       {{0, 0, 'a', 0x1E}, {2, 0, 'c', 0x1E}}},
      {"run 11: identical cells", XBinHeader(3, 1, 16, 4) + Bytes{0xC2, 'Z', 0x4F}, 3, 1, {{2, 0, 'Z', 0x4F}}},
      {"a run longer than the row stops at its end",
       XBinHeader(2, 2, 16, 4) + Bytes{0xC3, 'Z', 1, 0xC1, 'Y', 2},
       2,
       2,
       {{1, 0, 'Z', 1}, {0, 1, 'Y', 2}, {1, 1, 'Y', 2}}},
      {"runs of 64 (count 3Fh) fill 64 cells",
       XBinHeader(64, 1, 16, 4) + Bytes{0xFF, 'Q', 5},
       64,
       1,
       {{63, 0, 'Q', 5}}},
      {"cells cut short: what was read, blanks after",
       XBinHeader(2, 2, 16, 0) + B("AaBbC"),
       2,
       2,
       {{1, 0, 'B', 'b'}, {0, 1, ' ', 7}},
       "end early"},
      {"a run cut short", XBinHeader(4, 1, 16, 4) + Bytes{0x03, 'A', 'a'}, 4, 1, {{0, 0, ' ', 7}}, "end early"},
      {"the font comes before the cells", XBinHeader(1, 1, 8, 2) + font8 + B("Kk"), 1, 1, {{0, 0, 'K', 'k'}}},
      {"the palette comes before the font",
       XBinHeader(1, 1, 8, 3) + Bytes(48, 1) + font8 + B("Kk"),
       1,
       1,
       {{0, 0, 'K', 'k'}}},
      {"a font cut short", XBinHeader(1, 1, 8, 2) + Bytes(100, 0), 1, 1, {}, "font is cut short"},
      {"a palette cut short", XBinHeader(1, 1, 16, 1) + Bytes(47, 0), 1, 1, {}, "palette is cut short"},
      {"no header", B("XBIM\x1a......"), 80, 0, {}, "no XBin header"},
      {"wider than 1000 columns", XBinHeader(1001, 1, 16, 4) + Bytes{0xFF, 'a', 1}, 1000, 1, {}, "1001 x 1"},
      {"taller than 2000 rows",
       XBinHeader(1, 2001, 16, 0) + Cells(2001, 'r', 1),
       1,
       2000,
       {{0, 1999, 'r', 1}},
       "1 x 2001"},
  };
  for (const ReaderCase& c : cases) Check(c, ReadXBin(c.data.data(), int32_t(c.data.size())));
}

TEST(XBin, PaletteFontAndFlags) {
  // Sixteen colours of three bytes. Byte 3 is the red of colour 1, where FFh must come out as 3Fh,
  // and byte 47 is the blue of colour 15.
  Bytes palette(48, 0);
  palette[3] = 0xFF;  // colour 1 red: a 6-bit value keeps its low six bits
  palette[47] = 0x3F;
  // 512 glyphs of 10 rows make 5120 bytes. Byte 2560 is the top row of glyph 256, so a reader that
  // took only half the font would lose it.
  Bytes font(512 * 10);
  font[256 * 10] = 0xAA;  // the second half's first row
  // The flags add up to 1Bh: palette, font, iCE colours and 512 glyphs, with plain cells. The
  // blocks must follow in this order, palette before font before cells.
  const Bytes file = XBinHeader(1, 1, 10, 0x01 | 0x02 | 0x08 | 0x10) + palette + font + B("Aa");
  const ArtImage image = ReadXBin(file.data(), int32_t(file.size()));
  EXPECT_EQ(image.note, "");
  ASSERT_TRUE(image.hasPalette && image.hasFont);
  EXPECT_EQ(image.palette[1], (Rgb6{0x3F, 0, 0}));
  EXPECT_EQ(image.palette[15], (Rgb6{0, 0, 0x3F}));
  EXPECT_EQ(image.font.height, 10);
  EXPECT_EQ(image.font.glyphs, 512);
  ASSERT_EQ(image.font.bits.size(), 512u * 10);
  EXPECT_EQ(image.font.bits[256 * 10], 0xAA);
  EXPECT_TRUE(image.iceColours) << "the non-blink flag";

  const Bytes blinking = XBinHeader(1, 1, 8, 0) + B("Aa");
  const ArtImage standard = ReadXBin(blinking.data(), int32_t(blinking.size()));
  EXPECT_FALSE(standard.iceColours);
  EXPECT_FALSE(standard.hasPalette);
  ASSERT_TRUE(standard.hasFont) << "a height without a font of its own takes the VGA's glyphs of that height";
  EXPECT_EQ(standard.font.bits, Bytes(platform::fonts::kRomFont8x8.begin(), platform::fonts::kRomFont8x8.end()));

  // A height of 40 is more than kMaxFontHeight, so the reader bounds it to 32 and says so in the
  // note.
  const Bytes tooTall = XBinHeader(1, 1, 40, 0) + B("Aa");
  const ArtImage bounded = ReadXBin(tooTall.data(), int32_t(tooTall.size()));
  EXPECT_EQ(bounded.font.height, 32);
  EXPECT_NE(bounded.note.find("font height 40"), std::string::npos) << bounded.note;
}

// The version byte, 192 bytes of palette and 4096 of font put the first cell at offset 4289. Since
// each entry's red equals its own number, the red of a text colour tells which of the 64 entries
// it was taken from.
Bytes ArtWorx(const Bytes& cells) {
  Bytes palette(192, 0);
  for (int entry = 0; entry < 64; ++entry) palette[size_t(entry * 3)] = uint8_t(entry);  // red = entry number
  Bytes font(4096, 0);
  font['A' * 16] = 0x18;
  return Bytes{1} + palette + font + cells;
}

TEST(ArtWorx, PaletteSlotsFontAndRowsOf80) {
  // 81 cells: a full row of 80 and a single cell in the second, whose remaining columns must be
  // blank.
  Bytes cells = Cells(80, 'a', 0x9F) + B("Zz");
  const Bytes file = ArtWorx(cells);
  const ArtImage image = ReadArtWorx(file.data(), int32_t(file.size()));
  Check({"cells", {}, 80, 2, {{79, 0, 'a', 0x9F}, {0, 1, 'Z', 'z'}, {1, 1, ' ', 7}}}, image);
  ASSERT_TRUE(image.hasPalette && image.hasFont);
  // The palette entry behind each text colour. They are not the first sixteen: colour 6 comes from
  // entry 20, and colours 8 to 15 come from entries 56 to 63.
  const int slots[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(image.palette[size_t(i)][0], slots[i]) << "text colour " << i;
  EXPECT_EQ(image.font.bits['A' * 16], 0x18);
  EXPECT_TRUE(image.iceColours);

  // 301 bytes are far fewer than the 4289 that precede the cells, so no row can be read and only
  // the note tells why.
  const Bytes shortFile = Bytes{1} + Bytes(300, 0);
  Check({"shorter than its palette and font", {}, 80, 0, {}, "shorter than"},
        ReadArtWorx(shortFile.data(), int32_t(shortFile.size())));
}

// Signature, two zero words, then the last column and last row as little-endian words. `x2` is an
// index, so 3 means a width of 4.
Bytes IceHeader(int x2, int y2) {
  return Bytes{4, '1', '.', '4', 0, 0, 0, 0, uint8_t(x2), uint8_t(x2 >> 8), uint8_t(y2), uint8_t(y2 >> 8)};
}
// The font comes first and the palette after it, 4144 bytes in all. The two marked bytes are the
// third row of glyph 'B' and the green of colour 2; the test at the end finds them again.
Bytes IceTail() {
  Bytes tail(4096 + 48, 0);
  tail['B' * 16 + 2] = 0x7E;
  tail[4096 + 3 * 2 + 1] = 0x2A;  // colour 2's green
  return tail;
}

TEST(IceDraw, RunsFontPaletteAndHeight) {
  // In the first case one cell, a run of 5 and another cell make 7 cells at width 4, so 'Z' lands
  // at column 2 of row 1. In the padding case the count 1EF3h is 7923 empty cells, and the rows
  // holding nothing else must disappear. The run cut short is followed by the font, whose bytes
  // must not be taken for the rest of the run.
  const std::vector<ReaderCase> cases = {
      {"pairs and a run (01h 00h, word count, cell)",
       IceHeader(3, 0) + B("Aa") + Bytes{1, 0, 5, 0, 'R', 0x1F} + B("Zz") + IceTail(),
       4,
       2,
       {{0, 0, 'A', 'a'}, {1, 0, 'R', 0x1F}, {3, 0, 'R', 0x1F}, {1, 1, 'R', 0x1F}, {2, 1, 'Z', 'z'}}},
      {"the height comes from the cells, not the header",
       IceHeader(1, 0) + Cells(6, 'h', 0x12) + IceTail(),
       2,
       3,
       {{1, 2, 'h', 0x12}}},
      {"blank rows a last run pads with are trimmed",
       IceHeader(79, 0) + B("Xx") + Bytes{1, 0, 0xF3, 0x1E, 0, 0} + IceTail(),
       80,
       1,
       {{0, 0, 'X', 'x'}}},
      {"a run of 65535 is bounded to 2000 rows",
       IceHeader(0, 0) + Bytes{1, 0, 0xFF, 0xFF, 'q', 0x10} + IceTail(),
       1,
       2000,
       {{0, 1999, 'q', 0x10}},
       "taller than 2000"},
      {"a run cut short",
       IceHeader(1, 0) + B("Aa") + Bytes{1, 0, 3} + IceTail(),
       2,
       1,
       {{0, 0, 'A', 'a'}},
       "cut short"},
      {"no font and palette: the cells still show",
       IceHeader(1, 0) + B("AaBb"),
       2,
       1,
       {{1, 0, 'B', 'b'}},
       "no font and palette"},
      {"no header",
       B("\x05"
         "1.4xxxxxxxx"),
       80,
       0,
       {},
       "no iCE Draw header"},
  };
  for (const ReaderCase& c : cases) Check(c, ReadIceDraw(c.data.data(), int32_t(c.data.size())));
  // The smallest complete file, one cell and the tail, shows that font and palette are found by
  // their place at the end.
  const Bytes file = IceHeader(0, 0) + B("Aa") + IceTail();
  const ArtImage image = ReadIceDraw(file.data(), int32_t(file.size()));
  ASSERT_TRUE(image.hasFont && image.hasPalette);
  EXPECT_EQ(image.font.bits['B' * 16 + 2], 0x7E);
  EXPECT_EQ(image.palette[2], (Rgb6{0, 0x2A, 0}));
  EXPECT_TRUE(image.iceColours);
}

// Byte 24 is the 18h that opens the header; without it the reader must refuse the file, as the
// last case of the table shows.
Bytes Tundra(const Bytes& stream) { return Bytes{24} + B("TUNDRA24") + stream; }
// A colour takes four bytes: a zero, then red, green and blue.
Bytes Colour(uint32_t rgb) { return Bytes{0, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)}; }
// Command 01h with row and column as 32-bit numbers, highest byte first, unlike the little-endian
// words of the other headers built here.
Bytes Move(uint32_t row, uint32_t column) {
  return Bytes{1,
               uint8_t(row >> 24),
               uint8_t(row >> 16),
               uint8_t(row >> 8),
               uint8_t(row),
               uint8_t(column >> 24),
               uint8_t(column >> 16),
               uint8_t(column >> 8),
               uint8_t(column)};
}

// An attribute holds two slots, the foreground in the low four bits and the background in the high
// four. Slots are given out in order of use, so 21h after command 04h means the grey start colour
// in slot 1 on blue in slot 2. After command 06h with one colour twice it is 11h, because the
// second use finds the existing slot.
TEST(Tundra, CommandsPositionsAndColourSlots) {
  // Slot 0 is black; light grey, the start colour, takes slot 1 when first drawn.
  const std::vector<std::pair<ReaderCase, int>> cases = {
      {{"glyphs in the start colours, wrapping at the width",
        Tundra(B("abc")),
        2,
        2,
        {{0, 0, 'a', 0x01}, {1, 0, 'b', 0x01}, {0, 1, 'c', 0x01}}},
       2},
      {{"move is row then column, 0-based, big-endian; skipped cells are blank",
        Tundra(Move(1, 3) + B("x")),
        80,
        2,
        {{3, 1, 'x', 0x01}, {0, 0, ' ', 0}}},
       80},
      {{"02h sets the foreground and draws",
        Tundra(Bytes{2, 'f'} + Colour(0xFF0000) + B("g")),
        80,
        1,
        {{0, 0, 'f', 0x01}, {1, 0, 'g', 0x01}}},
       80},
      {{"04h sets the background and draws", Tundra(Bytes{4, 'b'} + Colour(0x0000FF)), 80, 1, {{0, 0, 'b', 0x21}}}, 80},
      {{"06h sets both", Tundra(Bytes{6, 'c'} + Colour(0x00FF00) + Colour(0xFFFFFF)), 80, 1, {{0, 0, 'c', 0x21}}}, 80},
      {{"the same colour keeps its slot",
        Tundra(Bytes{2, 'a'} + Colour(0x123456) + Bytes{6, 'b'} + Colour(0x123456) + Colour(0x123456)),
        80,
        1,
        {{0, 0, 'a', 0x01}, {1, 0, 'b', 0x11}}},
       80},
      {{"a move far down is clipped, not grown",
        Tundra(B("a") + Move(1000000, 0) + B("b")),
        80,
        1,
        {{0, 0, 'a', 0x01}},
        "not shown"},
       80},
      {{"a command cut short", Tundra(B("a") + Bytes{2, 'x', 0, 0}), 80, 1, {{0, 0, 'a', 0x01}}, "cut short"}, 80},
      {{"no header", B("TUNDRA24abc"), 80, 0, {}, "no TundraDraw header"}, 80},
  };
  for (const auto& [c, width] : cases) Check(c, ReadTundra(c.data.data(), int32_t(c.data.size()), width));
}

TEST(Tundra, ColoursBeyondSixteenTakeTheNearestSlot) {
  // Black and fifteen greys fill all sixteen slots, so the two colours added afterwards find none
  // free and must share.
  Bytes stream;
  // Black is slot 0; fifteen greys from 16 up take slots 1 to 15 as foregrounds.
  for (int i = 1; i <= 15; ++i) stream = stream + Bytes{2, 'g'} + Colour(uint32_t(i * 16) * 0x010101);
  // It differs from grey 10h by 1, 1 and 2 in the three channels, but from black by 15, 15 and 18.
  stream = stream + Bytes{2, 'n'} + Colour(0x0F0F12);  // nearest to 10h 10h 10h, slot 1
  stream = stream + Bytes{2, 'm'} + Colour(0x000001);  // nearest to black, slot 0
  const Bytes file = Tundra(stream);
  const ArtImage image = ReadTundra(file.data(), int32_t(file.size()), 80);
  ASSERT_TRUE(image.hasPalette);
  EXPECT_EQ(image.palette[0], (Rgb6{0, 0, 0}));
  // The 8-bit levels are reduced to the DAC's 6 bits by dropping two: 16 becomes 4 and 240 becomes
  // 60.
  EXPECT_EQ(image.palette[1], (Rgb6{4, 4, 4}));
  EXPECT_EQ(image.palette[15], (Rgb6{60, 60, 60}));
  // Cells 0 to 14 hold the greys, cell 15 the 'n' and cell 16 the 'm'. The mask leaves the
  // foreground slot.
  EXPECT_EQ(image.Cell(14, 0)[1] & 0x0F, 15);
  EXPECT_EQ(image.Cell(15, 0)[1] & 0x0F, 1);
  EXPECT_EQ(image.Cell(16, 0)[1] & 0x0F, 0);
  EXPECT_TRUE(image.iceColours) << "backgrounds use all 16 slots";
}

// Both converters are judged by the cells their output gives at 80 columns, not by its bytes, so
// they may choose other sequences with the same effect.
ArtImage FromAnsi(const Bytes& ansi) { return ReadAnsiArt(ansi.data(), int32_t(ansi.size()), 80); }

TEST(PcBoard, ColourCodesAndMacros) {
  // The two digits after @X are hexadecimal in either case, so @X4e gives attribute 4Eh. @POS
  // counts from 1, which puts column 10 at x 9, and the cells it jumps over keep attribute 0. An
  // @X without its two digits is plain text. In the last case a lone LF moves down without
  // returning to the left, so 'q' stands in column 1.
  const std::vector<ReaderCase> cases = {
      {"@X: background then foreground",
       B("@X1Fab@X4eC"),
       80,
       1,
       {{0, 0, 'a', 0x1F}, {1, 0, 'b', 0x1F}, {2, 0, 'C', 0x4E}}},
      {"a bright background is the blink bit", B("@XC0x"), 80, 1, {{0, 0, 'x', 0xC0}}},
      {"@CLS@ clears and homes", B("abc\r\n@CLS@Z"), 80, 1, {{0, 0, 'Z', 0x07}, {1, 0, ' ', 0x07}}},
      {"@POS:n@ goes to column n", B("ab@POS:10@c"), 80, 1, {{9, 0, 'c', 0x07}, {2, 0, ' ', 0}}},
      {"@CLREOL@ clears to the line's end", B("@X70abcd\r@X10@CLREOL@"), 80, 1, {{0, 0, ' ', 0x10}}},
      {"caller data and prompts are dropped", B("a@USER@b@MORE@c@DELAY:20@d"), 80, 1, {{1, 0, 'b', 7}, {3, 0, 'd', 7}}},
      {"an @ that starts no code is text",
       B("me@bbs.org @X"),
       80,
       1,
       {{2, 0, '@', 7}, {11, 0, '@', 7}, {12, 0, 'X', 7}}},
      {"ANSI in the file still acts, LF alone ends a line",
       B("\x1b[1;31mr\nq"),
       80,
       2,
       {{0, 0, 'r', 0x0C}, {1, 1, 'q', 0x0C}}},
  };
  for (const ReaderCase& c : cases) Check(c, FromAnsi(PcBoardToAnsi(c.data.data(), int32_t(c.data.size()))));
}

TEST(Avatar, CommandsAndRepeats) {
  // ^V^A masks its attribute, so 9Eh becomes 1Eh, while ^V^M keeps bit 7 and draws in 8Fh. A count
  // of 1Ah repeats 26 times and must not be taken for the end of the file: 'x' fills columns 0 to
  // 25. The pattern of ^V^Y is run each time, not copied as text: it ends by switching blink on,
  // so its first "ab" has attribute 07h and the next two 87h.
  const std::vector<ReaderCase> cases = {
      {"^V^A sets the attribute, blink bit off",
       B("\x16\x01\x9E"
         "a"),
       80,
       1,
       {{0, 0, 'a', 0x1E}}},
      {"^V^B turns blink on",
       B("\x16\x01\x1E\x16\x02"
         "a"),
       80,
       1,
       {{0, 0, 'a', 0x9E}}},
      {"^Y repeats a character, 1Ah as a count",
       B("\x19"
         "x\x1a"
         "y"),
       80,
       1,
       {{25, 0, 'x', 7}, {26, 0, 'y', 7}}},
      {"^V^H moves to row, column (1-based)",
       B("\x16\x08\x03\x05"
         "p"),
       80,
       3,
       {{4, 2, 'p', 7}}},
      {"^V^C/^V^D/^V^E/^V^F move by one",
       B("\x16\x08\x02\x02"
         "\x16\x03"
         "u\x16\x04\x16\x05\x16\x05"
         "d"),
       80,
       2,
       {{1, 0, 'u', 7}, {0, 1, 'd', 7}}},
      {"^V^G clears to the line's end in the attribute",
       B("abcd\r\x16\x01\x20\x16\x07"),
       80,
       1,
       {{0, 0, ' ', 0x20}, {3, 0, ' ', 0x20}}},
      {"^L clears with attribute 03h",
       B("abc\x0c"
         "z"),
       80,
       1,
       {{0, 0, 'z', 0x03}, {1, 0, ' ', 0x03}}},
      {"^V^Y repeats a pattern that holds commands",
       B("\x16\x19\x04"
         "ab\x16\x02\x03"),
       80,
       1,
       {{0, 0, 'a', 7}, {1, 0, 'b', 7}, {2, 0, 'a', 0x87}, {5, 0, 'b', 0x87}, {6, 0, ' ', 0}}},
      {"^V^L blanks an area and leaves the cursor",
       B("\x16\x0c\x40\x02\x03"
         "x"),
       80,
       2,
       {{0, 0, 'x', 0x40}, {2, 0, ' ', 0x40}, {2, 1, ' ', 0x40}, {3, 1, ' ', 0}}},
      {"^V^M fills an area with a character",
       B("\x16\x0d\x8f\xb0\x01\x02"),
       80,
       1,
       {{0, 0, 0xB0, 0x8F}, {1, 0, 0xB0, 0x8F}}},
      {"ANSI between the commands acts", B("\x1b[2;3Hq\x16\x01\x0ew"), 80, 2, {{2, 1, 'q', 7}, {3, 1, 'w', 0x0E}}},
      {"a command cut short", B("ab\x16\x08\x01"), 80, 1, {{1, 0, 'b', 7}}, "cut short"},
  };
  for (const ReaderCase& c : cases) {
    std::string note;
    ArtImage image = FromAnsi(AvatarToAnsi(c.data.data(), int32_t(c.data.size()), note));
    // The converter reports a command cut short through its own argument, so its note is put into
    // the image, where Check looks for it.
    image.note = note;
    Check(c, image);
  }
}

TEST(Avatar, NestedRepeatsAreBounded) {
  // Each level repeats the next 255 times: without a bound, 255^4 bytes.
  Bytes inner =
      B("\x19"
        "x\xff");
  // Each level wraps the pattern in a command, a length byte and a count, 4 bytes more: 3, 7, 11,
  // 15 and finally 19. The length therefore always fits its single byte.
  for (int level = 0; level < 4; ++level) inner = Bytes{0x16, 0x19, uint8_t(inner.size())} + inner + Bytes{0xFF};
  std::string note;
  const Bytes ansi = AvatarToAnsi(inner.data(), int32_t(inner.size()), note);
  // Nineteen bytes of input may grow to 5 MiB at most, and the note has to mention the limit, so
  // the cut does not pass in silence.
  EXPECT_LE(ansi.size(), size_t(5) << 20);
  EXPECT_NE(note.find("MiB"), std::string::npos) << note;
}

}  // namespace
}  // namespace textscreen
