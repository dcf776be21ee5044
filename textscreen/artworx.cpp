// ArtWorx: a version byte, the EGA's 64-entry palette, an 8 x 16 font, then
// rows of 80 cells.
#include <algorithm>

#include "textscreen/art_readers.h"

namespace textscreen {

namespace {

constexpr int32_t kPaletteOffset = 1, kFontOffset = 1 + 64 * 3, kCellsOffset = kFontOffset + 256 * 16;
constexpr int32_t kColumns = 80;
// The palette entries that text colours 0 to 15 show, as the EGA's palette registers pick them.
constexpr int kSlots[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

// Its art is drawn for bright backgrounds: the blink bits are iCE colours.
ArtImage ReadArtWorx(const uint8_t* data, int32_t size) {
  if (size < kCellsOffset) {
    ArtImage image;
    image.format = ArtFormat::ArtWorx;
    image.Blank(kColumns, 0);
    image.note = "shorter than its palette and font";
    return image;
  }
  ArtImage image = ReadBinaryText(data + kCellsOffset, size - kCellsOffset, kColumns);
  image.format = ArtFormat::ArtWorx;
  image.iceColours = true;
  image.hasPalette = true;
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) image.palette[size_t(i)][size_t(c)] = data[kPaletteOffset + kSlots[i] * 3 + c] & 0x3F;
  image.hasFont = true;
  image.font.bits.assign(data + kFontOffset, data + kCellsOffset);
  return image;
}

}  // namespace textscreen
