// A folder holding a piece of every format of the scene, in a whole headless
// run: each listed and opened, its cells on the screen as its reader reads
// them, its own font, palette and cells in the VGA while it is open and the
// pack's back after it; a wide piece scrolled sideways; 50 rows in 8-line
// characters.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/viewer_state.h"
#include "pack/bundled.h"
#include "platform/fonts/rom_font.h"
#include "platform/fonts/vga_rom_fonts.h"
#include "platform/headless/headless_host.h"
#include "platform/machine/key_codes.h"
#include "programs/map_pack.h"
#include "tests/support/test_art_pieces.h"
#include "tests/support/test_folder.h"
#include "textscreen/art_file.h"

namespace {

using tests::ArtBytes;
using tests::LogoCells;
using tests::SauceRecord;
using tests::Text;
using tests::operator+;

// Starts from the ROM font, so text stays readable, and redraws only glyph DBh. At 16 bytes a
// glyph that is bytes 3504 to 3519: rows 0 and 15 become 7Eh, the 14 between take roundedBlock.
// Each caller passes a different value, so the font of one piece can't pass for the font of
// another.
ArtBytes Font(uint8_t roundedBlock) {
  ArtBytes font(platform::fonts::kRomFont.begin(), platform::fonts::kRomFont.end());
  for (int row = 0; row < 16; ++row) font[0xDB * 16 + size_t(row)] = row == 0 || row == 15 ? 0x7E : roundedBlock;
  return font;
}

// Sixteen colours of three bytes, each 0 to 63. Only red can pass 63 and needs the mask: with base
// 30, colour 15 gives 75, which wraps to 11. Green and blue run from 0 to 60 and from 63 down to 3
// whatever the base is.
ArtBytes Palette48(uint8_t base) {
  ArtBytes palette;
  for (int i = 0; i < 16; ++i)
    palette.insert(palette.end(), {uint8_t((base + i * 3) & 63), uint8_t(i * 4), uint8_t(63 - i * 4)});
  return palette;
}

// XBin rows compressed: runs of equal cells (kind 11), the rest literal (kind 00).
ArtBytes XBinPiece() {
  const int width = 40, height = 8;
  const ArtBytes cells = LogoCells(width, height, 2, 1, 5);
  // Eleven bytes of header: the five of the signature, width and height as 16-bit numbers with the
  // low byte first, the 16 lines of a character, and the flags. 0Fh announces a palette, a font,
  // compressed cells and bright backgrounds instead of blinking, so the palette and the font must
  // follow in this order.
  ArtBytes out = Text("XBIN\x1a") + ArtBytes{uint8_t(width), 0, uint8_t(height), 0, 16, 0x0F};
  out = out + Palette48(10) + Font(0xFF);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width;) {
      const uint8_t* cell = &cells[size_t(y * width + x) * 2];
      int run = 1;
      // A run stays within its row, because x starts again for each y, and within 64 cells,
      // because the count has only the low six bits, stored less one. A full row of 40 equal cells
      // becomes C0h | 39 = E7h and one cell.
      while (x + run < width && run < 64 && cells[size_t(y * width + x + run) * 2] == cell[0] &&
             cells[size_t(y * width + x + run) * 2 + 1] == cell[1])
        ++run;
      if (run > 1) {
        out = out + ArtBytes{uint8_t(0xC0 | (run - 1)), cell[0], cell[1]};
      } else {
        // The low six bits hold the count less one here too, so 00h announces a single literal
        // cell.
        out = out + ArtBytes{0x00, cell[0], cell[1]};
      }
      x += run;
    }
  return out + SauceRecord("Emblem", 6, 0, width, height, 0, "");
}

ArtBytes ArtWorxPiece() {
  ArtBytes palette(192, 0);
  // The 64 EGA colours: bits 0 to 2 give 42 of blue, green and red, bits 3 to 5 add 21 of the
  // same. Entry 20 (010100b) has bits 2 and 4 set, so it is red 42, green 21, blue 0: the EGA
  // brown.
  for (int entry = 0; entry < 64; ++entry) {
    palette[size_t(entry * 3)] = uint8_t(((entry >> 2) & 1) * 42 + ((entry >> 5) & 1) * 21);
    palette[size_t(entry * 3 + 1)] = uint8_t(((entry >> 1) & 1) * 42 + ((entry >> 4) & 1) * 21);
    palette[size_t(entry * 3 + 2)] = uint8_t((entry & 1) * 42 + ((entry >> 3) & 1) * 21);
  }
  // This and the next change make the palette differ from the standard one, so that a screen still
  // showing the standard colours would fail the check. Entry 1 is blue; entry 20 is where EGA
  // looks up colour 6.
  palette[1 * 3 + 2] = 50;  // a lighter blue
  palette[20 * 3] = 60;     // an orange brown
  return ArtBytes{1} + palette + Font(0xE7) + LogoCells(80, 10, 6, 3, 6) + SauceRecord("Scroll", 1, 0, 80, 10, 0, "");
}

