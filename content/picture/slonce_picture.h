// The intro picture of the demo pack: a sunset over the sea between hills, with the
// title above it, in 256 colours of our own choosing.
#pragma once

#include "formats/gif_encoder.h"

namespace content {

// The 640 x 480 picture, deterministic: the same pixels and colours every time.
formats::GifImage MakeSlonce();

}  // namespace content
