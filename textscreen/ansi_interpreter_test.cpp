// The ANSI interpreter: commands, colours, parameter and digit limits, saved positions.
#include "textscreen/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <string>

namespace textscreen {
namespace {

// Runs short ANSI strings through RenderAnsi and compares single canvas cells, the cursor, the
// scroll offset and the extent with values worked out by hand. The table and the colour and
// saved-position tests go through RenderCase, which gives each string a new canvas, so no case
// sees what another drew. The remaining tests prepare a canvas themselves, to see what RenderAnsi
// resets and what a clear screen wipes. Expected positions are absolute canvas columns and rows,
// with the origin already added.
struct Cell {
  int x, y;
  uint8_t character, attribute;
};

struct AnsiCase {
  std::string name;
  std::string data;  // "\x1b" is ESC
  int originX, originY;
  std::vector<Cell> cells;
  // The test looks only at cursorX to decide whether to compare the pair, so a case that gives one
  // must give both.
  int cursorX = -1, cursorY = -1;  // checked unless -1
};

TextCanvas RenderCase(const std::string& data, int originX, int originY) {
  TextCanvas canvas;
  // Init adds 50 rows to the 175, so rows 0 to 224 exist and origins at row 25 or 50 leave plenty
  // of room below.
  canvas.Init(80, 175);
  RenderAnsi(reinterpret_cast<const uint8_t*>(data.data()), int32_t(data.size()), canvas, int16_t(originX),
             int16_t(originY));
  return canvas;
}

// Builds the long parameter lists for the limit cases: 31 times "0;" plus a last number makes
// exactly 32 parameters, 32 times makes 33.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(RenderAnsi, CommandTable) {
  // An attribute holds the background in its high four bits and the foreground in its low four:
  // "44" then bold gives background 1 and foreground 15, 0x1F. Positions add the origin: "5;10H"
  // from (0, 25) lands on column 5, row 35, and the glyph moves the cursor on to column 6. For the
  // number limits, 000000031 keeps its first seven digits, all zero, and so acts as a reset, while
  // 65567 is stored in 16 bits as 31, red.
  const std::vector<AnsiCase> cases = {
      {"bold then red", "\x1b[1;31mX", 0, 25, {{0, 25, 'X', 0x0C}}},
      {"red then bold", "\x1b[31;1mX", 0, 25, {{0, 25, 'X', 0x0C}}},
      {"reset ends bold", "\x1b[1m\x1b[0mX", 0, 25, {{0, 25, 'X', 0x07}}},
      {"backgrounds are never bright", "\x1b[44m\x1b[1mX", 0, 25, {{0, 25, 'X', 0x1F}}},
      {"other values in m are ignored", "\x1b[5;38;31;49mX", 0, 25, {{0, 25, 'X', 0x04}}},
      {"m without parameters does nothing", "\x1b[32m\x1b[mX", 0, 25, {{0, 25, 'X', 0x02}}},
      {"H is column first and from the origin", "\x1b[5;10HX", 0, 25, {{5, 35, 'X', 0x07}}, 6, 35},
      {"f is H", "\x1b[4;1fX", 0, 25, {{4, 26, 'X', 0x07}}},
      {"H with an empty first parameter", "\x1b[;5HX", 0, 25, {{0, 25, 'X', 0x07}}},
      {"H with one parameter", "\x1b[5HX", 0, 25, {{0, 25, 'X', 0x07}}},
      {"H without parameters", "\x1b[HX", 0, 25, {{0, 25, 'X', 0x07}}},
      {"H with three parameters", "\x1b[1;2;3HX", 0, 25, {{0, 25, 'X', 0x07}}},
      {"H off the canvas", "\x1b[80;0HX", 0, 25, {{0, 25, 'X', 0x07}}},
      {"origin with a column", "\x1b[0;0HX\r\nb", 10, 50, {{10, 50, 'X', 0x07}, {0, 51, 'b', 0x07}}},
      {"A moves up", "\x1b[0;10H\x1b[3AX", 0, 25, {{0, 32, 'X', 0x07}}},
      {"A off the top", "\x1b[30AX", 0, 25, {{0, 25, 'X', 0x07}}},
      {"B moves down", "\x1b[2;0H\x1b[2BX", 0, 25, {{2, 27, 'X', 0x07}}},
      {"C runs on to the next row", "\x1b[78;15H\x1b[3CX", 0, 25, {{1, 41, 'X', 0x07}}, 2, 41},
      {"D off the left edge", "\x1b[1;0H\x1b[3DX", 0, 25, {{1, 25, 'X', 0x07}}},
      {"D moves left", "\x1b[9;0H\x1b[3DX", 0, 25, {{6, 25, 'X', 0x07}}},
      {"A without a parameter", "\x1b[0;3H\x1b[AX", 0, 25, {{0, 28, 'X', 0x07}}},
      {"2J clears the canvas and keeps the colour state",
       "\x1b[31mab\r\ncd\x1b[2JX\x1b[1mY",
       0,
       25,
       {{0, 25, 'X', 0x07}, {1, 25, 'Y', 0x0C}, {0, 26, 0, 0}, {1, 26, 0, 0}}},
      {"J without parameter", "\x1b[31ma\x1b[JX", 0, 25, {{0, 25, 'a', 0x04}, {1, 25, 'X', 0x04}}},
      {"1J", "a\x1b[1JX", 0, 25, {{0, 25, 'a', 0x07}, {1, 25, 'X', 0x07}}},
      {"K fills to the end of the row",
       "\x1b[70;0H\x1b[44m\x1b[K\r\nZ",
       0,
       25,
       {{69, 25, 0, 0}, {70, 25, ' ', 0x17}, {79, 25, ' ', 0x17}, {0, 26, 'Z', 0x17}, {0, 27, 0, 0}},
       1,
       26},
      {"K after the last column writes nothing",
       "\x1b[79;0HQ\x1b[KR",
       0,
       25,
       {{79, 25, 'Q', 0x07}, {0, 26, 'R', 0x07}, {1, 26, 0, 0}}},
      {"save and restore", "\x1b[12;5H\x1b[s\x1b[40;20H\x1b[uX", 0, 25, {{12, 30, 'X', 0x07}}},
      {"saved positions are absolute", "\x1b[2;3H\x1b[s\x1b[0;0H\x1b[uX", 10, 50, {{12, 53, 'X', 0x07}}},
      {"restore with nothing saved", "\x1b[3;3H\x1b[uX", 0, 25, {{3, 28, 'X', 0x07}}},
      {"seven digits count", "\x1b[1;32m\x1b[000000031mX", 0, 25, {{0, 25, 'X', 0x07}}},
      {"values wrap at 65536", "\x1b[65567mX", 0, 25, {{0, 25, 'X', 0x04}}},
      {"32 parameters are kept", "\x1b[" + Repeat("0;", 31) + "31mX", 0, 25, {{0, 25, 'X', 0x04}}},
      {"the 33rd parameter is dropped", "\x1b[32m\x1b[" + Repeat("0;", 32) + "31mX", 0, 25, {{0, 25, 'X', 0x07}}},
      {"unknown letter ends the sequence unseen", "\x1b[?7hX", 0, 25, {{0, 25, 'X', 0x07}, {1, 25, 0, 0}}},
      {"the sequence runs on to the first letter",
       "\x1b"
       "7Hello",
       0,
       25,
       {{0, 25, 'e', 0x07}, {3, 25, 'o', 0x07}, {4, 25, 0, 0}}},
      {"ESC and 26 inside a sequence are passed over",
       "\x1b[3\x1b\x1a"
       "1mX",
       0,
       25,
       {{0, 25, 'X', 0x04}}},
      {"brackets anywhere are passed over", "\x1b[3[1[mX", 0, 25, {{0, 25, 'X', 0x04}}},
      {"26 is skipped outside a sequence", "\x1aQ", 0, 25, {{0, 25, 'Q', 0x07}, {1, 25, 0, 0}}},
      {"tab and bell are glyphs", "\t\a", 0, 25, {{0, 25, 9, 0x07}, {1, 25, 7, 0x07}}},
      {"a file ending inside a sequence", "ab\x1b[31", 0, 25, {{0, 25, 'a', 0x07}, {1, 25, 'b', 0x07}}, 2, 25},
  };
  for (const AnsiCase& test : cases) {
    SCOPED_TRACE(test.name);
    TextCanvas canvas = RenderCase(test.data, test.originX, test.originY);
    for (const Cell& cell : test.cells) {
      // Cells lie row by row, two bytes each, character first: column 5 of row 35 starts at (35 *
      // 80 + 5) * 2 = 5610. The 80 must stay equal to the width RenderCase passes to Init.
      const size_t at = size_t(cell.y * 80 + cell.x) * 2;
      EXPECT_EQ(canvas.cells[at], cell.character) << "character at " << cell.x << "," << cell.y;
      EXPECT_EQ(canvas.cells[at + 1], cell.attribute) << "attribute at " << cell.x << "," << cell.y;
    }
    if (test.cursorX >= 0) {
      EXPECT_EQ(canvas.GetX(), test.cursorX);
      EXPECT_EQ(canvas.GetY(), test.cursorY);
    }
  }
}

TEST(RenderAnsi, ColourNumbersMapToPcColours) {
  // Written out instead of read from kAnsiColourMap, so a wrong entry in the map fails here.
  const uint8_t pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE("ANSI colour " + std::to_string(n));
    // Pairing n with 7 - n covers the eight backgrounds too and never makes both colours equal.
    // For n = 1 the string sets 31 and 46: A gets 0x34, and B, after bold, 0x3C, its background
    // unchanged.
    const std::string data = "\x1b[3" + std::to_string(n) + ";4" + std::to_string(7 - n) + "mA\x1b[1mB";
    TextCanvas canvas = RenderCase(data, 0, 0);
    EXPECT_EQ(canvas.cells[1], uint8_t(pc[7 - n] << 4 | pc[n]));
    EXPECT_EQ(canvas.cells[3], uint8_t(pc[7 - n] << 4 | (pc[n] + 8)));
  }
}

