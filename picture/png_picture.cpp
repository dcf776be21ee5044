// Reading a PNG from memory.
#include "picture/png_picture.h"

#include <png.h>

namespace picture {

// Reads in libpng's two steps, header then pixels, so that the size is checked before any pixel
// memory is allocated for it.
bool ReadPng(const uint8_t* data, size_t size, RgbImage& out, std::string& note) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    note = std::string("damaged PNG: ") + image.message;
    return false;
  }
  if (!PictureSizeFits(image.width, image.height, note)) {
    // The finish step, which would free libpng's state, is not reached on this path.
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  out.width = image.width;
  out.height = image.height;
  out.rgb.assign(size_t(image.width) * image.height * 3, 0);
  const png_color black{0, 0, 0};
  // A row stride of 0 means rows packed without padding.
  if (!png_image_finish_read(&image, &black, out.rgb.data(), 0, nullptr)) {  // frees what it took
    note = std::string("damaged PNG: ") + image.message;
    out = {};
    return false;
  }
  return true;
}

}  // namespace picture
