// Picture files made by the tests: PNG through libpng's simplified writer, JPEG
// through libjpeg, from plain red, green, blue pixels.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace tests {

struct RgbPixels {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;  // red, green, blue per pixel, rows from the top
  void Set(uint32_t x, uint32_t y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    p[0] = r, p[1] = g, p[2] = b;
  }
};

inline RgbPixels FilledRgb(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
  RgbPixels pixels{width, height, {}};
  for (size_t i = 0; i < size_t(width) * height; ++i) pixels.rgb.insert(pixels.rgb.end(), {r, g, b});
  return pixels;
}

// `format` PNG_FORMAT_RGB or PNG_FORMAT_RGBA (then `rgb` holds four bytes a pixel).
inline std::vector<uint8_t> EncodePng(const RgbPixels& pixels, uint32_t format = PNG_FORMAT_RGB) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = pixels.width;
  image.height = pixels.height;
  image.format = format;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.rgb.data(), 0, nullptr);
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.rgb.data(), 0, nullptr)) return {};
  bytes.resize(size);
  return bytes;
}

// At quality 100 without chroma subsampling, so that flat 8 x 8 blocks come back
// within a step or two of their colours.
inline std::vector<uint8_t> EncodeJpeg(const RgbPixels& pixels, bool progressive = false) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = pixels.width;
  info.image_height = pixels.height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&pixels.rgb[size_t(info.next_scanline) * pixels.width * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

}  // namespace tests
