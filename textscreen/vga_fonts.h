// The VGA's own glyphs at a given cell height, for pieces that name a height
// but bring no font.
#pragma once

#include "textscreen/art_image.h"

namespace textscreen {

// 256 glyphs of `height` rows (1 to 32): the BIOS table of that height where
// there is one (8, 14, 16), else the 8 x 16 glyphs with their rows sampled.
ArtFont StandardFont(int height);

}  // namespace textscreen
