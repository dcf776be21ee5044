// The canvas: deferred wrap, dropped glyphs, rejected moves, Advance, FillRect.
#include "textscreen/text_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace textscreen {
namespace {

struct Cell {
  int x, y;
  uint8_t character, attribute;
};

// Cells lie row by row, two bytes each, character first: (79, 3) is at (3 * 80 + 79) * 2 = 638 and
// its attribute at 639. Nothing checks the range, so a case may only ask for cells inside the
// canvas.
uint8_t CharAt(const TextCanvas& c, int x, int y) { return c.cells[size_t(y * c.width + x) * 2]; }
uint8_t AttrAt(const TextCanvas& c, int x, int y) { return c.cells[size_t(y * c.width + x) * 2 + 1]; }

// Init adds 50 rows to the 175 asked for, so the tests count on 225 rows, with (79, 224) as the
// last cell.
TextCanvas ProgramCanvas() {
  TextCanvas canvas;
  canvas.Init(80, 175);
  return canvas;
}

// 80 x 225 cells of two bytes make 36000. The cleared cells hold attribute 0 although the current
// attribute is 0x07, which is what lets the table below tell an untouched cell from a written one.
TEST(TextCanvas, InitMakesAClearedCanvasWithFiftyReserveRows) {
  TextCanvas canvas = ProgramCanvas();
  EXPECT_EQ(canvas.width, 80);
  EXPECT_EQ(canvas.height, 225);
  EXPECT_EQ(canvas.cells.size(), 36000u);
  EXPECT_EQ(canvas.cells, std::vector<uint8_t>(36000, 0));
  EXPECT_EQ(canvas.attribute, 0x07);
  EXPECT_EQ(canvas.GetX(), 0);
  EXPECT_EQ(canvas.GetY(), 0);
  EXPECT_EQ(canvas.lastUsedRow, 0);
  canvas.Done();
  EXPECT_TRUE(canvas.cells.empty());
}

struct CursorCase {
  std::string name;
  std::function<void(TextCanvas&)> run;
  int x, y;
  std::vector<Cell> cells;  // cells that must hold these bytes afterwards
};

// Only the end state of a case is checked. A case that shows where a glyph went lists its cell,
// often with an untouched neighbour; {0, 0} there means that nothing was written.
TEST(TextCanvas, CursorAndOutputTable) {
  const std::string row80(80, 'a');
  const std::vector<CursorCase> cases = {
      {"80 glyphs then CR LF leave no empty row",
       [&](TextCanvas& c) {
         // The 80th glyph leaves the cursor at (80, 3) instead of wrapping. The carriage return
         // and line feed then give (0, 4), and b goes there; a wrap made at once would have put b
         // on row 5.
         c.MoveTo(0, 3);
         c.WriteString(row80);
         c.WriteString("\r\nb");
       },
       1,
       4,
       {{79, 3, 'a', 0x07}, {0, 4, 'b', 0x07}, {0, 5, 0, 0}}},
      {"the 81st glyph wraps to the next row",
       [&](TextCanvas& c) { c.WriteString(row80 + "z"); },
       1,
       1,
       {{0, 1, 'z', 0x07}}},
      {"after the last column the cursor rests at the width", [&](TextCanvas& c) { c.WriteString(row80); }, 80, 0, {}},
      {"a glyph at row height is dropped and the cursor stays",
       [](TextCanvas& c) {
         // Row 224 is the last that MoveTo accepts. The line feed has no such limit and reaches
         // row 225, where the glyph finds no cell.
         c.MoveTo(7, 224);
         c.PutChar(10);
         c.PutChar('x');
       },
       7,
       225,
       {}},
      {"a line feed at row height still counts on",
       [](TextCanvas& c) {
         c.MoveTo(7, 224);
         c.PutChar(10);
         c.PutChar(10);
       },
       7,
       226,
       {}},
      {"a wrap off the last row drops the glyph and keeps the wrapped cursor",
       [&](TextCanvas& c) {
         // The pending wrap is carried out before the row is tested: q takes the cursor from (80,
         // 224) to (0, 225), is dropped there and doesn't advance it.
         c.MoveTo(0, 224);
         c.WriteString(row80 + "q");
       },
       0,
       225,
       {{79, 224, 'a', 0x07}}},
      {"carriage return only resets the column",
       [](TextCanvas& c) {
         c.MoveTo(40, 9);
         c.PutChar(13);
       },
       0,
       9,
       {}},
      {"line feed keeps the column",
       [](TextCanvas& c) {
         c.MoveTo(40, 9);
         c.WriteString("\nk");
       },
       41,
       10,
       {{40, 10, 'k', 0x07}}},
      {"control bytes are glyphs",
       [](TextCanvas& c) { c.WriteString(std::string("\x07\x09\x00\x1b", 4)); },
       4,
       0,
       {{0, 0, 7, 0x07}, {1, 0, 9, 0x07}, {2, 0, 0, 0x07}, {3, 0, 27, 0x07}}},
      {"MoveTo(-1, 5) is ignored",
       [](TextCanvas& c) {
         c.MoveTo(3, 4);
         c.MoveTo(-1, 5);
       },
       3,
       4,
       {}},
      {"MoveTo(80, 5) is ignored",
       [](TextCanvas& c) {
         c.MoveTo(3, 4);
         c.MoveTo(80, 5);
       },
       3,
       4,
       {}},
      {"MoveTo(0, 225) is ignored",
       [](TextCanvas& c) {
         c.MoveTo(3, 4);
         c.MoveTo(0, 225);
       },
       3,
       4,
       {}},
      {"MoveTo(79, 224) is the last cell", [](TextCanvas& c) { c.MoveTo(79, 224); }, 79, 224, {}},
      {"Advance(85) from (0, 0)", [](TextCanvas& c) { c.Advance(85); }, 5, 1, {}},
      {"Advance(-1) from (0, 3)",
       [](TextCanvas& c) {
         // Position 3 * 80 + 0 - 1 = 239 is column 79 of row 2.
         c.MoveTo(0, 3);
         c.Advance(-1);
       },
       79,
       2,
       {}},
      {"Advance(-161) from (0, 3)",
       [](TextCanvas& c) {
         c.MoveTo(0, 3);
         c.Advance(-161);
       },
       79,
       0,
       {}},
      {"Advance(160) lands on a row start", [](TextCanvas& c) { c.Advance(160); }, 0, 2, {}},
      {"Advance past the last row is not bounded",
       [](TextCanvas& c) {
         // From column 10, 150 cells more make 160, two full rows, hence column 0 of row 224 + 2 =
         // 226.
         c.MoveTo(10, 224);
         c.Advance(150);
       },
       0,
       226,
       {}},
      {"Advance from a pending wrap",
       [&](TextCanvas& c) {
         // The column 80 counts as it stands: 80 + 1 = 81 cells from the start of row 0 give (1,
         // 1).
         c.WriteString(row80);
         c.Advance(1);
       },
       1,
       1,
       {}},
      {"WriteLine from (5, 3)",
       [](TextCanvas& c) {
         c.MoveTo(5, 3);
         c.WriteLine("hi");
       },
       0,
       4,
       {{5, 3, 'h', 0x07}, {6, 3, 'i', 0x07}, {7, 3, 0, 0}}},
      {"FillRect of one row leaves the cursor past it",
       [](TextCanvas& c) { c.FillRect(0, 0, 79, 0, 15, 1); },
       80,
       0,
       {{0, 0, ' ', 0x1F}, {79, 0, ' ', 0x1F}, {0, 1, 0, 0}}},
      {"FillRect with x1 > x2 only moves to (x1, y2)",
       [](TextCanvas& c) { c.FillRect(9, 2, 3, 6, 4, 2); },
       9,
       6,
       {{9, 2, 0, 0}, {9, 6, 0, 0}}},
      {"FillRect with y1 > y2 writes nothing and does not move",
       [](TextCanvas& c) {
         c.MoveTo(1, 1);
         c.FillRect(0, 6, 79, 2, 4, 2);
       },
       1,
       1,
       {{0, 2, 0, 0}, {0, 6, 0, 0}}},
      {"FillRect with a rejected MoveTo writes where the cursor stood",
       [](TextCanvas& c) {
         // MoveTo(-2, 5) is refused, yet the four spaces for columns -2 to 1 are still written,
         // from (10, 3) to (13, 3). Foreground 0 on background 3 gives attribute 0x30.
         c.MoveTo(10, 3);
         c.FillRect(-2, 5, 1, 5, 0, 3);
       },
       14,
       3,
       {{10, 3, ' ', 0x30}, {13, 3, ' ', 0x30}, {14, 3, 0, 0}, {0, 5, 0, 0}}},
      {"FillRect rows wrap like any output",
       [](TextCanvas& c) { c.FillRect(78, 0, 81, 1, 2, 0); },
       2,
       2,
       {{78, 0, ' ', 0x02},
        {79, 0, ' ', 0x02},
        {0, 1, ' ', 0x02},
        {1, 1, ' ', 0x02},
        {78, 1, ' ', 0x02},
        {1, 2, ' ', 0x02},
        {2, 2, 0, 0}}},
  };
  for (const CursorCase& test : cases) {
    SCOPED_TRACE(test.name);
    // A new canvas for each case keeps cursor, colours and cells from leaking into the next.
    TextCanvas canvas = ProgramCanvas();
    test.run(canvas);
    EXPECT_EQ(canvas.GetX(), test.x);
    EXPECT_EQ(canvas.GetY(), test.y);
    for (const Cell& cell : test.cells) {
      EXPECT_EQ(CharAt(canvas, cell.x, cell.y), cell.character) << "character at " << cell.x << "," << cell.y;
      EXPECT_EQ(AttrAt(canvas, cell.x, cell.y), cell.attribute) << "attribute at " << cell.x << "," << cell.y;
    }
  }
}

TEST(TextCanvas, ColoursTakeOnlyTheirNibble) {
  TextCanvas canvas = ProgramCanvas();
  canvas.attribute = 0x5A;
  // Only the low four bits of the argument count: 0x1F gives F for the low nibble, and 0x1C below
  // gives C for the high one.
  canvas.SetForeground(0x1F);
  EXPECT_EQ(canvas.attribute, 0x5F);
  canvas.SetBackground(0x1C);
  EXPECT_EQ(canvas.attribute, 0xCF);
  canvas.SetBackground(9);
  EXPECT_EQ(canvas.attribute, 0x9F) << "bright backgrounds are kept";
}

TEST(TextCanvas, LastUsedRowOnlyRisesAndSurvivesClear) {
  TextCanvas canvas = ProgramCanvas();
  canvas.MoveTo(0, 100);
  canvas.PutChar('x');
  EXPECT_EQ(canvas.lastUsedRow, 100);
  canvas.MoveTo(0, 20);
  canvas.PutChar('x');
  canvas.PutChar(10);
  canvas.PutChar(10);
  EXPECT_EQ(canvas.lastUsedRow, 100) << "lower rows and line feeds do not lower or raise it";
  canvas.scrollY = -30;
  canvas.attribute = 0x4E;
  canvas.Clear();
  EXPECT_EQ(canvas.lastUsedRow, 100);
  EXPECT_EQ(canvas.scrollY, 0);
  EXPECT_EQ(canvas.attribute, 0x07);
  EXPECT_EQ(CharAt(canvas, 0, 100), 0);
  EXPECT_EQ(canvas.GetY(), 0);
}

TEST(TextCanvas, ResizeReplacesTheCells) {
  TextCanvas canvas = ProgramCanvas();
  canvas.Resize(13, 7);
  EXPECT_EQ(canvas.cells.size(), 13u * 7 * 2);
  // The first 91 of the 96 glyphs fill the 13 x 7 cells; the next wraps to row 7 and is dropped,
  // as are the last four.
  canvas.WriteString(std::string(13 * 7 + 5, 'w'));
  EXPECT_EQ(canvas.GetY(), 7);
  EXPECT_EQ(CharAt(canvas, 12, 6), 'w');
  // Width 0 leaves no cells. Output must drop its glyphs, and Advance must not divide by the
  // width, which is undefined for integers.
  canvas.Resize(0, 5);
  canvas.WriteString("abc");
  canvas.Advance(7);
  EXPECT_TRUE(canvas.cells.empty()) << "an empty canvas takes output without touching memory";
}

}  // namespace
}  // namespace textscreen
