// Fitting a picture to the screen.
#include "picture/picture_fit.h"

#include <algorithm>
#include <array>

#include "picture/picture_screen.h"

namespace picture {

namespace {
constexpr uint32_t kScreenHeight = 480;
}  // namespace

bool PictureSizeFits(uint64_t width, uint64_t height, std::string& note) {
  if (width == 0 || height == 0) {
    note = "the picture has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  // Both sides are checked before they are multiplied, so the product is at most 2^30 and cannot
  // wrap, whatever 64-bit values come in. 32768 x 512 is exactly 2^24 pixels and still passes.
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
    note = "the picture is too large to show (" + std::to_string(width) + " x " + std::to_string(height) +
           "; at most " + std::to_string(kMaxPictureSide) + " a side and " + std::to_string(kMaxPicturePixels) +
           " pixels)";
    return false;
  }
  return true;
}

Size FittedSize(uint32_t width, uint32_t height) {
  if (width <= kScreenWidth && height <= kScreenHeight) {
    const uint32_t factor = std::min(kScreenWidth / width, kScreenHeight / height);
    return {width * factor, height * factor};
  }
  // The side that fills the screen, the other rounded, at least one pixel.
  if (uint64_t(width) * kScreenHeight >= uint64_t(height) * kScreenWidth)
    return {kScreenWidth, uint32_t(std::max<uint64_t>(1, (uint64_t(height) * kScreenWidth + width / 2) / width))};
  // Here the height fills the screen. 1000 x 1000 becomes 480 x 480; 10 x 20000 would round to a
  // width of 0, which the lower bound of 1 prevents.
  return {uint32_t(std::max<uint64_t>(1, (uint64_t(width) * kScreenHeight + height / 2) / height)), kScreenHeight};
}

IndexedImage ResizeIndexed(const IndexedImage& image, Size size) {
  IndexedImage out{size.width, size.height, std::vector<uint8_t>(size_t(size.width) * size.height)};
  // The source columns are worked out once and used for every row. The centre of output pixel x is
  // (x + 1/2) * w / W, doubled to stay in whole numbers: 4 columns shrunk to 2 take columns 1 and
  // 3, and 2 enlarged to 4 take 0, 0, 1, 1.
  std::vector<uint32_t> columns(size.width);
  for (uint32_t x = 0; x < size.width; ++x)
    columns[x] = uint32_t((uint64_t(2 * x + 1) * image.width) / (2 * uint64_t(size.width)));
  for (uint32_t y = 0; y < size.height; ++y) {
    const uint32_t from = uint32_t((uint64_t(2 * y + 1) * image.height) / (2 * uint64_t(size.height)));
    const uint8_t* row = image.pixels.data() + size_t(from) * image.width;
    uint8_t* to = out.pixels.data() + size_t(y) * size.width;
    for (uint32_t x = 0; x < size.width; ++x) to[x] = row[columns[x]];
  }
  return out;
}

RgbImage ShrinkRgb(const RgbImage& image, Size size) {
  RgbImage out{size.width, size.height, std::vector<uint8_t>(size_t(size.width) * size.height * 3)};
  // Output pixel x stands for image columns [x * w / W, (x + 1) * w / W), at least one.
  auto span = [](uint32_t i, uint32_t from, uint32_t to) {
    const uint32_t first = uint32_t(uint64_t(i) * from / to);
    // 5 columns shrunk to 2 give [0, 2) and [2, 5), with no gap or overlap. The lower bound of
    // first + 1 keeps a span from being empty, which would make the divisor below 0.
    return std::array<uint32_t, 2>{first, std::max(first + 1, uint32_t(uint64_t(i + 1) * from / to))};
  };
  std::vector<uint64_t> sums(size_t(size.width) * 3);
  for (uint32_t y = 0; y < size.height; ++y) {
    const auto [top, bottom] = span(y, image.height, size.height);
    // One output row of sums is reused, so each row has to start from zero.
    std::fill(sums.begin(), sums.end(), 0);
    for (uint32_t x = 0; x < size.width; ++x) {
      const auto [left, right] = span(x, image.width, size.width);
      for (uint32_t row = top; row < bottom; ++row) {
        const uint8_t* p = image.rgb.data() + (size_t(row) * image.width + left) * 3;
        for (uint32_t n = 0; n < right - left; ++n, p += 3)
          for (int c = 0; c < 3; ++c) sums[3 * x + c] += p[c];
      }
      // Half the count is added so that the division rounds to nearest: a sum of 10 over 4 pixels
      // gives 3.
      const uint64_t count = uint64_t(bottom - top) * (right - left);
      for (int c = 0; c < 3; ++c)
        out.rgb[(size_t(y) * size.width + x) * 3 + c] = uint8_t((sums[3 * x + c] + count / 2) / count);
    }
  }
  return out;
}

}  // namespace picture
