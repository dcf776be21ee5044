/*
 * Supplies a complete 256-glyph font for a requested height, copying a ROM table or resampling the
 * 16-row one.
 */
#include "textscreen/vga_fonts.h"

#include <algorithm>

#include "platform/fonts/rom_font.h"
#include "platform/fonts/vga_rom_fonts.h"

namespace textscreen {

ArtFont StandardFont(int height) {
  ArtFont font;
  font.height = std::clamp(height, 1, kMaxFontHeight);
  if (font.height == 8) {
    font.bits.assign(platform::fonts::kRomFont8x8.begin(), platform::fonts::kRomFont8x8.end());
  } else if (font.height == 14) {
    font.bits.assign(platform::fonts::kRomFont8x14.begin(), platform::fonts::kRomFont8x14.end());
  } else {
    font.bits.resize(size_t(256 * font.height));
    // Integer division picks the source row: at height 10, row 9 reads row 14; at 32 each row
    // appears twice.
    for (int glyph = 0; glyph < 256; ++glyph)
      for (int row = 0; row < font.height; ++row)
        font.bits[size_t(glyph * font.height + row)] =
            platform::fonts::kRomFont[size_t(glyph * 16 + row * 16 / font.height)];
  }
  return font;
}

}  // namespace textscreen