// iCE Draw: repeated cells as runs (01h 00h, count, cell), then font and palette.
ArtBytes IceDrawPiece() {
  const ArtBytes cells = LogoCells(80, 9, 10, 2, 3);
  // After the four signature bytes come the corners as 16-bit numbers, low byte first: 0, 0 to 79,
  // 8. The corners are inclusive, so this is 80 x 9, the size asked of LogoCells above.
  ArtBytes out = ArtBytes{4, '1', '.', '4', 0, 0, 0, 0, 79, 0, 8, 0};
  for (size_t i = 0; i < cells.size();) {
    size_t run = 1;
    // i counts bytes and run counts cells, hence the doubling. Unlike the XBin runs these go on
    // across row ends, so the count needs its two bytes.
    while (i + run * 2 < cells.size() && cells[i + run * 2] == cells[i] && cells[i + run * 2 + 1] == cells[i + 1])
      ++run;
    // A run record takes six bytes, as much as three plain cells, so it saves space only from four
    // cells on.
    if (run > 3)
      out = out + ArtBytes{1, 0, uint8_t(run), uint8_t(run >> 8), cells[i], cells[i + 1]};
    else
      for (size_t k = 0; k < run; ++k) out = out + ArtBytes{cells[i], cells[i + 1]};
    i += run * 2;
  }
  return out + Font(0xBD) + Palette48(30);
}

// TundraDraw: every cell a 06h command with a colour from a gradient of more
// than 16 colours, starting at a moved position.
ArtBytes TundraPiece() {
  const ArtBytes cells = LogoCells(80, 8, 3, 1, 4);
  // The command 01h moves to row 1, column 0, both as 32-bit numbers with the high byte first. The
  // loop below starts at y = 1 to match, which leaves row 0 unwritten.
  ArtBytes out = ArtBytes{24} + Text("TUNDRA24") + ArtBytes{1, 0, 0, 0, 1, 0, 0, 0, 0};
  for (int y = 1; y < 8; ++y)
    for (int x = 0; x < 80; ++x) {
      const uint8_t c = cells[size_t(y * 80 + x) * 2];
      // At most 79 * 3 = 237, so it fits a byte, and each column gets a green level of its own.
      const uint8_t level = uint8_t(x * 3);
      // After the character come foreground and background, four bytes each: a zero, then red,
      // green and blue. The foreground is full red with the column's green, the background a blue
      // that grows by 20 a row.
      out = out + ArtBytes{6, c, 0, 255, level, 0, 0, 0, 0, uint8_t(y * 20)};
    }
  return out + SauceRecord("Sunset", 1, 8, 80, 0, 0, "IBM VGA");
}

// PCBoard: @X codes at every change of colour, lines ended by CR LF.
ArtBytes PcBoardPiece() {
  const ArtBytes cells = LogoCells(80, 9, 5, 2, 1);
  std::string text = "@CLS@";
  // No attribute byte equals -1, so the first cell is certain to write its colour code. The value
  // is kept across rows, so a colour that goes on is not written again.
  int last = -1;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 80; ++x) {
      const uint8_t a = cells[size_t(y * 80 + x) * 2 + 1];
      if (a != last) {
        char code[8];
        // The two hex digits are the attribute byte itself, background first: 1Eh becomes @X1E,
        // yellow on blue.
        std::snprintf(code, sizeof code, "@X%02X", a);
        text += code;
        last = a;
      }
      text += char(cells[size_t(y * 80 + x) * 2]);
    }
  }
  return Text(text + "@X07 Welcome, @USER@!");
}

