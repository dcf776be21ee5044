// Writing GIF files: the intro picture's generator, the decoder's tests and the
// decoding benchmark make their pictures with it. The program itself never encodes.
#pragma once

#include <cstdint>
#include <vector>

namespace formats {

struct GifImage {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> pixels;   // width x height colour indices, row by row
  std::vector<uint8_t> colours;  // red, green, blue (0-255) per entry, 2 to 256 entries
};

struct GifEncodeOptions {
  bool interlaced = false;
  bool localTable = false;      // the colours after the image descriptor instead of the header
  bool deferredClear = false;   // a full code table is kept instead of cleared
  uint8_t minimumCodeSize = 0;  // 0: the smallest that holds the colour table (at least 2)
};

// A GIF89a file of one image. The colour table is padded with black to a power of two.
std::vector<uint8_t> EncodeGif(const GifImage& image, const GifEncodeOptions& options = {});

}  // namespace formats
