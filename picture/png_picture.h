// PNG files through libpng's simplified reader: every colour type and bit depth
// as 8-bit red, green, blue, interlaced or not, transparent pixels composed over
// black. Ancillary chunks (text, time, gamma beyond what libpng applies) are not
// read; of an animated PNG only the default image shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "picture/picture_image.h"

namespace picture {

// False with `note` when the file cannot be read or its size is not shown.
bool ReadPng(const uint8_t* data, size_t size, RgbImage& out, std::string& note);

}  // namespace picture
