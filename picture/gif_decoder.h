// The GIF decoder: GIF87a/GIF89a pictures from memory into the picture screen's
// pixel writers and a palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "picture/picture_image.h"
#include "picture/picture_screen.h"

namespace picture {

constexpr uint16_t kEndOfData = 4097;  // what ReadDataByte gives once the image data ends
constexpr int kStagingSize = 32768;
constexpr int kCodeTableSize = 4097;  // codes 0 to 4096
constexpr int kOutputStackSize = 1025;
constexpr uint8_t kMaxCodeWidth = 12;

struct CodeEntry {
  uint16_t prefix;
  uint8_t suffix;
};

// A code's string as its prefix chain spells it, kept so that it can be written out
// eight pixels at a time instead of one table step a pixel: its last (length - 1) % 8
// + 1 pixels, and the code of the rest, a string a multiple of eight long.
struct CodeString {
  uint64_t tail;    // pixel k in bits 8k to 8k + 7
  uint16_t length;  // 0: not kept (the chain may still change); the chain is walked instead
  uint16_t head;
  uint16_t first;  // the single-pixel code the chain ends at
};

constexpr int kPixelBufferSize = 16384;  // pixels handed to the pixel writer at once

// All of the decoder's state, fixed in size: the program keeps one for its whole
// run (PictureState); tests make fresh ones. Nothing is allocated while decoding.
//
// The decoder validates nothing. The end of the input reads as zero bytes; an image
// ends only at its end code or at the end of its data. Where malformed data would
// take it outside its own tables, it stays inside them instead:
// - no table entry is added once next code has passed 4096, the last entry;
// - a code's string is cut at the size of the output stack: the walk down its
//   prefix chain stops when the stack is full (a stream of bogus codes can even
//   make that chain a loop), and the pixels pushed so far come out;
// - a minimum code size above 11, whose codes would not fit the table, is taken
//   like a minimum code size of 0: the image gets no pixels.
// A stream that does not begin with a clear code is decoded as it comes: its first
// code adds a table entry whose prefix is whatever old code holds.
//
// Most strings are not walked a pixel at a time but written from a kept copy that
// gives the same pixels (CodeString); the pixels reach the pixel writer in runs.
struct GifDecoder {
  // Draws the images of `data` through `screen` (already in the picture mode) and
  // leaves their colours in `palette`.
  void DecodeGif(const uint8_t* data, uint16_t size, PictureScreen& screen, Palette& palette);
  // The first image of a picture of a pack, into memory instead of the screen:
  // its rows in their places (interlaced or not), pixels past its end dropped, and
  // the decoding stops once every pixel is there. Its colours go to `palette`.
  // False with `note` when there is nothing to show; true with `note` when the
  // data ended before the image was whole (the rest stays colour 0).
  bool DecodeFirstImage(const uint8_t* data, uint32_t size, IndexedImage& image, Palette& palette, std::string& note);

  const uint8_t* source = nullptr;
  uint32_t sourceSize = 0;  // 16 bits for the program's own picture; a pack's may be larger
  uint32_t sourcePosition = 0;
  std::array<uint8_t, kStagingSize> staging{};
  uint16_t stagingCount = 0;
  uint16_t stagingPosition = 0;
  std::array<uint8_t, 13> header{};
  std::array<uint8_t, 9> imageDescriptor{};
  bool globalTablePresent = false;
  bool localTablePresent = false;
  bool interlaced = false;  // also the pixel sink: PutPixelInterlaced, else PutPixelLinear
  std::array<uint16_t, 2> tableEntries{};
  std::array<std::array<uint8_t, 256 * 3>, 2> colourTables{};  // [0] global, [1] local, as read
  uint8_t currentTable = 0;
  bool finished = false;
  uint8_t minimumCodeSize = 0;
  uint8_t codeWidth = 0;
  uint16_t clearCode = 0;
  uint16_t endCode = 0;
  uint16_t nextCode = 0;
  uint16_t firstFreeCode = 0;
  uint16_t oldCode = 0;
  uint16_t code = 0;
  uint16_t inCode = 0;
  std::array<CodeEntry, kCodeTableSize> codeTable{};
  std::array<uint8_t, kOutputStackSize> outputStack{};  // filled from its end down
  uint16_t stackDepth = 0;
  uint16_t subBlockLeft = 0;
  uint16_t bitBuffer = 0;
  int8_t bitsLeft = 0;

 private:
  void FillStaging();
  uint8_t ReadRawByte();
  void ReadBlock(uint8_t* dest, uint16_t n);
  uint16_t ReadDataByte();
  uint16_t ReadCode(uint8_t width);
  void ResetCodes();
  void DecodeImageData();
  void SkipExtension();
  void ReadColourTable(uint8_t t);
  void ConvertColourTable(uint8_t t);
  // Writes the string of code `c` (a kept one) to `out`; returns its length. Up to 7
  // bytes behind the string are overwritten too.
  uint16_t WriteString(uint16_t c, uint8_t* out) const;
  // Keeps the string of the entry that next code gets, old code's string and `pixel`.
  void KeepString(uint8_t pixel);
  // Hands the buffered pixels to the image's pixel writer.
  void FlushPixels();

  // Places the pixels of DecodeFirstImage.
  struct ImageSink {
    void Put(const uint8_t* pixels, uint32_t n);
    bool Full() const { return row >= image->height; }
    IndexedImage* image = nullptr;
    uint32_t pass = 1, row = 0, column = 0;
    bool interlaced = false;
  };
  bool ReadHeader();
  void ReadImageDescriptor();

  PictureScreen* screen_ = nullptr;  // only during DecodeGif
  ImageSink sink_;                   // used when screen_ is null
  Palette* palette_ = nullptr;
  // Strings kept for the codes below next code whose chains only reach entries made
  // since the last clear: no later entry can change them before the next clear.
  std::array<CodeString, kCodeTableSize> strings_{};
  // Pixels in file order not yet handed over; 8 bytes of room behind for WriteString.
  std::array<uint8_t, kPixelBufferSize + 8> pixels_{};
  uint32_t pixelCount_ = 0;
  bool imageWhole_ = false;  // DecodeFirstImage has every pixel: the rest of the data is not needed
};

}  // namespace picture
