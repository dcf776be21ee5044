// The GIF decoder: header, colour tables, blocks, and the LZW codes of each image.
#include "picture/gif_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "platform/machine/pc.h"

namespace picture {

namespace {

constexpr uint8_t kImageIntroducer = 0x2C;
constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kTableFlag = 0x80;
constexpr uint8_t kInterlaceFlag = 0x40;
constexpr uint8_t kTableSizeBits = 0x07;
constexpr uint8_t kMaxMinimumCodeSize = kMaxCodeWidth - 1;

uint16_t TableEntries(uint8_t flags) { return uint16_t(2u << (flags & kTableSizeBits)); }

uint16_t Word(const uint8_t* bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }

}  // namespace

void GifDecoder::DecodeGif(const uint8_t* data, uint16_t size, PictureScreen& screen, Palette& palette) {
  screen_ = &screen;
  palette_ = &palette;
  source = data;
  sourcePosition = 0;
  sourceSize = size;
  screen.ResetFrame();
  if (!ReadHeader()) {
    platform::Pc().console.WriteLine(std::string_view(reinterpret_cast<const char*>(header.data()), 6));
    return;
  }
  finished = false;
  while (!finished) {
    switch (ReadRawByte()) {
      case kImageIntroducer:
        ReadImageDescriptor();
        screen.BeginImage(Word(&imageDescriptor[4]), Word(&imageDescriptor[6]), interlaced);
        if (localTablePresent) {
          currentTable = 1;
          ReadColourTable(1);
        }
        ConvertColourTable(currentTable);
        DecodeImageData();
        currentTable = 0;
        break;
      case kExtensionIntroducer:
        SkipExtension();
        break;
      case 0x00:
      case kTrailer:
        finished = true;
        break;
      default:
        break;
    }
  }
}

bool GifDecoder::DecodeFirstImage(const uint8_t* data, uint32_t size, IndexedImage& image, Palette& palette,
                                  std::string& note) {
  screen_ = nullptr;
  palette_ = &palette;
  source = data;
  sourcePosition = 0;
  sourceSize = size;
  header.fill(0);
  if (!ReadHeader()) {
    note = "not a GIF picture";
    return false;
  }
  for (uint8_t b = ReadRawByte(); b != kImageIntroducer; b = ReadRawByte()) {
    if (b == 0x00 || b == kTrailer) {
      note = "the GIF holds no image";
      return false;
    }
    if (b == kExtensionIntroducer) SkipExtension();
  }
  ReadImageDescriptor();
  const uint16_t width = Word(&imageDescriptor[4]), height = Word(&imageDescriptor[6]);
  if (!PictureSizeFits(width, height, note)) return false;
  image.width = width;
  image.height = height;
  image.pixels.assign(size_t(width) * height, 0);
  sink_ = ImageSink{&image, 1, 0, 0, interlaced};
  if (localTablePresent) {
    currentTable = 1;
    ReadColourTable(1);
  }
  ConvertColourTable(currentTable);
  DecodeImageData();
  if (!sink_.Full()) note = "its image data ends before the image is whole";
  return true;
}

// A short input leaves the rest of the header as it was: zeros in a fresh decoder.
// False when the signature is neither of the two; else the global table is read.
bool GifDecoder::ReadHeader() {
  stagingCount = 0;
  stagingPosition = 0;
  ReadBlock(header.data(), uint16_t(header.size()));
  globalTablePresent = header[10] & kTableFlag;
  tableEntries[0] = TableEntries(header[10]);
  if (std::memcmp(header.data(), "GIF87a", 6) != 0 && std::memcmp(header.data(), "GIF89a", 6) != 0) return false;
  currentTable = 0;
  if (globalTablePresent) ReadColourTable(0);
  return true;
}

void GifDecoder::ReadImageDescriptor() {
  ReadBlock(imageDescriptor.data(), uint16_t(imageDescriptor.size()));
  const uint8_t flags = imageDescriptor[8];
  localTablePresent = flags & kTableFlag;
  tableEntries[1] = TableEntries(flags);
  interlaced = flags & kInterlaceFlag;
}

void GifDecoder::FillStaging() {
  const uint32_t count = std::min(uint32_t(kStagingSize), sourceSize - sourcePosition);
  if (count > 0) std::memcpy(staging.data(), source + sourcePosition, count);
  sourcePosition += count;
  stagingCount = uint16_t(count);
}

// Past the end of the input every byte reads as 0.
uint8_t GifDecoder::ReadRawByte() {
  if (stagingPosition >= stagingCount) {
    FillStaging();
    if (stagingCount == 0) return 0;
    stagingPosition = 0;
  }
  return staging[stagingPosition++];
}

// Past the end of the input the rest of `dest` keeps its old contents. A refill
// shorter than the bytes still wanted hands over the rest from the start of the
// staging buffer all the same, the bytes of the earlier fill behind the new ones
// included; the next read then finds the buffer used up.
void GifDecoder::ReadBlock(uint8_t* dest, uint16_t n) {
  const uint16_t first = uint16_t(std::clamp(stagingCount - stagingPosition, 0, int(n)));
  std::memcpy(dest, staging.data() + stagingPosition, first);
  stagingPosition = uint16_t(stagingPosition + first);
  if (stagingPosition < stagingCount) return;
  FillStaging();
  if (stagingCount == 0) return;
  const uint16_t rest = uint16_t(n - first);  // at most 768, well inside the staging buffer
  std::memcpy(dest + first, staging.data(), rest);
  stagingPosition = rest;
}

// A length byte of 0 ends the data; a later call takes the next byte as a length again.
uint16_t GifDecoder::ReadDataByte() {
  if (subBlockLeft == 0) subBlockLeft = ReadRawByte();
  if (subBlockLeft >= 1) {
    --subBlockLeft;
    return ReadRawByte();
  }
  return kEndOfData;
}

// Codes are packed lowest bit first; at the end of the data the bits gathered so far
// are dropped and the end code comes back.
uint16_t GifDecoder::ReadCode(uint8_t width) {
  // The bits left over from the last byte, lowest first, then whole bytes above them.
  uint32_t bits = bitsLeft > 0 ? bitBuffer : 0;
  int have = bitsLeft;
  while (have < width) {
    uint16_t v;
    if (subBlockLeft > 0 && stagingPosition < stagingCount) {  // ReadDataByte, the common way
      --subBlockLeft;
      v = staging[stagingPosition++];
    } else {
      v = ReadDataByte();
    }
    if (v > 4096) {
      bitBuffer = v;
      bitsLeft = 0;
      return endCode;
    }
    bits |= uint32_t(v) << have;
    have += 8;
  }
  bitBuffer = uint16_t(bits >> width);
  bitsLeft = int8_t(have - width);
  return uint16_t(bits & ((1u << width) - 1));
}

void GifDecoder::ResetCodes() {
  codeWidth = uint8_t(minimumCodeSize + 1);
  clearCode = uint16_t(1u << minimumCodeSize);
  endCode = uint16_t(clearCode + 1);
  nextCode = firstFreeCode = uint16_t(clearCode + 2);
}

void GifDecoder::DecodeImageData() {
  subBlockLeft = 0;
  stackDepth = 0;
  bitsLeft = 0;
  minimumCodeSize = ReadRawByte();
  // The image's data sub-blocks stay unread: the block loop takes them as introducers.
  if (minimumCodeSize == 0 || minimumCodeSize > kMaxMinimumCodeSize) return;

  codeTable.fill(CodeEntry{0, 0});
  ResetCodes();
  pixelCount_ = 0;
  imageWhole_ = false;
  code = ReadCode(codeWidth);
  while (code != endCode && !imageWhole_) {
    // Room for the longest string a code lets out, the output stack's size.
    if (pixelCount_ > kPixelBufferSize - kOutputStackSize) FlushPixels();
    uint8_t* const out = pixels_.data() + pixelCount_;
    if (code == clearCode) {
      // The code after a clear code goes out as a pixel untested, even when it is
      // itself a clear or end code. Its pixel also becomes the suffix of the end
      // code's entry, which is where a following code equal to next code finds the
      // first pixel of the old code's string.
      ResetCodes();
      code = ReadCode(codeWidth);
      codeTable[nextCode - 1].suffix = uint8_t(code);
      oldCode = code;
      out[0] = uint8_t(code);
      ++pixelCount_;
    } else {
      inCode = code;
      uint16_t c = code, n = 0;
      const bool beyond = c >= nextCode;  // not yet in the table: the old string plus its first pixel
      if (beyond) c = oldCode;
      if (c < firstFreeCode) {
        out[n++] = uint8_t(c);
      } else if (c < nextCode && strings_[c].length != 0 && strings_[c].length + beyond <= kOutputStackSize) {
        n = WriteString(c, out);
        c = strings_[c].first;
      } else {
        // The chain walked one table step a pixel and pushed last pixel first, down
        // from the end of the stack (its last place kept for the extra pixel of a code
        // beyond the table), so that the string lies in order from the top on.
        uint8_t* const stackEnd = outputStack.data() + kOutputStackSize;
        stackDepth = beyond ? 1 : 0;
        while (c >= firstFreeCode && stackDepth < kOutputStackSize) {
          const CodeEntry entry = codeTable[c];
          stackEnd[-++stackDepth] = entry.suffix;
          c = entry.prefix;
        }
        if (stackDepth < kOutputStackSize) stackEnd[-++stackDepth] = uint8_t(c);  // the string's first pixel
        n = uint16_t(stackDepth - (beyond ? 1 : 0));
        std::memcpy(out, stackEnd - stackDepth, n);
        stackDepth = 0;
      }
      if (beyond) out[n++] = codeTable[nextCode - 1].suffix;
      pixelCount_ += n;
      code = c;
      if (nextCode < kCodeTableSize) {
        codeTable[nextCode] = CodeEntry{oldCode, uint8_t(code)};
        KeepString(uint8_t(code));
        ++nextCode;
      }
      oldCode = inCode;
      if (nextCode >= (1u << codeWidth) && codeWidth < kMaxCodeWidth) ++codeWidth;
    }
    code = ReadCode(codeWidth);
  }
  FlushPixels();
  // One more code is read and dropped. When the bits left over hold it, the length
  // byte 0 that closes the data stays unread and the block loop ends the picture on it.
  ReadCode(codeWidth);
}

namespace {

// Eight pixels of a kept string to memory, pixel 0 first.
void StoreTail(uint8_t* out, uint64_t tail) {
  if constexpr (std::endian::native == std::endian::little)
    std::memcpy(out, &tail, 8);
  else
    for (int k = 0; k < 8; ++k) out[k] = uint8_t(tail >> (8 * k));
}

}  // namespace

uint16_t GifDecoder::WriteString(uint16_t c, uint8_t* out) const {
  const CodeString& s = strings_[c];
  int at = s.length - ((s.length - 1) % 8 + 1);
  StoreTail(out + at, s.tail);
  for (uint16_t h = s.head; at > 0; h = strings_[h].head) {
    at -= 8;
    StoreTail(out + at, strings_[h].tail);
  }
  return s.length;
}

// Kept only when old code's string is: a single pixel, or a kept string of an entry
// made since the last clear (below next code).
void GifDecoder::KeepString(uint8_t pixel) {
  CodeString& s = strings_[nextCode];
  if (oldCode < firstFreeCode) {
    s = {uint64_t(uint8_t(oldCode)) | uint64_t(pixel) << 8, 2, 0, oldCode};
  } else if (oldCode < nextCode && strings_[oldCode].length != 0) {
    const CodeString old = strings_[oldCode];
    const int inTail = (old.length - 1) % 8 + 1;
    if (inTail < 8)
      s = {old.tail | uint64_t(pixel) << (8 * inTail), uint16_t(old.length + 1), old.head, old.first};
    else
      s = {pixel, uint16_t(old.length + 1), oldCode, old.first};
  } else {
    s.length = 0;
  }
}

void GifDecoder::FlushPixels() {
  if (!screen_) {
    sink_.Put(pixels_.data(), pixelCount_);
    imageWhole_ = sink_.Full();
  } else if (interlaced)
    screen_->PutPixelsInterlaced(pixels_.data(), pixelCount_);
  else
    screen_->PutPixelsLinear(pixels_.data(), pixelCount_);
  pixelCount_ = 0;
}

// Rows in their places, in the GIF's interlace order where the image has it.
void GifDecoder::ImageSink::Put(const uint8_t* pixels, uint32_t n) {
  while (n > 0 && !Full()) {
    const uint32_t run = std::min(n, image->width - column);
    std::memcpy(image->pixels.data() + size_t(row) * image->width + column, pixels, run);
    column += run;
    pixels += run;
    n -= run;
    if (column < image->width) continue;
    column = 0;
    if (!interlaced) {
      ++row;
      continue;
    }
    row += kInterlaceRowStep[pass];
    while (row >= image->height && pass < 4) row = kInterlaceFirstRow[++pass];
  }
}

void GifDecoder::SkipExtension() {
  std::array<uint8_t, 255> scratch;
  ReadRawByte();  // the label, whatever it is
  for (uint8_t length = ReadRawByte(); length != 0; length = ReadRawByte()) ReadBlock(scratch.data(), length);
}

void GifDecoder::ReadColourTable(uint8_t t) { ReadBlock(colourTables[t].data(), uint16_t(3 * tableEntries[t])); }

// The table itself stays as read, so every image on the global table gets the same colours.
void GifDecoder::ConvertColourTable(uint8_t t) {
  for (int i = 0; i < 3 * tableEntries[t]; ++i) (*palette_)[i] = uint8_t(colourTables[t][i] >> 2);
}

}  // namespace picture
