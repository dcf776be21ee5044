// giflib as the reference that the decoder's tests and benchmark compare with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/gif_encoder.h"

namespace tests {

struct PeerOptions {
  bool interlaced = false;
  bool localTable = false;
};

// The image as giflib writes it (GIF89a, one image). Empty on failure.
std::vector<uint8_t> EncodeWithGiflib(const formats::GifImage& image, const PeerOptions& options = {});

struct PeerDecoded {
  std::string error;        // empty on success
  formats::GifImage image;  // pixels in screen order (giflib undoes the interlace)
  bool interlaced = false;
  int colourCount = 0;  // entries of the table the first image uses
};

// The first image of `gif` as giflib decodes it.
PeerDecoded DecodeWithGiflib(const std::vector<uint8_t>& gif);

// giflib's quickest way: the rows of the first image straight into `pixels`, which
// must hold width x height bytes. False on a giflib error.
bool DecodeRowsWithGiflib(const std::vector<uint8_t>& gif, std::vector<uint8_t>& pixels);

}  // namespace tests
