// A picture file of a pack made ready for the picture screen: a GIF through the
// program's own decoder with its palette as it is, a PNG or JPEG through libpng or
// libjpeg and quantised to 256 colours; and a copy fitted to the screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/picture_image.h"

namespace picture {

// The kind is told by the file's first bytes, whatever its name. False when
// there is nothing to show: `out` then holds no image, only the note and the
// 16 text colours to write it in.
bool ReadPicture(const uint8_t* data, size_t size, Picture& out);

}  // namespace picture
