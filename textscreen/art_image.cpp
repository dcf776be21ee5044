#include "textscreen/art_image.h"

namespace textscreen {

void ArtImage::Blank(int32_t columns, int32_t rows) {
  width = columns;
  height = rows;
  cells.assign(size_t(columns) * size_t(rows) * 2, 0);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
}

// The EGA levels: 00h, 2Ah, 15h added for bright; brown is 2Ah, 15h, 00h.
ArtPalette StandardPalette() {
  ArtPalette palette{};
  for (int i = 0; i < 16; ++i) {
    const uint8_t bright = i & 8 ? 0x15 : 0;
    palette[size_t(i)] = {uint8_t((i & 4 ? 0x2A : 0) + bright), uint8_t((i & 2 ? 0x2A : 0) + bright),
                          uint8_t((i & 1 ? 0x2A : 0) + bright)};
  }
  palette[6] = {0x2A, 0x15, 0x00};
  return palette;
}

}  // namespace textscreen
