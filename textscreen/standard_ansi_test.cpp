// The interpreter for the scene's ANSI art: one case per convention, with the
// cells it must give; the end of the content at a SAUCE record.
#include "textscreen/standard_ansi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textscreen/sauce.h"

namespace textscreen {
namespace {

// An expected cell, with x and y counted from 0, so that ESC[3;5H is x 4, y 2. The attribute has
// the foreground in its low four bits, the background in bits 4 to 6 and blink in bit 7.
struct Cell {
  int x, y;
  char character;
  uint8_t attribute;
};

struct StandardCase {
  std::string name;
  std::string data;  // "\x1b" is ESC
  // A cell listed as 0 with attribute 0x00 must never have been touched, whereas an erased one
  // holds a space in the colours current at the erase.
  std::vector<Cell> cells;
  int lastUsedRow = -1;  // checked unless -1
};

// The rows of art drawn from (0, 0) on a canvas of 80 x 60; an empty cell reads ".".
TextCanvas Render(const std::string& data, StandardAnsiResult* result = nullptr) {
  TextCanvas canvas;
  // The cases that run into the bottom edge expect row 59 to be the last, so they depend on the
  // height that this call gives.
  canvas.Init(80, 10);
  const StandardAnsiResult r =
      RenderStandardAnsi(reinterpret_cast<const uint8_t*>(data.data()), int32_t(data.size()), canvas, 0, 0);
  // The whole result is replaced, so a caller may reuse one variable without flags carried over
  // from an earlier render.
  if (result) *result = r;
  return canvas;
}

// Appends the fields in their order in the record, so each offset follows from the widths before
// it: 7 + 35 + 20 + 20 + 8 + 4 puts the "character" byte at 94, the comment count at 104 and the
// flags at 105, and the total is 128. Tests below patch bytes at such offsets, counted back from
// the end of the file, so a changed width breaks them.
std::string SauceBlock(const std::string& title, uint8_t fileType, uint8_t flags, int comments = 0) {
  std::string record = "SAUCE00";
  auto field = [&record](const std::string& text, size_t width) {
    // Cuts long text and pads short text with spaces to exactly `width` bytes: "Artist" in 20 gets
    // 14 spaces.
    record += text.substr(0, width) + std::string(width - std::min(width, text.size()), ' ');
  };
  field(title, 35);
  field("Artist", 20);
  field("Group", 20);
  field("19960501", 8);
  record += std::string(4, '\0');                // file size
  record += char(1);                             // character
  record += char(fileType);                      // 0 ASCII, 1 ANSI
  // Little-endian 16-bit values, 0x50 = 80 and 0x19 = 25; the explicit length keeps the string
  // from ending at the first NUL.
  record += std::string("\x50\x00\x19\x00", 4);  // 80 columns, 25 rows
  record += std::string(4, '\0');                // TInfo3, TInfo4
  record += char(comments);
  record += char(flags);
  record += std::string("IBM VGA") + std::string(15, '\0');
  std::string block;
  if (comments > 0) {
    block = "COMNT";
    // 13 characters, one digit and 50 spaces make the 64 bytes of a comment line; an index of 10
    // or more would make it too long.
    for (int i = 0; i < comments; ++i) block += "comment line " + std::to_string(i) + std::string(50, ' ');
  }
  return block + record;
}

TEST(RenderStandardAnsi, ConventionTable) {
  // Leaves the cursor in column 79, so the next glyph fills the row and wraps at once.
  const std::string row79(79, '-');
  // Attributes are in PC colour order, not in SGR order: 5;44;33 is blink 0x80, blue 1 in the high
  // half and brown 6 in the low one, so 0x96. Bold acts after reverse has swapped the colours:
  // 1;7;31;42 gives bright green on red, 0x4A. Some literals are split in two because a hex escape
  // would otherwise swallow a following letter or digit that is itself a hex digit.
  const std::vector<StandardCase> cases = {
      {"H is row first and 1-based", "\x1b[3;5HX", {{4, 2, 'X', 0x07}}},
      {"f is H", "\x1b[2;2fX", {{1, 1, 'X', 0x07}}},
      {"H homes", "ab\r\n\x1b[HX", {{0, 0, 'X', 0x07}, {1, 0, 'b', 0x07}}},
      {"0 and missing parameters mean 1",
       "\x1b[2;3H\x1b[0;0HX\x1b[;4HY\x1b[3HZ",
       {{0, 0, 'X', 0x07}, {3, 0, 'Y', 0x07}, {0, 2, 'Z', 0x07}}},
      {"H past the right edge stops at column 80", "\x1b[1;200HX", {{79, 0, 'X', 0x07}}},
      {"A B C D default to 1",
       "\x1b[5;5H\x1b[AX\x1b[BY\x1b[CZ\x1b[D\x1b[DW",
       {{4, 3, 'X', 0x07}, {5, 4, 'Y', 0x07}, {7, 4, 'Z', 0x07}, {7, 4, 'Z', 0x07}, {6, 4, 'W', 0x07}}},
      {"moves stop at the edges", "\x1b[99A\x1b[99DX\x1b[99CY", {{0, 0, 'X', 0x07}, {79, 0, 'Y', 0x07}}},
      {"C stays on its row", "\x1b[78C\x1b[5CX", {{79, 0, 'X', 0x07}}},
      {"a later save replaces an earlier one",
       "\x1b[2;2H\x1b[s\x1b[4;4H\x1b[s\x1b[9;9H\x1b[uX\x1b[1;9H\x1b[uY",
       {{3, 3, 'Y', 0x07}, {1, 1, 0, 0x00}, {8, 0, 0, 0x00}}},
      {"restore without a save stays", "ab\x1b[uc", {{2, 0, 'c', 0x07}}},
      {"the wrap is immediate", row79 + "XY", {{79, 0, 'X', 0x07}, {0, 1, 'Y', 0x07}}, 1},
      {"a full row then CR LF adds a row", row79 + "X\r\nY", {{0, 2, 'Y', 0x07}}},
      {"CR LF BS TAB",
       "abc\rX\n\bY\tZ\t\tW",
       {{0, 0, 'X', 0x07}, {0, 1, 'Y', 0x07}, {8, 1, 'Z', 0x07}, {24, 1, 'W', 0x07}}},
      {"a tab stops at the last column", "\x1b[1;77H\tX", {{79, 0, 'X', 0x07}}},
      {"bold bright foreground", "\x1b[1;31mX", {{0, 0, 'X', 0x0C}}},
      {"blink is attribute bit 7", "\x1b[5;44;33mX", {{0, 0, 'X', 0x96}}},
      {"reverse swaps the colours", "\x1b[7;31;42mX", {{0, 0, 'X', 0x42}}},
      {"reverse with bold", "\x1b[1;7;31;42mX", {{0, 0, 'X', 0x4A}}},
      {"conceal shows the background", "\x1b[8;1;33;44mX", {{0, 0, 'X', 0x11}}},
      {"39 and 49 give the default colours", "\x1b[32;45m\x1b[39;49mX", {{0, 0, 'X', 0x07}}},
      {"ESC[m resets", "\x1b[1;5;32;44m\x1b[mX", {{0, 0, 'X', 0x07}}},
      {"unknown SGR codes are ignored", "\x1b[32;4;38;2;99mX", {{0, 0, 'X', 0x02}}},
      {"K erases to the end of the row in the current colours",
       "abcdef\x1b[1;3H\x1b[44m\x1b[K",
       {{1, 0, 'b', 0x07}, {2, 0, ' ', 0x17}, {79, 0, ' ', 0x17}}},
      {"1K erases to the cursor", "abcdef\x1b[1;3H\x1b[1K", {{2, 0, ' ', 0x07}, {3, 0, 'd', 0x07}}},
      {"2K erases the row", "abcdef\x1b[1;3H\x1b[2K", {{5, 0, ' ', 0x07}}},
      {"J erases to the end", "ab\r\ncd\x1b[1;2H\x1b[J", {{0, 0, 'a', 0x07}, {1, 0, ' ', 0x07}, {0, 1, ' ', 0x07}}, 1},
      {"2J erases and homes", "ab\r\ncd\x1b[2JX", {{0, 0, 'X', 0x07}, {1, 0, ' ', 0x07}, {0, 1, ' ', 0x07}}},
      {"private modes are skipped", "\x1b[?7hA\x1b[?33lB", {{0, 0, 'A', 0x07}, {1, 0, 'B', 0x07}}},
      {"ANSI music up to 0Eh",
       "A\x1b[MFT120L8CDEFG\x0e"
       "B",
       {{0, 0, 'A', 0x07}, {1, 0, 'B', 0x07}}},
      {"a tune never closed ends at a line end", "A\x1b[MBCDE\r\nB", {{0, 1, 'B', 0x07}}},
      {"delete lines is not music", "A\x1b[2MB", {{1, 0, 'B', 0x07}}},
      {"VT editing functions are skipped", "A\x1b[5@\x1b[2P\x1b[3L\x1b[1;24r\x1b[6nB", {{1, 0, 'B', 0x07}}},
      {"two-byte escapes are skipped",
       "A\x1b"
       "7\x1b(BB\x1b"
       "8C",
       {{1, 0, 'B', 0x07}, {2, 0, 'C', 0x07}}},
      {"NUL, BEL and form feed are skipped", std::string("A\0\a\fB", 5), {{1, 0, 'B', 0x07}}},
      {"other control bytes are glyphs", "\x01\x10", {{0, 0, '\x01', 0x07}, {1, 0, '\x10', 0x07}}},
      {"the first 1Ah ends the content",
       "AB\x1a"
       "CD",
       {{2, 0, 0, 0x00}}},
      {"a broken sequence lets its byte act", "A\x1b[12\r\nB", {{0, 1, 'B', 0x07}}},
      {"huge parameters saturate", "\x1b[99999999999;3HX", {{2, 59, 'X', 0x07}}},
  };
  for (const StandardCase& c : cases) {
    const TextCanvas canvas = Render(c.data);
    for (const Cell& cell : c.cells) {
      // Cells are stored row by row, two bytes each, character first: x 7, y 4 is (4 * 80 + 7) * 2
      // = 654.
      const size_t at = (size_t(cell.y) * 80 + size_t(cell.x)) * 2;
      EXPECT_EQ(canvas.cells[at], uint8_t(cell.character)) << c.name << " at " << cell.x << "," << cell.y;
      EXPECT_EQ(canvas.cells[at + 1], cell.attribute) << c.name << " at " << cell.x << "," << cell.y;
    }
    if (c.lastUsedRow >= 0) {
      EXPECT_EQ(canvas.lastUsedRow, c.lastUsedRow) << c.name;
    }
  }
}

TEST(RenderStandardAnsi, BrightBackgroundsAskedByTheFile) {
  StandardAnsiResult result;
  Render("\x1b[?33hX", &result);
  EXPECT_TRUE(result.brightBackgrounds);
  // The later sequence wins, so a file can take its own request back.
  Render("\x1b[?33h\x1b[?33lX", &result);
  EXPECT_FALSE(result.brightBackgrounds);
  // Without the "?" this is an ordinary mode sequence, which must leave the flag alone.
  Render("\x1b[33hX", &result);
  EXPECT_FALSE(result.brightBackgrounds);
}

TEST(RenderStandardAnsi, SauceAndCommentsAreNeverDrawn) {
  // Both layouts matter: with 0 the record follows the mark directly, with 2 a COMNT block stands
  // between them.
  for (int comments : {0, 2}) {
    const std::string file = "AB\r\nC\x1a" + SauceBlock("Piece", 1, 0, comments);
    const TextCanvas canvas = Render(file);
    // "C" is on row 1; record bytes drawn as glyphs would wrap and push the last used row further
    // down.
    EXPECT_EQ(canvas.lastUsedRow, 1) << comments;
    EXPECT_EQ(canvas.cells[(80 + 1) * 2], 0) << comments;  // nothing after the "C"
    // The first 1Ah ends the content, also when a SAUCE record follows.
    const TextCanvas inner = Render(
        "A\x1a"
        "B\x1a" +
        SauceBlock("Piece", 1, 0, comments));
    EXPECT_EQ(inner.cells[0], 'A') << comments;
    // "B" would stand in column 1 if the content ran on to the second mark.
    EXPECT_EQ(inner.cells[2], 0) << comments;
  }
}

// Art without a terminal screen does not scroll: rows 60 to 69 are dropped, and the rows above
// stay where they were drawn.
TEST(RenderStandardAnsi, TallArtGoesDownToTheCanvasEnd) {
  std::string art;
  for (int i = 0; i < 70; ++i) art += "row " + std::to_string(i) + "\r\n";
  TextCanvas canvas = Render(art + "\x1b[99;1HX\x1b[99BY");
  EXPECT_EQ(canvas.lastUsedRow, 59);
  EXPECT_EQ(canvas.cells[59 * 160], 'X');  // H and B stop at the last row
  // X moved the cursor to column 1, and B changes only the row, so Y lands beside it.
  EXPECT_EQ(canvas.cells[59 * 160 + 2], 'Y');
  // Byte 8 of a row is column 4, the first digit of the number.
  EXPECT_EQ(canvas.cells[58 * 160 + 8], '5');  // "row 58"
}

// Art placed partly above the canvas: what falls above it is dropped, erases too.
TEST(RenderStandardAnsi, AnOriginAboveTheCanvasDropsWhatLiesAboveIt) {
  TextCanvas canvas;
  canvas.Init(80, 10);
  const std::string art = "above\r\nfirst\x1b[2J\x1b[44m\x1b[J\x1b[1K\x1b[2;1HX";
  // With originY -1, art row 0 lies above the canvas and art row 1 is canvas row 0. After 2J homes
  // the cursor, the blue J starts on the hidden row and still clears those below; 2;1H then puts X
  // in the canvas's first cell.
  RenderStandardAnsi(reinterpret_cast<const uint8_t*>(art.data()), int32_t(art.size()), canvas, 0, -1);
  EXPECT_EQ(canvas.cells[0], 'X');
  // Byte 3 is the attribute of column 1, beside the X, so only the erase can have coloured it.
  EXPECT_EQ(canvas.cells[3], 0x17) << "the erase in blue reached canvas row 0";
}

TEST(ReadSauce, Fields) {
  const std::string file = "art\x1a" + SauceBlock("A title", 1, 1, 1);
  textscreen::Sauce sauce;
  ASSERT_TRUE(ReadSauce(reinterpret_cast<const uint8_t*>(file.data()), int32_t(file.size()), sauce));
  EXPECT_EQ(sauce.title, "A title");
  EXPECT_EQ(sauce.author, "Artist");
  EXPECT_EQ(sauce.group, "Group");
  EXPECT_EQ(sauce.date, "19960501");
  EXPECT_EQ(sauce.width, 80);
  EXPECT_EQ(sauce.rows, 25);
  EXPECT_EQ(sauce.fontName, "IBM VGA");
  ASSERT_EQ(sauce.comments.size(), 1u);
  EXPECT_EQ(sauce.comments[0], "comment line 0");
  // Only "art" counts: the mark, the comment block and the record are all left out.
  EXPECT_EQ(sauce.contentSize, 3);
  EXPECT_TRUE(sauce.IceColours());
  EXPECT_TRUE(sauce.IsAnsi());
}

TEST(ReadSauce, DamagedRecords) {
  struct Damaged {
    std::string name, file;
    bool found;
    // Compared only when a record is found; the other cases expect the content to be the whole
    // file.
    int32_t contentSize;
  };
  std::string badId = "art" + SauceBlock("T", 1, 0);
  // Size - 128 is where the record starts, so this hits the second letter of its id.
  badId[badId.size() - 128 + 1] = 'X';
  std::string badComment = "art" + SauceBlock("T", 1, 0, 1);
  badComment[3] = 'X';  // "CXMNT": the record stands, the comments are content
  std::string tooManyLines = "x" + SauceBlock("T", 1, 0);
  // 200 comment lines would need 5 + 200 * 64 = 12805 bytes before the record, where only one
  // stands; the record must still be accepted, without comments.
  tooManyLines[tooManyLines.size() - 128 + 104] = char(200);
  const std::vector<Damaged> cases = {
      {"damaged id", badId, false, 3},
      {"short file", "SAUCE00", false, 7},
      {"damaged comment id", badComment, true, 3 + 5 + 64},
      {"more comment lines than the file holds", tooManyLines, true, 1},
  };
  for (const Damaged& c : cases) {
    textscreen::Sauce sauce;
    const auto* data = reinterpret_cast<const uint8_t*>(c.file.data());
    EXPECT_EQ(ReadSauce(data, int32_t(c.file.size()), sauce), c.found) << c.name;
    if (c.found) {
      EXPECT_TRUE(sauce.comments.empty()) << c.name;
      EXPECT_EQ(sauce.contentSize, c.contentSize) << c.name;
    } else {
      // Without a record the content runs to the first 1Ah (none here).
      EXPECT_EQ(ContentSize(data, int32_t(c.file.size())), int32_t(c.file.size())) << c.name;
    }
  }
}

// Text and ANSI end at their first 1Ah, whether a SAUCE record follows or not,
// and a COMNT block whose count of lines is off is still no part of the art.
TEST(ContentSize, TheFirstEndOfFileMarkEndsTheArt) {
  // Takes the file by value and overwrites only the count, so the comment block keeps its real
  // number of lines.
  auto withCount = [](std::string file, int lines) {
    file[file.size() - 128 + 104] = char(lines);
    return file;
  };
  // `comments` is the number of lines that ReadSauce must return, or -1 where it must find no
  // record.
  const struct {
    std::string name, file;
    int32_t content, comments;
  } cases[] = {
      {"no record", std::string("before\x1a") + "after", 6, -1},
      {"no record, no mark", "before", 6, -1},
      {"a mark before the record's", std::string("before\x1a") + "after\x1a" + SauceBlock("T", 1, 0), 6, 0},
      {"the record's own mark", "art\x1a" + SauceBlock("T", 1, 0, 2), 3, 2},
      {"one comment line counted as two", withCount("art\x1a" + SauceBlock("T", 1, 0, 1), 2), 3, 1},
      {"two counted as none", withCount("art\x1a" + SauceBlock("T", 1, 0, 2), 0), 3, 2},
      {"no mark, the count off", withCount("art" + SauceBlock("T", 1, 0, 1), 3), 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* data = reinterpret_cast<const uint8_t*>(c.file.data());
    // Checked with and without a record, since ContentSize must give the end of the art in both
    // situations.
    EXPECT_EQ(ContentSize(data, int32_t(c.file.size())), c.content);
    Sauce sauce;
    EXPECT_EQ(ReadSauce(data, int32_t(c.file.size()), sauce), c.comments >= 0);
    if (c.comments >= 0) {
      EXPECT_EQ(int32_t(sauce.comments.size()), c.comments);
    }
  }
}

}  // namespace
}  // namespace textscreen
