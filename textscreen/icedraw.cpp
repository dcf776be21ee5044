// iCE Draw: a header with the window's corners, cells with runs, then the
// font and the palette in the file's last 4144 bytes.
#include <algorithm>
#include <cstring>

#include "textscreen/art_readers.h"

namespace textscreen {

namespace {

constexpr int32_t kHeaderSize = 12, kFontSize = 256 * 16, kPaletteSize = 48;
constexpr int32_t kTailSize = kFontSize + kPaletteSize;

bool BlankRow(const ArtImage& image, int32_t y) {
  for (int32_t x = 0; x < image.width; ++x) {
    const uint8_t* cell = image.Cell(x, y);
    if ((cell[0] != 0 && cell[0] != ' ' && cell[0] != 0xFF) || (cell[1] & 0xF0) != 0) return false;
  }
  return true;
}

}  // namespace

// The height comes from the cells (headers are known to understate it), less
// the blank rows the last run pads it with; the colours are always iCE.
ArtImage ReadIceDraw(const uint8_t* data, int32_t size) {
  ArtImage image;
  image.format = ArtFormat::IceDraw;
  image.iceColours = true;
  if (size < kHeaderSize || data[0] != 0x04) {
    image.Blank(80, 0);
    image.note = "no iCE Draw header";
    return image;
  }
  const int32_t x1 = data[4] | data[5] << 8, x2 = data[8] | data[9] << 8;
  const int32_t width = std::clamp(x2 - x1 + 1, 1, kMaxArtWidth);
  const bool hasTail = size - kHeaderSize >= kTailSize;
  const int32_t bodyEnd = hasTail ? size - kTailSize : size;
  if (!hasTail) image.note = "no font and palette at its end";

  const int64_t capacity = int64_t(width) * kMaxArtHeight;
  std::vector<uint8_t> cells;
  bool cut = false;
  auto put = [&](uint8_t c, uint8_t a, int64_t count) {
    const int64_t room = capacity - int64_t(cells.size() / 2);
    if (count > room) cut = true;
    for (int64_t i = 0; i < std::min(count, room); ++i) {
      cells.push_back(c);
      cells.push_back(a);
    }
  };
  for (int32_t at = kHeaderSize; at + 2 <= bodyEnd && !cut;) {
    if (data[at] == 0x01 && data[at + 1] == 0x00) {
      if (at + 6 > bodyEnd) {
        image.note = "a run is cut short";
        break;
      }
      put(data[at + 4], data[at + 5], data[at + 2] | data[at + 3] << 8);
      at += 6;
    } else {
      put(data[at], data[at + 1], 1);
      at += 2;
    }
  }
  if (cut) image.note = "taller than " + std::to_string(kMaxArtHeight) + " rows: the rest is not shown";

  const int32_t rows = int32_t((cells.size() / 2 + size_t(width) - 1) / size_t(width));
  image.Blank(width, rows);
  if (!cells.empty()) std::memcpy(image.cells.data(), cells.data(), cells.size());
  while (image.height > 0 && BlankRow(image, image.height - 1)) --image.height;
  image.cells.resize(size_t(image.width) * size_t(image.height) * 2);

  if (hasTail) {
    image.hasFont = true;
    image.font.bits.assign(data + bodyEnd, data + bodyEnd + kFontSize);
    image.hasPalette = true;
    for (int i = 0; i < 16; ++i)
      for (int c = 0; c < 3; ++c) image.palette[size_t(i)][size_t(c)] = data[bodyEnd + kFontSize + i * 3 + c] & 0x3F;
  }
  return image;
}

}  // namespace textscreen