// Avatar: ^V^A colours, ^Y for runs of a character.
ArtBytes AvatarPiece() {
  const ArtBytes cells = LogoCells(80, 8, 12, 1, 6);
  ArtBytes out = ArtBytes{0x0C};
  int last = -1;
  for (int y = 0; y < 8; ++y) {
    // The cursor is placed at the start of each row, with rows and columns counted from 1, so the
    // layout doesn't depend on how a full 80-column row wraps.
    out = out + ArtBytes{0x16, 0x08, uint8_t(y + 1), 1};
    for (int x = 0; x < 80;) {
      const uint8_t c = cells[size_t(y * 80 + x) * 2], a = cells[size_t(y * 80 + x) * 2 + 1];
      if (a != last) out = out + ArtBytes{0x16, 0x01, a};
      last = a;
      int run = 1;
      while (x + run < 80 && cells[size_t(y * 80 + x + run) * 2] == c && cells[size_t(y * 80 + x + run) * 2 + 1] == a)
        ++run;
      // The run command takes three bytes, so it is used from three equal characters on. The round
      // brackets build `run` copies of c; braces would mean a list of two bytes.
      out = run > 2 ? out + ArtBytes{0x19, c, uint8_t(run)} : out + ArtBytes(size_t(run), c);
      x += run;
    }
  }
  return out;
}

// Works on its own copy. The size must be below the length, as resize would otherwise pad with
// zeros. For ZCUT.XB it keeps 4255 bytes: header, palette and font whole, then 100 bytes of
// compressed cells, and no SAUCE record.
ArtBytes Cut(ArtBytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// The name is the file's name in the pack, the name given to the reader and the key of its
// snapshots.
struct Piece {
  std::string name;
  ArtBytes bytes;
};

// The order matters: the test walks down the list one row a piece and takes the list to be in this
// order, and it picks LOGO.BIN by its index, 2.
std::vector<Piece> Pieces() {
  return {
      {"BOARD.PCB", PcBoardPiece()},
      {"EMBLEM.XB", XBinPiece()},
      {"LOGO.BIN", LogoCells(160, 12, 50, 3, 3) + SauceRecord("Logo", 5, 80, 0, 0, 0x01, "IBM VGA")},
      {"MENU.AVT", AvatarPiece()},
      {"PANEL.IDF", IceDrawPiece()},
      {"SCROLL.ADF", ArtWorxPiece()},
      {"SUNSET.TND", TundraPiece()},
      {"TALL50.ANS", tests::LogoAnsi(80, 50) + SauceRecord("Tall", 1, 1, 80, 50, 0, "IBM VGA50")},
      {"TOPAZ.ANS", tests::LogoAnsi(80, 10) + SauceRecord("Topaz", 1, 1, 80, 10, 0x02, "Amiga Topaz 2+")},
      {"WIDE.ANS", tests::LogoAnsi(132, 12) + SauceRecord("Wide", 1, 1, 132, 12, 0, "IBM VGA")},
      {"ZCUT.XB", Cut(XBinPiece(), 11 + 48 + 4096 + 100)},  // damaged: the cells end early
  };
}

// A copy of the display state at one moment, since the machine goes on changing while the run
// lasts and the checks come after it.
struct Seen {
  std::vector<uint8_t> screen;  // the rows the text mode shows
  int rows = 0;
  std::array<uint8_t, platform::kFontSize> font{};
  std::array<std::array<uint8_t, 3>, 16> dac{};
  bool eightDots = false, twoSets = false, blink = false;
  uint8_t charHeight = 0;
};

Seen Look(platform::HeadlessPc& pc) {
  const platform::Vga& vga = pc.machine.vga;
  Seen seen;
  seen.rows = vga.TextRows();
  // Two bytes a cell, character then attribute: 4000 bytes for 25 rows, 8000 for 50.
  seen.screen.assign(vga.textMemory.begin(), vga.textMemory.begin() + seen.rows * platform::kTextColumns * 2);
  seen.font = vga.font;
  std::copy_n(vga.dac.begin(), 16, seen.dac.begin());
  seen.eightDots = vga.eightDotCells;
  seen.twoSets = vga.twoCharSets;
  seen.blink = vga.BlinkEnabled();
  seen.charHeight = vga.charHeight;
  return seen;
}

// The cells the screen must show: the piece's rows from `column`, 80 wide.
void ExpectShows(const Seen& seen, const textscreen::ArtImage& image, int32_t column, const std::string& name) {
  // The smaller of the two counts keeps both reads in range. Screen rows below a short piece are
  // not compared.
  const int32_t rows = std::min(seen.rows, image.DrawnRows());
  int mismatches = 0;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < std::min(80, image.width - column); ++x) {
      const uint8_t* want = image.Cell(column + x, y);
      const uint8_t* got = &seen.screen[size_t(y * 80 + x) * 2];
      // The counter moves only on a mismatch, so the first three cells are reported and the rest
      // are passed over; the test has failed by then anyway.
      if ((want[0] != got[0] || want[1] != got[1]) && mismatches++ < 3)
        ADD_FAILURE() << name << ": cell " << x << "," << y << " shows " << int(got[0]) << "/" << int(got[1])
                      << ", the piece has " << int(want[0]) << "/" << int(want[1]);
    }
}

