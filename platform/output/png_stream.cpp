/*
 * Packs lines of pixels to the image's bit depth, puts a filter byte before each, runs them
 * through zlib and cuts the result into IDAT chunks for an OutputFile. Open writes the signature
 * and the leading chunks, WriteLines follows as often as needed, and Commit ends the compressed
 * stream, writes IEND and has the file renamed into place. Between calls the state lives in zlib_
 * and out_, where avail_out tells how much of the buffer is still free. Results of single writes
 * are not looked at here, since the OutputFile remembers the first failure and its Commit reports
 * it.
 */
#include "platform/output/png_stream.h"

#include <bit>
#include <cstring>

namespace platform {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkBytes = 1 << 16;  // compressed bytes per IDAT chunk
constexpr int kMaxSide = 0x7FFFFFFF;     // the format's limit

// PNG stores its numbers highest byte first: 720 (0x2D0) becomes 00 00 02 D0.
void PutBigEndian(uint8_t* p, uint32_t value) {
  p[0] = uint8_t(value >> 24);
  p[1] = uint8_t(value >> 16);
  p[2] = uint8_t(value >> 8);
  p[3] = uint8_t(value);
}

// Eight indices of one byte each, at most 1, 2 or 4 bits wide, as the format
// packs them: the leftmost pixel in the highest bits. Shifts and one multiply
// that gathers the bits into place, as eight bytes at a time take them.
static_assert(std::endian::native == std::endian::little, "the packing reads eight indices as one number");

// The leftmost pixel comes in the lowest byte of `pixels`; the packed bytes leave in file order
// from the lowest byte up, kDepth of them.
template <int kDepth>
uint64_t PackEight(uint64_t pixels) {
  if constexpr (kDepth == 4) {
    pixels &= 0x0F0F0F0F0F0F0F0Full;
    // Byte 0 becomes pixel 0 in the high half and pixel 1 in the low half: indices 1, 2 give 0x12.
    // The next two steps close the gaps between the four good bytes.
    pixels = ((pixels << 4) | (pixels >> 8)) & 0x00FF00FF00FF00FFull;  // bytes 0, 2, 4, 6: two pixels each
    pixels = (pixels | pixels >> 8) & 0x0000FFFF0000FFFFull;
    return (pixels | pixels >> 16) & 0xFFFFFFFFull;
  } else if constexpr (kDepth == 2) {
    pixels &= 0x0303030303030303ull;
    // The multiplier moves pixels 0 to 3 to bits 30, 28, 26 and 24. No two partial products
    // overlap, so nothing carries: indices 3, 0, 1, 2 give 0xC6.
    const uint64_t low = ((pixels & 0xFFFFFFFFull) * 0x40100401ull) >> 24 & 0xFF;
    const uint64_t high = ((pixels >> 32) * 0x40100401ull) >> 24 & 0xFF;
    return low | high << 8;
  } else {
    // The same gathering for single bits, into the top byte: only the first and last pixel set
    // gives 0x81.
    return ((pixels & 0x0101010101010101ull) * 0x8040201008040201ull) >> 56;
  }
}

using Pairs = uint16_t __attribute__((vector_size(16)));  // sixteen 4-bit indices, two a lane
using Bytes8 = uint8_t __attribute__((vector_size(8)));

// A line of `width` indices into `packed`: kDepth bytes for each eight pixels.
template <int kDepth>
void PackLine(const uint8_t* source, size_t width, uint8_t* packed) {
  size_t x = 0;
  if constexpr (kDepth == 4)
    for (; x + 16 <= width; x += 16, packed += 8) {
      Pairs pairs;
      std::memcpy(&pairs, source + x, 16);
      // In a little-endian lane the left pixel is the low byte. The result stays below 256, so
      // narrowing to bytes loses nothing.
      pairs = ((pairs & 0x0F) << 4 | (pairs >> 8 & 0x0F));
      const Bytes8 bytes = __builtin_convertvector(pairs, Bytes8);
      std::memcpy(packed, &bytes, 8);
    }
  for (; x + 8 <= width; x += 8, packed += kDepth) {
    uint64_t pixels;
    std::memcpy(&pixels, source + x, 8);
    const uint64_t eight = PackEight<kDepth>(pixels);
    std::memcpy(packed, &eight, kDepth);
  }
  if (x == width) return;
  // A zeroed copy keeps the eight-byte load from reading past the line and leaves the unused low
  // bits 0.
  uint8_t last[8] = {};
  std::memcpy(last, source + x, width - x);
  uint64_t pixels;
  std::memcpy(&pixels, last, 8);
  const uint64_t eight = PackEight<kDepth>(pixels);
  // Rounded up to whole bytes: 11 pixels at 2 bits leave 3 here, which take 1 byte.
  std::memcpy(packed, &eight, ((width - x) * kDepth + 7) / 8);
}

}  // namespace

PngStream::~PngStream() {
  if (zlibOpen_) deflateEnd(&zlib_);
}

