// The exit effect: four copies of the screen sliding apart towards the corners.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/machine/pc.h"
#include "textscreen/text_canvas.h"

namespace textscreen {

namespace {

constexpr int64_t kColumns = platform::kTextColumns;
constexpr int64_t kRows = platform::kTextRows;
constexpr size_t kFrameBytes = platform::kTextMemorySize;
constexpr float kColumnsPerUnit = 50.0f;
constexpr float kRowsPerUnit = 25.0f;

// The product of two floats is exact in a double; nearbyint rounds it to the
// nearest integer with halves to even (0.5 x 25 = 12.5 gives 12), as the
// coprocessor did. The drawing range keeps the result far inside 32 bits.
int32_t RoundProduct(float t, float perUnit) { return int32_t(std::nearbyint(double(t) * double(perUnit))); }

}  // namespace

// Calls outside a begin/end pair find frameBuffer empty and do nothing, so a
// stray draw or end never writes through or frees a buffer it does not have.
void TextCanvas::SplitApart(float t) {
  if (t < 0.0f) {
    frameBuffer.assign(kFrameBytes, 0);
    return;
  }
  if (t > 1000.0f) {
    std::vector<uint8_t>().swap(frameBuffer);
    return;
  }
  if (frameBuffer.size() != kFrameBytes || !(t <= 1000.0f)) return;  // no begin, or t is NaN

  std::fill(frameBuffer.begin(), frameBuffer.end(), uint8_t(0));
  // The negative offsets round the negated distance, not the negated rounding.
  const int32_t a = RoundProduct(t, kColumnsPerUnit), b = RoundProduct(t, kRowsPerUnit);
  const int32_t minusA = RoundProduct(-t, kColumnsPerUnit), minusB = RoundProduct(-t, kRowsPerUnit);
  CopyShifted(a, b, 0, 0, 79, 24);
  CopyShifted(minusA, b, 0, 0, 79, 24);
  CopyShifted(a, minusB, 0, 0, 79, 24);
  CopyShifted(minusA, minusB, 0, 0, 79, 24);
  std::memcpy(platform::Pc().vga.textMemory.data(), frameBuffer.data(), kFrameBytes);
}

// The source is read as rows of 80 cells whatever the canvas's width; only the
// bytes that the cell array really holds are copied.
void TextCanvas::CopyShifted(int32_t dx, int32_t dy, int32_t sx0In, int32_t sy0In, int32_t sx1, int32_t sy1) {
  if (frameBuffer.size() != kFrameBytes) return;
  int64_t sx0 = sx0In, sy0 = sy0In;
  int64_t x0 = dx, y0 = dy;
  int64_t x1 = int64_t(dx) + sx1 - sx0, y1 = int64_t(dy) + sy1 - sy0;
  if (x0 > kColumns - 1 || y0 > kRows - 1 || x1 < 0 || y1 < 0) return;
  if (x0 < 0) sx0 -= x0, x0 = 0;
  if (y0 < 0) sy0 -= y0, y0 = 0;
  x1 = std::min(x1, kColumns - 1);
  y1 = std::min(y1, kRows - 1);
  if (y0 > y1 || x0 > x1) return;

  const int64_t available = int64_t(cells.size());
  for (int64_t r = y0; r <= y1; ++r, ++sy0) {
    int64_t from = sy0 * kColumns * 2 + sx0 * 2;
    int64_t to = r * kColumns * 2 + x0 * 2;
    int64_t bytes = (x1 - x0 + 1) * 2;
    if (from < 0) {
      to -= from;
      bytes += from;
      from = 0;
    }
    bytes = std::min(bytes, available - from);
    if (bytes > 0) std::memcpy(&frameBuffer[size_t(to)], &cells[size_t(from)], size_t(bytes));
  }
}

}  // namespace textscreen
