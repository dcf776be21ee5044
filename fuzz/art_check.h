// What every art reader must give, whatever the bytes: bounded sizes, cells
// and font that fill exactly their sizes, and a piece that can be drawn.
#pragma once

#include <cstdlib>

#include "textscreen/art_image.h"
#include "textscreen/art_raster.h"

inline void CheckArt(const textscreen::ArtImage& image) {
  if (image.width < 1 || image.width > textscreen::kMaxArtWidth || image.height < 0 ||
      image.height > textscreen::kMaxArtHeight || image.cells.size() != size_t(image.width) * size_t(image.height) * 2)
    std::abort();
  if (image.hasFont && (image.font.height < 1 || image.font.height > textscreen::kMaxFontHeight ||
                        (image.font.glyphs != 256 && image.font.glyphs != 512) ||
                        image.font.bits.size() != size_t(image.font.glyphs) * size_t(image.font.height)))
    std::abort();
  if (image.note.find('\n') != std::string::npos) std::abort();
  platform::Image picture;
  textscreen::RasterArt(image, image.height - 2, 2, picture);  // the last rows, where a reader ends
}
