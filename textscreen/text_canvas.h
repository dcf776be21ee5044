// The virtual text screen every renderer draws into: character/attribute cells,
// a cursor with a deferred wrap, the current attribute and the scroll offsets.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace textscreen {

// A plain record with methods. No operation reports an error: positions off the
// canvas are ignored (moves) or dropped (glyphs).
class TextCanvas {
 public:
  // width x (rows + 50) cells, cleared; lastUsedRow starts at 0.
  void Init(int32_t width, int32_t rows);
  // Releases the cells (not frameBuffer, which belongs to SplitApart).
  void Done();
  // New cell array of width x height, then Clear.
  void Resize(int32_t width, int32_t height);
  // All cells 0, light grey on black, cursor (0, 0), scroll offsets 0; lastUsedRow is kept.
  void Clear();
  // 13: column 0; 10: next row, same column; any other byte is a glyph at the cursor.
  void PutChar(uint8_t c);
  void WriteString(std::string_view text);
  // WriteString, then carriage return and line feed.
  void WriteLine(std::string_view text);
  // Sets the colours, then writes spaces row by row through MoveTo and PutChar.
  void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t foreground, uint8_t background);
  void SetForeground(uint8_t colour);
  void SetBackground(uint8_t colour);
  // Moves only when (x, y) is a cell of the canvas; otherwise nothing changes.
  void MoveTo(int32_t x, int32_t y);
  // n cells forward (or back), running on into the following (preceding) rows.
  void Advance(int32_t n);
  int32_t GetX() const { return cursorX; }
  int32_t GetY() const { return cursorY; }

  // Copies the rectangle (corners in any order, inclusive) to the text screen,
  // displaced by the scroll offsets and clipped to the canvas and the screen.
  void ShowRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  // The exit effect: t < 0 begins it, t > 1000 ends it, anything between draws
  // one frame of four copies of rows 0-24 sliding apart by t x (50, 25) cells.
  void SplitApart(float t);
  // Copies source cells (sx0, sy0)-(sx1, sy1) of 80-cell rows into frameBuffer
  // with (sx0, sy0) landing on (dx, dy), clipped to 80 x 25.
  void CopyShifted(int32_t dx, int32_t dy, int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1);

  std::vector<uint8_t> cells;  // width * height * 2 bytes (character, attribute); empty = null
  uint8_t* Cell(int32_t x, int32_t y) { return &cells[(size_t(y) * size_t(width) + size_t(x)) * 2]; }
  const uint8_t* Cell(int32_t x, int32_t y) const { return &cells[(size_t(y) * size_t(width) + size_t(x)) * 2]; }
  int32_t scrollY = 0, scrollX = 0, width = 0, height = 0, lastUsedRow = 0, cursorX = 0, cursorY = 0;
  uint8_t attribute = 0x07;
  std::vector<uint8_t> frameBuffer;  // 4000 bytes between SplitApart begin and end; empty otherwise
};

}  // namespace textscreen
