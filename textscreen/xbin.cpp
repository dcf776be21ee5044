// XBin: a header, then (as its flags say) a palette, a font and the cells,
// plain or compressed row by row in runs of four kinds.
#include <algorithm>
#include <cstring>

#include "platform/fonts/rom_font.h"
#include "textscreen/art_readers.h"
#include "textscreen/vga_fonts.h"

namespace textscreen {

namespace {

constexpr int32_t kHeaderSize = 11;
constexpr uint8_t kHasPalette = 0x01, kHasFont = 0x02, kCompressed = 0x04, kNonBlink = 0x08, k512 = 0x10;
constexpr int32_t kPaletteSize = 48;

// Reads the cells from `at`; returns false where the data ran out.
bool ReadPlain(const uint8_t* at, const uint8_t* end, int32_t fileWidth, ArtImage& image) {
  // Walks the file's own width, not the image's: cells right of a clamped image are still
  // consumed, so the next row starts at the right byte.
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < fileWidth; ++x, at += 2) {
      if (end - at < 2) return false;
      if (x < image.width) std::memcpy(image.Cell(x, y), at, 2);
    }
  return true;
}

// Count byte: bits 7-6 the kind, bits 5-0 the length - 1. A run stops at the
// row's end, as the format says runs never cross it.
bool ReadCompressed(const uint8_t* at, const uint8_t* end, int32_t fileWidth, ArtImage& image) {
  // Rows are decoded one after another with no row marker between them; a row ends once its runs
  // have covered fileWidth cells.
  for (int32_t y = 0; y < image.height; ++y) {
    int32_t x = 0;
    while (x < fileWidth) {
      if (at >= end) return false;
      const int kind = *at >> 6, count = (*at & 0x3F) + 1;
      ++at;
      // Bytes after the count byte: kind 0 has a pair per cell, kind 3 one pair for all, kinds 1
      // and 2 one shared byte plus one per cell. 0x42 is kind 1 with count 3, so 4 bytes follow: a
      // character and three attributes.
      const int32_t need = kind == 0 ? count * 2 : kind == 3 ? 2 : count + 1;
      // The whole run is checked before any of it is drawn, so the indexing below needs no checks
      // of its own.
      if (end - at < need) return false;
      for (int i = 0; i < count && x < fileWidth; ++i, ++x) {
        uint8_t cell[2];
        switch (kind) {
          case 0:
            cell[0] = at[i * 2], cell[1] = at[i * 2 + 1];
            break;
          case 1:
            cell[0] = at[0], cell[1] = at[1 + i];
            break;
          case 2:
            cell[0] = at[1 + i], cell[1] = at[0];
            break;
          default:
            cell[0] = at[0], cell[1] = at[1];
            break;
        }
        if (x < image.width) std::memcpy(image.Cell(x, y), cell, 2);
      }
      // Skips the run's full data even when the row ended before its count did, which keeps the
      // next count byte aligned.
      at += need;
    }
  }
  return true;
}

}  // namespace

ArtImage ReadXBin(const uint8_t* data, int32_t size) {
  ArtImage image;
  image.format = ArtFormat::XBin;
  if (size < kHeaderSize || std::memcmp(data, "XBIN\x1A", 5) != 0) {
    image.note = "no XBin header";
    image.Blank(80, 0);
    return image;
  }
  // Both sizes are little-endian 16-bit values: bytes 0x50 0x00 give 80.
  const int32_t fileWidth = data[5] | data[6] << 8, fileHeight = data[7] | data[8] << 8;
  const int fontHeight = data[9] == 0 ? 16 : std::min<int>(data[9], kMaxFontHeight);
  const uint8_t flags = data[10];
  if (data[9] > kMaxFontHeight) image.note = "font height " + std::to_string(data[9]) + " is more than 32";
  image.iceColours = flags & kNonBlink;
  // A width of 0 still gives one column; it stays blank, since the cell readers loop over
  // fileWidth.
  image.Blank(std::clamp(fileWidth, 1, kMaxArtWidth), std::min(fileHeight, kMaxArtHeight));
  // An earlier note about the font height is kept; only the cut-short notes below replace it.
  if ((fileWidth > kMaxArtWidth || fileHeight > kMaxArtHeight) && image.note.empty())
    image.note = std::to_string(fileWidth) + " x " + std::to_string(fileHeight) + " cells: only the first " +
                 std::to_string(image.width) + " x " + std::to_string(image.height) + " are shown";
  const uint8_t* at = data + kHeaderSize;
  const uint8_t* const end = data + size;
  if (flags & kHasPalette) {
    if (end - at < kPaletteSize) {
      image.note = "the palette is cut short";
      return image;
    }
    image.hasPalette = true;
    // Palette levels are VGA DAC values of six bits, so the top two bits are dropped.
    for (int i = 0; i < 16; ++i)
      for (int c = 0; c < 3; ++c) image.palette[size_t(i)][size_t(c)] = at[i * 3 + c] & 0x3F;
    at += kPaletteSize;
  }
  image.font.height = fontHeight;
  image.font.glyphs = flags & k512 ? 512 : 256;
  if (flags & kHasFont) {
    // For example, 512 glyphs of 16 rows take 8192 bytes, one byte per glyph row.
    const int32_t fontBytes = image.font.glyphs * fontHeight;
    if (end - at < fontBytes) {
      image.note = "the font is cut short";
      return image;
    }
    image.font.bits.assign(at, at + fontBytes);
    at += fontBytes;
  } else {
    // No font of its own: the VGA's of that height, for both halves.
    const ArtFont standard = StandardFont(fontHeight);
    image.font.bits = standard.bits;
    // Repeats the 256 glyphs so that bits holds glyphs x height bytes here too.
    if (image.font.glyphs == 512)
      image.font.bits.insert(image.font.bits.end(), standard.bits.begin(), standard.bits.end());
  }
  image.hasFont = true;
  const bool complete =
      flags & kCompressed ? ReadCompressed(at, end, fileWidth, image) : ReadPlain(at, end, fileWidth, image);
  if (!complete && image.note.empty()) image.note = "the cells end early: the rest is blank";
  return image;
}

}  // namespace textscreen
