// Draws ANSI art into the text canvas in a single pass over the file's bytes.
#pragma once

#include <cstdint>

#include "textscreen/text_canvas.h"

namespace textscreen {

// Interprets `size` bytes of `data` into `canvas` with the art's top-left corner
// at (originX, originY), and sets the canvas's lastUsedRow from originY on.
// Parameters get no defaults, cursor positions are 0-based and column first, a
// sequence ends at its first letter; nothing in the data is an error.
void RenderAnsi(const uint8_t* data, int32_t size, TextCanvas& canvas, int16_t originX, int16_t originY);

}  // namespace textscreen
