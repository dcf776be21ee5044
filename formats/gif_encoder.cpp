// A plain LZW GIF encoder: one image, one colour table, 255-byte data sub-blocks.
#include "formats/gif_encoder.h"

#include <algorithm>
#include <unordered_map>

namespace formats {

namespace {

// Turns indexed pixels and their colours into the bytes of a GIF file. EncodeGif rounds the colour
// table up to a power of two, writes the headers and hands the pixels, reordered if interlaced, to
// EncodeData. That compresses them to LZW codes of 3 to 12 bits for the usual code sizes, and
// CodeWriter packs the codes into sub-blocks. Code numbers and widths must change exactly when a
// decoder's do, as the file does not record them.
constexpr int kMaxCode = 4095;

void PutWord(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

// Bits lowest first into sub-blocks of at most 255 bytes.
class CodeWriter {
 public:
  explicit CodeWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(int code, int width) {
    // Fewer than 8 bits are left over from the call before, so a 12-bit code brings the total to
    // 19 at most and 32 bits suffice.
    bits_ |= uint32_t(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      Byte(uint8_t(bits_));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  void Finish() {
    // The last partial byte goes out with zeros in its high bits. The zero-length block after it
    // ends the image data, so Finish must be called once, after the last Put.
    if (count_ > 0) Byte(uint8_t(bits_));
    if (!block_.empty()) Flush();
    out_.push_back(0);
  }

 private:
  void Byte(uint8_t b) {
    block_.push_back(b);
    if (block_.size() == 255) Flush();
  }
  void Flush() {
    out_.push_back(uint8_t(block_.size()));
    out_.insert(out_.end(), block_.begin(), block_.end());
    block_.clear();
  }
  std::vector<uint8_t>& out_;
  std::vector<uint8_t> block_;
  uint32_t bits_ = 0;
  int count_ = 0;
};

// The pixels in the order the file holds them: rows 0, 8, 16 ..., 4, 12 ..., 2, 6 ..., 1, 3 ...
std::vector<uint8_t> FileOrder(const GifImage& image, bool interlaced) {
  if (!interlaced) return image.pixels;
  std::vector<uint8_t> ordered;
  ordered.reserve(image.pixels.size());
  const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
  // With 10 rows the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9.
  for (const auto& [first, step] : passes)
    for (int row = first; row < image.height; row += step)
      ordered.insert(ordered.end(), image.pixels.begin() + size_t(row) * image.width,
                     image.pixels.begin() + size_t(row + 1) * image.width);
  return ordered;
}

void EncodeData(const std::vector<uint8_t>& pixels, int minimumCodeSize, bool deferredClear,
                std::vector<uint8_t>& out) {
  const int clearCode = 1 << minimumCodeSize, endCode = clearCode + 1;
  CodeWriter writer(out);
  std::unordered_map<uint32_t, uint16_t> table;
  int width = minimumCodeSize + 1, next = endCode + 1;
  auto clear = [&] {
    // The clear code still goes out at the old width; only the codes after it use the reset one.
    writer.Put(clearCode, width);
    table.clear();
    width = minimumCodeSize + 1;
    next = endCode + 1;
  };
  // Every code the decoder reads adds an entry on its side, one code behind ours;
  // the width grows once the entry it will add next no longer fits.
  auto emit = [&](int code) {
    writer.Put(code, width);
    if (next <= kMaxCode) {
      ++next;
      // With 8-bit pixels the first free code is 258 at width 9. Giving out 512 raises next to
      // 513, so the code after that, which may be 512 itself, takes 10 bits.
      if (next > (1 << width) && width < 12) ++width;
    }
  };

  clear();
  if (!pixels.empty()) {
    int prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
      const uint32_t key = uint32_t(prefix) << 8 | pixels[i];
      if (auto found = table.find(key); found != table.end()) {
        prefix = found->second;
        continue;
      }
      const bool full = next > kMaxCode;
      if (!full) table.emplace(key, uint16_t(next));
      emit(prefix);
      if (full && !deferredClear) clear();
      prefix = pixels[i];
    }
    // No pixel follows, so no entry is made, but emit still counts one: the end code must have the
    // width the decoder has reached.
    emit(prefix);
  }
  writer.Put(endCode, width);
  writer.Finish();
}

}  // namespace

std::vector<uint8_t> EncodeGif(const GifImage& image, const GifEncodeOptions& options) {
  const int entries = int(image.colours.size() / 3);
  int bits = 1;
  while ((1 << bits) < entries && bits < 8) ++bits;
  std::vector<uint8_t> table(image.colours.begin(), image.colours.begin() + std::min(entries, 1 << bits) * 3);
  table.resize(size_t(3) << bits, 0);
  const uint8_t tableFlags = uint8_t(0x80 | (bits - 1));

  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  PutWord(out, image.width);
  PutWord(out, image.height);
  out.push_back(options.localTable ? 0 : tableFlags);
  out.push_back(0);  // background
  out.push_back(0);  // aspect
  if (!options.localTable) out.insert(out.end(), table.begin(), table.end());

  out.push_back(0x2C);
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, image.width);
  PutWord(out, image.height);
  out.push_back(uint8_t((options.interlaced ? 0x40 : 0) | (options.localTable ? tableFlags : 0)));
  if (options.localTable) out.insert(out.end(), table.begin(), table.end());

  // GIF allows no code size below 2, even for two colours. Each pixel must be below 1 shifted by
  // this size, where the clear code lies.
  const int minimumCodeSize = options.minimumCodeSize ? options.minimumCodeSize : std::max(bits, 2);
  out.push_back(uint8_t(minimumCodeSize));
  EncodeData(FileOrder(image, options.interlaced), minimumCodeSize, options.deferredClear, out);
  out.push_back(0x3B);
  return out;
}

}  // namespace formats