// A file's clear screen leaves the panel above a viewed item, and the view where it is.
TEST(RenderAnsi, ClearScreenClearsTheWholeCanvas) {
  TextCanvas canvas;
  canvas.Init(80, 175);
  canvas.FillRect(0, 0, 79, 24, 14, 1);
  // Row 224 is the canvas's last, far below the art, so the z survives unless the clear covers
  // every row.
  canvas.MoveTo(0, 224);
  canvas.PutChar('z');
  canvas.scrollY = -40;
  const std::string art = "\x1b[1;32mart\x1b[2Jx";
  RenderAnsi(reinterpret_cast<const uint8_t*>(art.data()), int32_t(art.size()), canvas, 3, 25);
  EXPECT_EQ(canvas.Cell(79, 24)[1], 0) << "the panel goes too";
  EXPECT_EQ(canvas.Cell(0, 224)[0], 0) << "down to the canvas's end";
  EXPECT_EQ(canvas.Cell(3, 25)[0], 'x') << "output goes on at the origin";
  // Bold green was set before the clear, but clearing resets the canvas's own attribute, and the
  // interpreter applies its colours again only at the next "m".
  EXPECT_EQ(canvas.Cell(3, 25)[1], 0x07) << "in light grey on black";
  EXPECT_EQ(canvas.scrollY, 0);
  EXPECT_EQ(canvas.lastUsedRow, 25) << "Clear leaves the extent";
}

