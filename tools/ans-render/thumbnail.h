// A scaled-down copy of a palette picture, written as its lines come: every
// pixel of the copy is the average of the area of the picture it covers, parts
// of pixels counted by their share, so thin strokes of text stay visible.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/output/png_stream.h"

namespace tools::ansrender {

// The copy's height for a picture of `width` x `height` shown `thumbnailWidth`
// wide: the same proportions, at least one line.
int ThumbnailHeight(int width, int height, int thumbnailWidth);

class Thumbnail {
 public:
  // An RGB PNG of `thumbnailWidth` (1 to `width`) x ThumbnailHeight pixels.
  // False with `error` ("PATH: reason").
  bool Open(const std::string& path, int width, int height, int thumbnailWidth, std::span<const platform::Rgb8> palette,
            std::string& error);
  // `count` lines of the picture, `width` palette indices each.
  void AddLines(const uint8_t* indices, int count);
  bool Commit(std::string& error);
  void set_sync_each(bool on) { png_.set_sync_each(on); }

 private:
  struct Share {
    int column;       // the copy's column a picture column falls in first
    uint32_t weight;  // how much of it falls there; the rest goes to the next one
  };
  void AddLine(const uint8_t* indices);

  platform::PngStream png_;
  std::vector<platform::Rgb8> palette_;
  int width_ = 0, height_ = 0, outWidth_ = 0, outHeight_ = 0;
  int line_ = 0, outLine_ = 0;
  std::vector<Share> shares_;     // per picture column
  std::vector<uint64_t> across_;  // one picture line summed into the copy's columns, R, G, B
  std::vector<uint64_t> sums_;    // the copy's current and next lines, R, G, B
  std::vector<uint8_t> out_;      // one finished line of the copy
};

}  // namespace tools::ansrender
