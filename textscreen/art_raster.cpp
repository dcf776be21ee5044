/*
 * Turns rows of character cells into RGBA pixels. It first settles the cell size, font and
 * palette, falling back to the ROM font and standard colours where the image has none, and then
 * looks up glyph and colours cell by cell. The output image is resized and overwritten on every
 * call.
 */
#include "textscreen/art_raster.h"

#include <algorithm>
#include <cstring>

#include "platform/fonts/rom_font.h"

namespace textscreen {

void RasterArt(const ArtImage& image, int32_t firstRow, int32_t rows, platform::Image& out) {
  const int cellWidth = image.nineDots ? 9 : 8;
  const int height = image.hasFont ? image.font.height : 16;
  const uint8_t* font = image.hasFont ? image.font.bits.data() : platform::fonts::kRomFont.data();
  const bool twoSets = image.hasFont && image.font.glyphs == 512;
  const ArtPalette palette = image.hasPalette ? image.palette : StandardPalette();
  // The first row is clamped before the count, which depends on it: of 10 rows, asking for 5 from
  // row 8 gives 2.
  firstRow = std::clamp(firstRow, 0, image.height);
  rows = std::clamp(rows, 0, image.height - firstRow);
  out.width = image.width * cellWidth;
  out.height = rows * height;
  out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0xFF);
  // Spreads 6 bits over 8 by repeating the top two: 63 becomes 255 and 2Ah becomes AAh.
  auto widen = [](uint8_t v) { return uint8_t(v << 2 | v >> 4); };
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      const uint8_t* cell = image.Cell(x, firstRow + y);
      const uint8_t attribute = cell[1];
      const int glyph = cell[0] + (twoSets && (attribute & 8) ? 256 : 0);
      const int front = twoSets ? attribute & 7 : attribute & 15;
      const int back = image.iceColours ? attribute >> 4 : attribute >> 4 & 7;
      const bool repeat = image.nineDots && cell[0] >= 0xC0 && cell[0] <= 0xDF;
      for (int line = 0; line < height; ++line) {
        const uint8_t bits = font[size_t(glyph * height + line)];
        uint8_t* p = &out.rgba[((size_t(y) * size_t(height) + size_t(line)) * size_t(out.width) +
                                size_t(x) * size_t(cellWidth)) *
                               4];
        for (int dot = 0; dot < cellWidth; ++dot, p += 4) {
          // The 9th dot copies the 8th only for the codes in `repeat`, which lets horizontal lines
          // join; elsewhere it is background.
          const bool on = dot < 8 ? (bits >> (7 - dot)) & 1 : repeat && (bits & 1);
          const Rgb6& colour = palette[size_t(on ? front : back)];
          p[0] = widen(colour[0]);
          p[1] = widen(colour[1]);
          p[2] = widen(colour[2]);
        }
      }
    }
}

}  // namespace textscreen