// Gives a reader's font the type of the VGA's, so that the two compare directly. `bits` must hold
// at least kFontSize bytes, because that many are read whatever its size.
std::array<uint8_t, platform::kFontSize> Font16(const std::vector<uint8_t>& bits) {
  std::array<uint8_t, platform::kFontSize> font{};
  std::copy_n(bits.begin(), font.size(), font.begin());
  return font;
}

// Keys and snapshots are all scheduled first on the host's clock, RunProgram then plays them
// through, and the checks work on the stored snapshots.
TEST(ArtSession, EveryFormatOfAFolderOpensInItsOwnLook) {
  tests::TestFolder folder("art_session");
  std::filesystem::create_directory("pack");
  const std::vector<Piece> pieces = Pieces();
  for (const Piece& piece : pieces)
    std::ofstream("pack/" + piece.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(piece.bytes.data()), std::streamsize(piece.bytes.size()));

  platform::HeadlessPc pc;
  app::ViewerState state;
  std::string error;
  ASSERT_TRUE(programs::MapPack("pack", pc.machine.dos, state, "test", error)) << error;
  ASSERT_EQ(state.ForeignItems.size(), pieces.size()) << "every piece is listed";
  pc.host.TypeWhenAsked("y");

  std::map<std::string, Seen> seen;
  auto look = [&](double ms, const std::string& name) {
    // The name is captured by value because the parameter is gone when the action runs. The map
    // and the machine are captured by reference and must outlive RunProgram.
    pc.host.ScheduleAction(ms, [&, name] { seen[name] = Look(pc); });
  };
  auto tap = [&](double ms, uint8_t key, double hold = 50) { pc.host.ScheduleKey(ms, key, hold, true); };
  const uint8_t ctrl = platform::kKeyCtrl;

  double t = 12000;
  look(t, "list");
  // Each piece has 1800 ms: Enter at 100, a look at 800, Esc at 1000, a look at the restored list
  // at 1500, Down at 1600. Looks sit well after the key they depend on, so a change to one time
  // must keep that distance.
  for (const Piece& piece : pieces) {
    pc.host.ScheduleKey(t + 100, platform::kKeyEnter, 50, false);
    look(t + 800, piece.name);
    if (piece.name == "LOGO.BIN") {
      tap(t + 900, platform::kKeyRight, 1000);  // held: a column at a time to the last 80
      look(t + 2100, "LOGO.BIN right");
      // Ctrl is down from 2200 to 2600 ms, around the whole press of Left. The 20 ms of Left are
      // enough for the two steps the checks expect, 80 to 40 to 0.
      pc.host.ScheduleKey(t + 2200, ctrl, 400, false);
      tap(t + 2300, platform::kKeyLeft, 20);  // with Ctrl: 40 at a time
      look(t + 2700, "LOGO.BIN ctrl left");
      // Moves Esc and all that follows behind the extra keys: Esc falls 3000 ms after the piece's
      // start, past the last look at 2700.
      t += 2000;
    }
    pc.host.ScheduleKey(t + 1000, platform::kKeyEsc, 50, false);
    look(t + 1500, piece.name + " closed");
    tap(t + 1600, platform::kKeyDown);
    t += 1800;
  }
  pc.host.ScheduleKey(t + 200, platform::kKeyEsc, 50, false);
  EXPECT_EQ(app::RunProgram(state), 0);

  // The reference stays valid although the lookups below may add entries, as a std::map doesn't
  // move its elements.
  const Seen& list = seen["list"];
  for (const Piece& piece : pieces) {
    SCOPED_TRACE(piece.name);
    // The same bytes go through the reader again, so what is checked is that the screen agrees
    // with the reader, not that the reader is right.
    const textscreen::ArtImage image =
        textscreen::ReadArtFile(piece.name, piece.bytes.data(), int32_t(piece.bytes.size()));
    EXPECT_EQ(image.note.empty(), piece.name != "ZCUT.XB");
    // Without this a missing snapshot would be created blank by the lookup below, and with its 0
    // rows ExpectShows would compare nothing.
    ASSERT_TRUE(seen.count(piece.name));
    const Seen& open = seen[piece.name];
    ExpectShows(open, image, 0, piece.name);
    // Only 16-line fonts fill the snapshot's 16 bytes a glyph; the 8-line one is checked by itself
    // further down.
    if (image.hasFont && image.font.height == 16) {
      EXPECT_EQ(open.font, Font16(image.font.bits)) << "its own font";
    }
    if (image.hasPalette) {
      for (size_t i = 0; i < 16; ++i) EXPECT_EQ(open.dac[i], image.palette[i]) << "its palette, colour " << i;
    }
    EXPECT_EQ(open.eightDots, !image.nineDots);
    EXPECT_EQ(open.blink, !image.iceColours);
    // Closed, the pack's look is back: font, 16-line rows, palette, 9-dot cells.
    const Seen& closed = seen[piece.name + " closed"];
    EXPECT_EQ(closed.font, platform::kRomFont);
    EXPECT_EQ(closed.charHeight, 16);
    EXPECT_EQ(closed.rows, 25);
    EXPECT_FALSE(closed.eightDots);
    EXPECT_FALSE(closed.twoSets);
    EXPECT_FALSE(closed.blink);
    EXPECT_EQ(closed.dac, list.dac);
  }
  // The palette of the open piece must really differ from the list's, or finding the list's
  // palette after closing would prove nothing.
  EXPECT_NE(seen["EMBLEM.XB"].dac, list.dac);
  EXPECT_NE(seen["SUNSET.TND"].dac, list.dac);

  const Seen& tall = seen["TALL50.ANS"];
  EXPECT_EQ(tall.charHeight, 8);
  EXPECT_EQ(tall.rows, 50) << "80 x 50 in the same 400 lines";
  // The VGA keeps 16 bytes a glyph even for 8-line characters, the ROM table 8. Row 3 of K (75) is
  // byte 1203 in one and 603 in the other.
  for (int glyph : {int('K'), 0xDB})
    EXPECT_EQ(tall.font[size_t(glyph) * 16 + 3], platform::fonts::kRomFont8x8[size_t(glyph) * 8 + 3]);
  const Seen& topaz = seen["TOPAZ.ANS"];
  EXPECT_TRUE(topaz.eightDots) << "the record's letter spacing";
  for (const pack::BundledFile& file : pack::BundledFiles())
    if (std::string(file.name) == "AMIGAL1.AFN") {
      EXPECT_EQ(topaz.font, Font16(std::vector<uint8_t>(file.data, file.data + file.size)))
          << "the Amiga font, its bytes as ISO-8859-1";
    }

  const std::vector<std::string>& titles = pc.host.Titles();
  EXPECT_NE(std::find(titles.begin(), titles.end(), "ZCUT.XB  [the cells end early: the rest is blank]"), titles.end())
      << "what could be read, and a note";

  // Sideways: Right held steps a column at a time to the last 80 of 160, Ctrl+Left 40 at a time.
  const Piece& logo = pieces[2];
  const textscreen::ArtImage wide = textscreen::ReadArtFile(logo.name, logo.bytes.data(), int32_t(logo.bytes.size()));
  ASSERT_EQ(wide.width, 160);
  ExpectShows(seen["LOGO.BIN right"], wide, 80, "after Right");
  ExpectShows(seen["LOGO.BIN ctrl left"], wide, 0, "after Ctrl+Left");
  std::vector<std::string> columns;
  // rfind from position 0 tests for a prefix. The 46 is that prefix's length, so both must change
  // together.
  for (const std::string& title : pc.host.Titles())
    if (title.rfind("Logo by Morvik / Korvale, 1997-03-14  columns ", 0) == 0) columns.push_back(title.substr(46));
  ASSERT_GE(columns.size(), 4u);
  EXPECT_EQ(columns[0], "1-80 of 160 (Left, Right)");
  EXPECT_EQ(columns[1], "2-81 of 160 (Left, Right)");
  const auto at = std::find(columns.begin(), columns.end(), "81-160 of 160 (Left, Right)");
  ASSERT_NE(at, columns.end());
  // Exactly three titles from the right edge on: holding Right against the edge adds none, and
  // Ctrl+Left makes two steps. It also makes at[1] and at[2] valid.
  ASSERT_EQ(columns.end() - at, 3) << "then 41-120 and 1-80";
  EXPECT_EQ(at[1], "41-120 of 160 (Left, Right)");
  EXPECT_EQ(at[2], "1-80 of 160 (Left, Right)");
}

}  // namespace