bool PngStream::Open(const std::string& path, int width, int height, std::span<const Rgb8> palette, std::string& error,
                     PngCompression compression) {
  path_ = path;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || palette.size() > 256) {
    error = path + ": cannot encode a PNG of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels and " + std::to_string(palette.size()) + " colours";
    return false;
  }
  if (!file_.Open(path, error)) return false;
  width_ = width;
  height_ = height;
  linesWritten_ = 0;
  indexed_ = !palette.empty();
  // The smallest depth that holds every index: 2 colours take 1 bit, 3 take 2, 5 take 4 and 17
  // take 8.
  depth_ = !indexed_ || palette.size() > 16 ? 8 : palette.size() > 4 ? 4 : palette.size() > 2 ? 2 : 1;
  // 11 pixels at 2 bits need 3 bytes, so 4 with the filter byte.
  lineBytes_ = 1 + (indexed_ ? (size_t(width) * size_t(depth_) + 7) / 8 : size_t(width) * 3);
  out_.resize(kChunkBytes);
  if (deflateInit2(&zlib_, compression.level, Z_DEFLATED, 15, 8, compression.strategy) != Z_OK) {
    error = path + ": cannot encode the PNG: " + (zlib_.msg ? zlib_.msg : "the compressor would not start");
    return false;
  }
  // Set only after zlib has started, so the destructor never ends a stream that was not begun.
  zlibOpen_ = true;
  if (compression.tuned)
    deflateTune(&zlib_, compression.goodLength, compression.maxLazy, compression.niceLength, compression.maxChain);
  zlib_.next_out = out_.data();
  zlib_.avail_out = uInt(out_.size());

  file_.Write(kSignature, sizeof kSignature);
  uint8_t header[13];
  PutBigEndian(header, uint32_t(width));
  PutBigEndian(header + 4, uint32_t(height));
  header[8] = uint8_t(depth_);
  header[9] = indexed_ ? 3 : 2;  // colour type: palette, or RGB
  header[10] = header[11] = header[12] = 0;
  Chunk("IHDR", header, sizeof header);
  if (indexed_) Chunk("PLTE", palette.data()->data(), palette.size() * 3);
  return true;
}

void PngStream::WriteLines(const uint8_t* lines, int count) {
  if (!zlibOpen_ || count <= 0) return;
  // Counted before the check, so that Commit sees the surplus. A call that runs past the height is
  // dropped whole, even lines that would still fit.
  linesWritten_ += count;
  if (linesWritten_ > height_) return;  // Commit reports it
  const size_t width = size_t(width_);
  lines_.resize(size_t(count) * lineBytes_);
  for (int y = 0; y < count; ++y) {
    uint8_t* const line = &lines_[size_t(y) * lineBytes_];
    line[0] = 0;  // filter type 0: none
    uint8_t* const packed = line + 1;
    if (!indexed_) {
      std::memcpy(packed, lines + size_t(y) * width * 3, width * 3);
    } else if (depth_ == 8) {
      std::memcpy(packed, lines + size_t(y) * width, width);
    } else if (depth_ == 4) {
      PackLine<4>(lines + size_t(y) * width, width, packed);
    } else if (depth_ == 2) {
      PackLine<2>(lines + size_t(y) * width, width, packed);
    } else {
      PackLine<1>(lines + size_t(y) * width, width, packed);
    }
  }
  Deflate(lines_.data(), lines_.size(), Z_NO_FLUSH);
}

bool PngStream::Commit(std::string& error) {
  if (!zlibOpen_) {
    error = path_ + ": not open";
    return false;
  }
  // The zlib stream stays open on this path; the destructor ends it.
  if (linesWritten_ != height_) {
    error = path_ + ": cannot encode the PNG: " + std::to_string(linesWritten_) + " lines drawn of its " +
            std::to_string(height_);
    file_.Discard();
    return false;
  }
  Deflate(nullptr, 0, Z_FINISH);
  deflateEnd(&zlib_);
  zlibOpen_ = false;
  if (zlibFailed_) {
    error = path_ + ": cannot encode the PNG: the compressor failed";
    file_.Discard();
    return false;
  }
  Chunk("IEND", nullptr, 0);
  return file_.Commit(error);
}

void PngStream::Chunk(const char* type, const uint8_t* data, size_t size) {
  uint8_t head[8];
  PutBigEndian(head, uint32_t(size));
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, head + 4, 4);
  // The checksum covers type and data, not the length. Empty data must be skipped: crc32 with a
  // null buffer returns its start value and would lose the type's checksum.
  if (size > 0) crc = crc32(crc, data, uInt(size));
  uint8_t tail[4];
  PutBigEndian(tail, uint32_t(crc));
  file_.Write(head, sizeof head);
  file_.Write(data, size);
  file_.Write(tail, sizeof tail);
}

// Runs the compressor over `size` bytes; every full buffer becomes an IDAT
// chunk, and Z_FINISH writes out the rest.
void PngStream::Deflate(const uint8_t* data, size_t size, int flush) {
  zlib_.next_in = const_cast<uint8_t*>(data);
  zlib_.avail_in = uInt(size);
  for (;;) {
    const int result = deflate(&zlib_, flush);
    // Z_BUF_ERROR is no failure: it only says that no progress was possible, as when the last
    // round filled the buffer just as the input ran out.
    if (result == Z_STREAM_ERROR) {
      zlibFailed_ = true;
      return;
    }
    const bool full = zlib_.avail_out == 0;
    if (full || (flush == Z_FINISH && result == Z_STREAM_END)) {
      Chunk("IDAT", out_.data(), out_.size() - zlib_.avail_out);
      zlib_.next_out = out_.data();
      zlib_.avail_out = uInt(out_.size());
    }
    // A full buffer may mean that zlib holds more output, so the loop goes round again even with
    // all input taken. Once it returns without failure, the caller may reuse its input buffer.
    if (flush == Z_FINISH ? result == Z_STREAM_END : (!full && zlib_.avail_in == 0)) return;
  }
}

}  // namespace platform