TEST(RenderAnsi, ThirtyThreeSavesRestoreTheFirstThirtyTwo) {
  std::string data;
  // Save i is made at column i, row 25 + i, so each restored position can be told apart on the
  // diagonal; the last, i = 32, finds the 32 slots full.
  for (int i = 0; i <= 32; ++i) data += "\x1b[" + std::to_string(i) + ";" + std::to_string(i) + "H\x1b[s";
  for (int i = 0; i <= 32; ++i) data += "\x1b[u" + std::string(1, char('A' + i));
  TextCanvas canvas = RenderCase(data, 0, 25);
  for (int k = 0; k < 32; ++k) {
    // Restores run last in, first out: A lands on (31, 56), and the 32nd letter on (0, 25).
    const int p = 31 - k;  // the k-th restore pops position p
    EXPECT_EQ(canvas.Cell(p, 25 + p)[0], uint8_t('A' + k)) << "restore " << k;
  }
  // That 32nd letter left the cursor at (1, 25), and with nothing left to pop the next one is
  // drawn right there.
  EXPECT_EQ(canvas.Cell(1, 25)[0], uint8_t('A' + 32)) << "the 33rd restore does not move";
  EXPECT_EQ(canvas.Cell(32, 25 + 32)[0], 0) << "the 33rd position was never saved";
}

TEST(RenderAnsi, StartsFreshAndSetsTheExtent) {
  TextCanvas canvas;
  canvas.Init(80, 175);
  // Stale values, which the empty render below must replace even though it reads no byte.
  canvas.lastUsedRow = 100;
  canvas.attribute = 0x4E;
  RenderAnsi(nullptr, 0, canvas, 0, 25);
  EXPECT_EQ(canvas.lastUsedRow, 25);
  EXPECT_EQ(canvas.attribute, 0x07);
  EXPECT_EQ(canvas.GetY(), 25);

  // Leaves bold yellow and one unrestored save at (0, 25) behind; the two line ends take the text
  // to row 27.
  const std::string first = "\x1b[1;33m\x1b[s\r\n\r\nlast";
  RenderAnsi(reinterpret_cast<const uint8_t*>(first.data()), int32_t(first.size()), canvas, 0, 25);
  EXPECT_EQ(canvas.lastUsedRow, 27);
  // Had the save lasted, X would land on row 25 instead of the new origin's row 40.
  const std::string second = "\x1b[uX";  // neither the colours nor the saved position carry over
  RenderAnsi(reinterpret_cast<const uint8_t*>(second.data()), int32_t(second.size()), canvas, 0, 40);
  EXPECT_EQ(canvas.Cell(0, 40)[0], 'X');
  EXPECT_EQ(canvas.Cell(0, 40)[1], 0x07);
  EXPECT_EQ(canvas.lastUsedRow, 40);

  RenderAnsi(reinterpret_cast<const uint8_t*>(second.data()), -5, canvas, 0, 50);
  EXPECT_EQ(canvas.Cell(0, 50)[0], 0) << "a negative size draws nothing";
}

}  // namespace
}  // namespace textscreen
