// A piece drawn into pixels as the VGA's text mode shows it: 8- or 9-dot cells
// of the font's height, the piece's palette, bright backgrounds with iCE, and
// blinking characters in their visible phase.
#pragma once

#include "platform/machine/compose_frame.h"
#include "textscreen/art_image.h"

namespace textscreen {

// Rows `firstRow` to `firstRow + rows - 1` of the piece (fewer where it ends).
void RasterArt(const ArtImage& image, int32_t firstRow, int32_t rows, platform::Image& out);

}  // namespace textscreen
