// Presentation of the canvas: one rectangle copied to the 80 x 25 text screen.
#include <cstring>
#include <utility>

#include "platform/machine/pc.h"
#include "textscreen/text_canvas.h"

namespace textscreen {

namespace {
constexpr int64_t kLastColumn = platform::kTextColumns - 1;
}  // namespace

// The net effect is the intersection of the rectangle, the canvas and the part
// of the canvas that the scroll offsets put on the screen. The arithmetic is
// done wide so that no corner, however far out, can overflow.
void TextCanvas::ShowRect(int32_t x1In, int32_t y1In, int32_t x2In, int32_t y2In) {
  const int64_t kLastRow = platform::Pc().vga.TextRows() - 1;  // 24, or 49 with 8-line characters
  int64_t x1 = x1In, y1 = y1In, x2 = x2In, y2 = y2In;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 >= width || y1 >= height || x2 < 0 || y2 < 0 || x2 + scrollX < 0 || y2 + scrollY < 0 ||
      x1 + scrollX > kLastColumn || y1 + scrollY > kLastRow)
    return;

  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 >= width) x2 = width - 1;
  if (y2 >= height) y2 = height - 1;

  if (x1 + scrollX < 0) x1 = -int64_t(scrollX);
  if (y1 + scrollY < 0) y1 = -int64_t(scrollY);
  if (x2 + scrollX > kLastColumn) x2 = kLastColumn - scrollX;
  if (y2 + scrollY > kLastRow) y2 = kLastRow - scrollY;
  if (x1 > x2 || y1 > y2) return;

  platform::Vga& vga = platform::Pc().vga;
  const size_t bytes = size_t(x2 - x1 + 1) * 2;
  for (int64_t y = y1; y <= y2; ++y)
    std::memcpy(vga.Cell(int(x1 + scrollX), int(y + scrollY)), Cell(int32_t(x1), int32_t(y)), bytes);
}

}  // namespace textscreen
