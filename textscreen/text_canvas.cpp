// The text canvas: cell storage, cursor movement and the deferred wrap.
#include "textscreen/text_canvas.h"

#include <algorithm>
#include <cstring>

namespace textscreen {

void TextCanvas::Init(int32_t newWidth, int32_t rows) {
  cells.clear();
  lastUsedRow = 0;
  Resize(newWidth, rows + 50);
}

void TextCanvas::Done() { std::vector<uint8_t>().swap(cells); }

void TextCanvas::Resize(int32_t newWidth, int32_t newHeight) {
  // A canvas without cells in one direction has none in the other, so that the
  // wrap arithmetic never divides by a zero width.
  if (newWidth <= 0 || newHeight <= 0) newWidth = newHeight = 0;
  width = newWidth;
  height = newHeight;
  std::vector<uint8_t>(size_t(width) * size_t(height) * 2).swap(cells);
  Clear();
}

void TextCanvas::Clear() {
  std::fill(cells.begin(), cells.end(), uint8_t(0));
  SetForeground(7);
  SetBackground(0);
  MoveTo(0, 0);
  scrollY = 0;
  scrollX = 0;
}

void TextCanvas::PutChar(uint8_t c) {
  if (c == 13) {
    cursorX = 0;
    return;
  }
  if (c == 10) {
    ++cursorY;
    return;
  }
  if (cursorY < 0 || cursorY >= height) return;
  // The wrap waits for the next glyph, so a full row followed by a line end
  // does not leave an empty row behind it.
  if (cursorX >= width) {
    cursorY += cursorX / width;
    cursorX %= width;
    if (cursorY >= height) return;
  }
  uint8_t* cell = Cell(cursorX, cursorY);
  cell[0] = c;
  cell[1] = attribute;
  ++cursorX;
  if (lastUsedRow < cursorY) lastUsedRow = cursorY;
}

void TextCanvas::WriteString(std::string_view text) {
  for (char c : text) PutChar(uint8_t(c));
}

void TextCanvas::WriteLine(std::string_view text) {
  WriteString(text);
  PutChar(13);
  PutChar(10);
}

// A rejected MoveTo leaves the spaces of that row wherever the cursor stood;
// the fill goes through PutChar like any other output and may wrap.
void TextCanvas::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t foreground, uint8_t background) {
  SetForeground(foreground);
  SetBackground(background);
  // Inside the canvas nothing wraps or is dropped: the cells are written straight,
  // a whole art canvas being cleared this way.
  if (x1 >= 0 && x1 <= x2 && x2 < width && y1 >= 0 && y1 <= y2 && y2 < height) {
    uint8_t* const first = Cell(x1, y1);
    const size_t bytes = size_t(x2 - x1 + 1) * 2;
    for (size_t i = 0; i < bytes; i += 2) {
      first[i] = ' ';
      first[i + 1] = attribute;
    }
    for (int32_t y = y1 + 1; y <= y2; ++y) std::memcpy(Cell(x1, y), first, bytes);
    cursorX = x2 + 1;
    cursorY = y2;
    lastUsedRow = std::max(lastUsedRow, y2);
    return;
  }
  for (int64_t y = y1; y <= y2; ++y) {
    MoveTo(x1, int32_t(y));
    for (int64_t n = int64_t(x2) - x1 + 1; n > 0; --n) PutChar(' ');
  }
}

void TextCanvas::SetForeground(uint8_t colour) { attribute = uint8_t((attribute & 0xF0) | (colour & 0x0F)); }

void TextCanvas::SetBackground(uint8_t colour) { attribute = uint8_t(((colour & 0x0F) << 4) | (attribute & 0x0F)); }

void TextCanvas::MoveTo(int32_t x, int32_t y) {
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  cursorX = x;
  cursorY = y;
}

// The row is not bounded: output at a row off the canvas is dropped by PutChar.
void TextCanvas::Advance(int32_t n) {
  if (width <= 0) return;
  int64_t x = int64_t(cursorX) + n;
  int64_t y = cursorY;
  if (x >= width) {
    y += x / width;
    x %= width;
  } else if (x < 0) {
    const int64_t rows = (-x + width - 1) / width;
    y -= rows;
    x += rows * width;
  }
  cursorX = int32_t(x);
  cursorY = int32_t(y);
}

}  // namespace textscreen
