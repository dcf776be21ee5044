/*
 * Scales a palette picture down to RGB in one pass, keeping sums for just two lines of the copy.
 * Open works out how each picture column splits between columns of the copy. AddLine then gathers
 * a line into those columns, shares it between the current and the next copy line, and writes a
 * copy line once its area is full. Open must succeed before lines are added, and Commit comes
 * after the last.
 */
#include "tools/ans-render/thumbnail.h"

#include <algorithm>

namespace tools::ansrender {

// Positions are counted in units that make both sides whole: a picture column
// spans outWidth units and a column of the copy `width` units (likewise for
// lines), so every share of an area is an exact integer.
int ThumbnailHeight(int width, int height, int thumbnailWidth) {
  return std::max(1, int((int64_t(height) * thumbnailWidth + width / 2) / width));
}

bool Thumbnail::Open(const std::string& path, int width, int height, int thumbnailWidth,
                     std::span<const platform::Rgb8> palette, std::string& error) {
  if (thumbnailWidth < 1 || thumbnailWidth > width) {
    error = path + ": a copy " + std::to_string(thumbnailWidth) + " pixels wide cannot be made of a picture " +
            std::to_string(width) + " pixels wide";
    return false;
  }
  width_ = width;
  height_ = height;
  outWidth_ = thumbnailWidth;
  outHeight_ = ThumbnailHeight(width, height, thumbnailWidth);
  if (!png_.Open(path, outWidth_, outHeight_, {}, error)) return false;
  palette_.assign(palette.begin(), palette.end());
  line_ = outLine_ = 0;
  shares_.resize(size_t(width));
  for (int x = 0; x < width; ++x) {
    const int64_t start = int64_t(x) * outWidth_, end = start + outWidth_;
    // The copy is never wider than the picture, so a picture column touches at most two of its
    // columns. From 3 to 2, column 1 spans units 2 to 4: one unit goes to column 0, the other to
    // column 1.
    const int column = int(start / width);
    const int64_t columnEnd = int64_t(column + 1) * width;
    shares_[size_t(x)] = {column, uint32_t(std::min(end, columnEnd) - start)};
  }
  across_.assign(size_t(outWidth_) * 3, 0);
  sums_.assign(size_t(outWidth_) * 6, 0);
  out_.resize(size_t(outWidth_) * 3);
  return true;
}

void Thumbnail::AddLines(const uint8_t* indices, int count) {
  for (int y = 0; y < count; ++y) AddLine(indices + size_t(y) * size_t(width_));
}

void Thumbnail::AddLine(const uint8_t* indices) {
  if (line_ >= height_) return;
  std::fill(across_.begin(), across_.end(), 0);
  const uint32_t columnUnits = uint32_t(outWidth_);
  for (int x = 0; x < width_; ++x) {
    const Share& share = shares_[size_t(x)];
    const platform::Rgb8& colour = palette_[indices[x] < palette_.size() ? indices[x] : 0];
    uint64_t* first = &across_[size_t(share.column) * 3];
    for (int c = 0; c < 3; ++c) first[c] += uint64_t(colour[size_t(c)]) * share.weight;
    // Only a column that crosses a boundary has a rest. The last one ends exactly on the copy's
    // edge, so this never writes past across_.
    if (share.weight < columnUnits)
      for (int c = 0; c < 3; ++c) first[3 + c] += uint64_t(colour[size_t(c)]) * (columnUnits - share.weight);
  }
  // This line spans [line * outHeight, + outHeight) units; the copy's line j
  // spans [j * height, + height).
  const int64_t start = int64_t(line_) * outHeight_, end = start + outHeight_;
  const int64_t lineEnd = int64_t(outLine_ + 1) * height_;
  const uint64_t here = uint64_t(std::min(end, lineEnd) - start), next = uint64_t(outHeight_) - here;
  const size_t n = size_t(outWidth_) * 3;
  for (size_t i = 0; i < n; ++i) {
    sums_[i] += across_[i] * here;
    sums_[n + i] += across_[i] * next;
  }
  ++line_;
  if (end >= lineEnd) {
    const uint64_t area = uint64_t(width_) * uint64_t(height_);
    // A copy pixel covers width * height units, and half of that is added to round: a sum of 855
    // over 6 is 142.5 and gives 143.
    for (size_t i = 0; i < n; ++i) out_[i] = uint8_t((sums_[i] + area / 2) / area);
    png_.WriteLines(out_.data(), 1);
    ++outLine_;
    // What spilled into the next line becomes the start of the current one.
    std::copy(sums_.begin() + std::ptrdiff_t(n), sums_.end(), sums_.begin());
    std::fill(sums_.begin() + std::ptrdiff_t(n), sums_.end(), 0);
  }
}

bool Thumbnail::Commit(std::string& error) { return png_.Commit(error); }

}  // namespace tools::ansrender
