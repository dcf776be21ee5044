// Median cut over the histogram of six-bit colours, and the nearest-colour map.
#include "picture/quantise.h"

#include <algorithm>
#include <array>

namespace picture {

namespace {

constexpr uint32_t kColourCount = 1u << 18;  // six bits each of red, green, blue
constexpr uint32_t kPaletteSize = 256;

uint32_t Key(const uint8_t* rgb) { return uint32_t(rgb[0] >> 2) << 12 | uint32_t(rgb[1] >> 2) << 6 | (rgb[2] >> 2); }
uint32_t Component(uint32_t key, int c) { return (key >> (12 - 6 * c)) & 63; }

struct Box {
  uint32_t begin, end;  // its colours in `keys`
  uint64_t pixels;
  int longest;     // the component with the widest range
  uint32_t range;  // that range
};

Box MakeBox(const std::vector<uint32_t>& keys, const std::vector<uint32_t>& histogram, uint32_t begin, uint32_t end) {
  Box box{begin, end, 0, 0, 0};
  std::array<uint32_t, 3> low{63, 63, 63}, high{0, 0, 0};
  for (uint32_t i = begin; i < end; ++i) {
    box.pixels += histogram[keys[i]];
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], Component(keys[i], c));
      high[c] = std::max(high[c], Component(keys[i], c));
    }
  }
  for (int c = 0; c < 3; ++c)
    if (high[c] - low[c] > box.range || c == 0) {
      box.longest = c;
      box.range = high[c] - low[c];
    }
  return box;
}

}  // namespace

Quantiser::Quantiser(const RgbImage& image) : nearest_(kColourCount, 0) {
  std::vector<uint32_t> histogram(kColourCount, 0);
  const size_t pixels = size_t(image.width) * image.height;
  for (size_t i = 0; i < pixels; ++i) ++histogram[Key(&image.rgb[3 * i])];
  std::vector<uint32_t> keys;
  for (uint32_t key = 0; key < kColourCount; ++key)
    if (histogram[key]) keys.push_back(key);
  colours_ = uint32_t(std::min<size_t>(keys.size(), kPaletteSize + 1));

  std::vector<Box> boxes;
  if (!keys.empty()) boxes.push_back(MakeBox(keys, histogram, 0, uint32_t(keys.size())));
  while (boxes.size() < kPaletteSize) {
    auto split = boxes.end();
    for (auto box = boxes.begin(); box != boxes.end(); ++box)
      if (box->end - box->begin > 1 && (split == boxes.end() || box->pixels > split->pixels)) split = box;
    if (split == boxes.end()) break;
    const Box box = *split;
    const int c = box.longest;
    std::sort(keys.begin() + box.begin, keys.begin() + box.end, [c](uint32_t a, uint32_t b) {
      return Component(a, c) != Component(b, c) ? Component(a, c) < Component(b, c) : a < b;
    });
    // The first colour at which half the box's pixels are behind; each side keeps one colour at least.
    uint32_t at = box.begin;
    uint64_t behind = 0;
    while (at < box.end - 1 && (behind == 0 || 2 * behind < box.pixels)) behind += histogram[keys[at++]];
    *split = MakeBox(keys, histogram, box.begin, at);
    boxes.push_back(MakeBox(keys, histogram, at, box.end));
  }

  entries_ = uint32_t(boxes.size());
  for (uint32_t i = 0; i < entries_; ++i) {
    std::array<uint64_t, 3> sum{};
    for (uint32_t k = boxes[i].begin; k < boxes[i].end; ++k)
      for (int c = 0; c < 3; ++c) sum[c] += uint64_t(Component(keys[k], c)) * histogram[keys[k]];
    for (int c = 0; c < 3; ++c) palette_[3 * i + c] = uint8_t((sum[c] + boxes[i].pixels / 2) / boxes[i].pixels);
  }
}

uint8_t Quantiser::Nearest(uint32_t colour) {
  if (nearest_[colour]) return uint8_t(nearest_[colour] - 1);
  uint32_t best = 0, bestDistance = UINT32_MAX;
  for (uint32_t i = 0; i < std::max(entries_, 1u); ++i) {
    uint32_t distance = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = int(Component(colour, c)) - palette_[3 * i + c];
      distance += uint32_t(d * d);
    }
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  nearest_[colour] = uint16_t(best + 1);
  return uint8_t(best);
}

IndexedImage Quantiser::Map(const RgbImage& image) {
  IndexedImage out{image.width, image.height, std::vector<uint8_t>(size_t(image.width) * image.height)};
  for (size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = Nearest(Key(&image.rgb[3 * i]));
  return out;
}

}  // namespace picture
