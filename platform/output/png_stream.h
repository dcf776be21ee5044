// A PNG written a few lines at a time and compressed as they come, so that no
// whole picture is ever held: palette images (1, 2 or 4 bits an index for at
// most 2, 4 or 16 colours, else 8) and 8-bit RGB. The file appears whole or not
// at all.
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/output/output_file.h"

namespace platform {

using Rgb8 = std::array<uint8_t, 3>;

// The deflate settings. The default is tuned for pictures of a few flat colours
// in glyph patterns, measured with bench/ans_render/png_settings: lazy matching
// with short lazy steps and a search of 224 candidates that stops at a match of
// 128 bytes gives 5 % fewer bytes than level 6 for 6 % more time, and 16 % more
// than level 9 in a fifth of its time (searching 256 candidates for the longest
// match saves 3 % of the bytes for a tenth more time). Lines are never
// filtered: that only costs time and bytes.
struct PngCompression {
  int level = 9;
  int strategy = Z_DEFAULT_STRATEGY;
  bool tuned = true;  // the search limits below instead of the level's own
  int goodLength = 4, maxLazy = 4, niceLength = 128, maxChain = 224;
};

class PngStream {
 public:
  PngStream() = default;
  PngStream(const PngStream&) = delete;
  PngStream& operator=(const PngStream&) = delete;
  ~PngStream();

  // `palette` (1 to 256 entries) makes a palette image, an empty one an RGB
  // image. False with `error` ("PATH: reason").
  bool Open(const std::string& path, int width, int height, std::span<const Rgb8> palette, std::string& error,
            PngCompression compression = {});
  // `count` lines, each `width` palette indices (below the palette's size) or
  // `width` x 3 bytes R, G, B. More lines than the height are an error at Commit.
  void WriteLines(const uint8_t* lines, int count);
  // Writes the end and renames the file into place. False with `error`; when
  // fewer or more lines than the height came, nothing is written.
  bool Commit(std::string& error);
  // See OutputFile::set_sync_each.
  void set_sync_each(bool on) { file_.set_sync_each(on); }

 private:
  void Chunk(const char* type, const uint8_t* data, size_t size);
  void Deflate(const uint8_t* data, size_t size, int flush);

  OutputFile file_;
  std::string path_;
  z_stream zlib_{};
  bool zlibOpen_ = false;
  bool zlibFailed_ = false;
  int width_ = 0, height_ = 0, linesWritten_ = 0, depth_ = 8;
  bool indexed_ = false;
  size_t lineBytes_ = 0;        // a filter byte and a packed line
  std::vector<uint8_t> lines_;  // the lines of one WriteLines, packed
  std::vector<uint8_t> out_;    // compressed bytes waiting to become an IDAT chunk
};

}  // namespace platform
