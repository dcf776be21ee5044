// Pictures of a folder or ZIP pack, decoded for the picture screen: colour
// indices into one 256-colour palette, at full size and fitted to the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace picture {

// 256 colours of red, green, blue, six bits each.
using Palette = std::array<uint8_t, 256 * 3>;

// A picture's size is bounded before anything is allocated for it.
constexpr uint32_t kMaxPictureSide = 32768;
constexpr uint64_t kMaxPicturePixels = uint64_t(1) << 24;
constexpr uint64_t kMaxPictureFileBytes = uint64_t(32) << 20;

struct IndexedImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width x height colour indices, rows from the top
};

struct RgbImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width x height pixels of red, green, blue (0-255)
};

struct Picture {
  IndexedImage full;    // as the file holds it
  IndexedImage fitted;  // within 640 x 480, aspect kept; empty when it is the full one
  Palette palette{};
  std::string note;  // what was wrong with the file, one line; empty when nothing
};

// False with `note` when a width and height cannot be shown.
bool PictureSizeFits(uint64_t width, uint64_t height, std::string& note);

}  // namespace picture
