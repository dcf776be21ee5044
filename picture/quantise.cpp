// Median cut over the histogram of six-bit colours, and the nearest-colour map.
#include "picture/quantise.h"

#include <algorithm>
#include <array>

namespace picture {

namespace {

// Counts the image's six-bit colours, cuts the list of them into at most 256 boxes and turns each
// box into a palette entry. The boxes are neighbouring ranges of one shared `keys` vector, so a
// split only reorders the keys inside its own range. The constructor also records each colour's
// box, from which Nearest starts its search, and Nearest keeps its answers for later pixels and
// later calls of Map.
constexpr uint32_t kColourCount = 1u << 18;  // six bits each of red, green, blue
constexpr uint32_t kPaletteSize = 256;

// For example (255, 128, 4) becomes 63, 32, 1 and the key 63 * 4096 + 32 * 64 + 1 = 260097.
uint32_t Key(const uint8_t* rgb) { return uint32_t(rgb[0] >> 2) << 12 | uint32_t(rgb[1] >> 2) << 6 | (rgb[2] >> 2); }
uint32_t Component(uint32_t key, int c) { return (key >> (12 - 6 * c)) & 63; }

struct Box {
  uint32_t begin, end;  // its colours in `keys`
  uint64_t pixels;
  int longest;     // the component with the widest range
  uint32_t range;  // that range
};

// The range must hold at least one key: with none, low stays above high and the unsigned
// differences wrap.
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

Quantiser::Quantiser(const RgbImage& image) : nearest_(kColourCount, 0), boxOf_(kColourCount, 0) {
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
    // Every box is down to a single colour, so each colour gets an entry of its own, unchanged by
    // the mean.
    if (split == boxes.end()) break;
    // A copy, because *split is overwritten below while the old end is still needed, and push_back
    // may move the boxes.
    const Box box = *split;
    const int c = box.longest;
    // The box's pixels by the value of its longest component; the cut lies behind
    // the first value that has half of them, and leaves a colour on either side.
    std::array<uint64_t, 64> pixelsAt{};
    uint32_t low = 63, high = 0;
    for (uint32_t i = box.begin; i < box.end; ++i) {
      const uint32_t v = Component(keys[i], c);
      pixelsAt[v] += histogram[keys[i]];
      low = std::min(low, v);
      high = std::max(high, v);
    }
    uint32_t cut = low;
    // With 1, 1 and 8 pixels at values 10, 11 and 12, the cut moves from 10 to 11 and stops there,
    // although only 2 of 10 pixels lie behind it: a cut at 12 would leave the second box empty.
    for (uint64_t behind = pixelsAt[low]; 2 * behind < box.pixels && cut + 1 < high;) behind += pixelsAt[++cut];
    const auto middle = std::partition(keys.begin() + box.begin, keys.begin() + box.end,
                                       [c, cut](uint32_t key) { return Component(key, c) <= cut; });
    const auto at = uint32_t(middle - keys.begin());
    *split = MakeBox(keys, histogram, box.begin, at);
    boxes.push_back(MakeBox(keys, histogram, at, box.end));
  }

  entries_ = uint32_t(boxes.size());
  for (uint32_t i = 0; i < entries_; ++i) {
    std::array<uint64_t, 3> sum{};
    for (uint32_t k = boxes[i].begin; k < boxes[i].end; ++k) {
      for (int c = 0; c < 3; ++c) sum[c] += uint64_t(Component(keys[k], c)) * histogram[keys[k]];
      boxOf_[keys[k]] = uint8_t(i);
    }
    // Adding half the divisor rounds to nearest: a sum of 7 over 2 pixels gives 4. No box is
    // empty, so the divisor is never zero.
    for (int c = 0; c < 3; ++c) palette_[3 * i + c] = uint8_t((sum[c] + boxes[i].pixels / 2) / boxes[i].pixels);
  }
}

uint8_t Quantiser::Nearest(uint32_t colour) {
  if (nearest_[colour]) return uint8_t(nearest_[colour] - 1);
  const int r = int(Component(colour, 0)), g = int(Component(colour, 1)), b = int(Component(colour, 2));
  auto distanceTo = [&](uint32_t i) {
    const uint8_t* entry = &palette_[3 * i];
    return uint32_t((r - entry[0]) * (r - entry[0]) + (g - entry[1]) * (g - entry[1]) +
                    (b - entry[2]) * (b - entry[2]));
  };
  // The colour's own box is usually the nearest: starting from it, most entries
  // are passed over after one component. An entry ties only where it is earlier.
  uint32_t best = boxOf_[colour], bestDistance = distanceTo(best) + 1;
  // The starting distance is one too high so that ties go to the lowest index. If the own box is 5
  // at distance 4, the limit is 5: entry 2 at distance 4 is taken, and entry 5 then fails to beat
  // it. An image without pixels has no entries, and the black entry 0 answers.
  for (uint32_t i = 0; i < std::max(entries_, 1u); ++i) {
    const uint8_t* entry = &palette_[3 * i];
    uint32_t distance = uint32_t((r - entry[0]) * (r - entry[0]));
    if (distance >= bestDistance) continue;
    distance += uint32_t((g - entry[1]) * (g - entry[1]));
    if (distance >= bestDistance) continue;
    distance += uint32_t((b - entry[2]) * (b - entry[2]));
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  // Index 255 is stored as 256, which is why the table needs 16 bits.
  nearest_[colour] = uint16_t(best + 1);
  return uint8_t(best);
}

IndexedImage Quantiser::Map(const RgbImage& image) {
  IndexedImage out{image.width, image.height, std::vector<uint8_t>(size_t(image.width) * image.height)};
  for (size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = Nearest(Key(&image.rgb[3 * i]));
  return out;
}

}  // namespace picture
