// Pictures fitted to the 640 x 480 screen with their aspect kept: a larger one
// shrunk until it fits, a smaller one enlarged by the largest whole factor that
// fits (a 320 x 200 picture fills 640 x 400, each pixel a 2 x 2 block).
#pragma once

#include <cstdint>

#include "picture/picture_image.h"

namespace picture {

struct Size {
  uint32_t width, height;
  bool operator==(const Size&) const = default;
};

// The size a width x height picture (each at least 1) is shown at, fitted.
Size FittedSize(uint32_t width, uint32_t height);

// Colour indices cannot be averaged: a shrunk image takes, for each of its pixels,
// the pixel at the centre of the area it stands for; an enlarged one repeats each.
IndexedImage ResizeIndexed(const IndexedImage& image, Size size);

// A true-colour image shrunk to `size` (no larger than the image): each pixel the
// mean of the area of the image it stands for.
RgbImage ShrinkRgb(const RgbImage& image, Size size);

}  // namespace picture
