// JPEG files through libjpeg: baseline and progressive, greyscale or colour, as
// 8-bit red, green, blue. CMYK and YCCK files are not read; EXIF orientation is
// not applied. A file cut short or with damaged data shows what could be decoded
// (libjpeg fills the rest) with a note.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "picture/picture_image.h"

namespace picture {

// A progressive file may have at most this many scans: each scan is another pass
// over the whole picture.
constexpr int kMaxJpegScans = 500;

// False with `note` when nothing could be decoded; true with `note` when the
// file was damaged and only part of it is the picture.
bool ReadJpeg(const uint8_t* data, size_t size, RgbImage& out, std::string& note);

}  // namespace picture
