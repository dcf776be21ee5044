// The decoder on hand-made pictures: signatures, colour tables, code streams and
// their quirks, extensions, and the ways a picture's data can end.
#include "picture/gif_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/gif_encoder.h"
#include "tests/support/test_gif.h"

namespace picture {
namespace {

using formats::EncodeGif;
using formats::GifImage;
using tests::Code;
using tests::Codes;
using tests::DecoderHarness;
using tests::GifBytes;
using tests::kOldColour;
using tests::kUntouched;
using tests::Rgb;

// Two colours whose components all differ, and a four-colour table.
const std::vector<uint8_t> kTwoColours = Rgb({0x40, 0x84, 0xFC, 0x07, 0x0B, 0x13});
const std::vector<uint8_t> kFourColours = Rgb({0x10, 0x20, 0x30, 0x44, 0x54, 0x64, 0x88, 0x98, 0xA8, 0xCC, 0xDC, 0xEC});

// Pixels 1, 0, 1 at minimum code size 2; the end code finishes on a byte boundary.
const std::vector<Code> kOneZeroOne = {{4, 3}, {1, 3}, {0, 3}, {1, 3}, {5, 4}};

std::vector<uint8_t> Pixels(const std::vector<int>& values) { return {values.begin(), values.end()}; }

std::vector<Code> Join(const std::vector<std::vector<Code>>& parts) {
  std::vector<Code> codes;
  for (const auto& part : parts) codes.insert(codes.end(), part.begin(), part.end());
  return codes;
}

// The frame starts with `pixels` and holds nothing else.
void ExpectDrawn(const DecoderHarness& h, const std::vector<uint8_t>& pixels, const std::string& name) {
  EXPECT_EQ(h.FrameStart(pixels.size()), pixels) << name;
  EXPECT_TRUE(
      std::all_of(h.Frame().begin() + long(pixels.size()), h.Frame().end(), [](uint8_t b) { return b == kUntouched; }))
      << name << ": more than " << pixels.size() << " pixels drawn";
}

std::vector<uint8_t> PaletteOf(const std::vector<uint8_t>& rgb, size_t entries) {
  std::vector<uint8_t> palette(256 * 3, kOldColour);
  for (size_t i = 0; i < entries * 3; ++i) palette[i] = uint8_t(rgb[i] >> 2);
  return palette;
}

std::vector<uint8_t> AsVector(const Palette& palette) { return {palette.begin(), palette.end()}; }

TEST(GifDecoder, OnlyTheTwoSignaturesAreRead) {
  struct Case {
    std::string signature;
    bool accepted;
  } cases[] = {{"GIF87a", true},
               {"GIF89a", true},
               {"GIF88a", false},
               {"gif89a", false},
               {std::string{'G', '\x01', 'F', '8', '\xFF', 'a'}, false}};
  for (const Case& c : cases) {
    DecoderHarness h;
    GifBytes gif;
    gif.Header(c.signature, 0x80).Raw(kTwoColours).Image(3, 1, 0).Data(2, kOneZeroOne).Raw({0x3B});
    h.Decode(gif.bytes);
    if (c.accepted) {
      EXPECT_EQ(h.pc.machine.console.Transcript(), "") << c.signature;
      ExpectDrawn(h, Pixels({1, 0, 1}), c.signature);
      EXPECT_EQ(AsVector(h.palette), PaletteOf(kTwoColours, 2)) << c.signature;
    } else {
      EXPECT_EQ(h.pc.machine.console.Transcript(), c.signature + "\r\n") << c.signature;
      ExpectDrawn(h, {}, c.signature);
      EXPECT_EQ(AsVector(h.palette), std::vector<uint8_t>(768, kOldColour)) << c.signature;
    }
  }
}

TEST(GifDecoder, ShortInputsReadAsZeroBytes) {
  struct Case {
    std::string name;
    std::vector<uint8_t> gif;
    std::string transcript;
  } cases[] = {
      {"empty: the header stays zero", {}, std::string(6, '\0') + "\r\n"},
      {"the signature alone: no table, the first introducer reads 0", Pixels({'G', 'I', 'F', '8', '9', 'a'}), ""},
      {"the header and table alone", GifBytes().Header("GIF87a", 0x80).Raw(kTwoColours).bytes, ""},
      {"cut after the minimum code size",
       GifBytes().Header("GIF87a", 0x80).Raw(kTwoColours).Image(3, 1, 0).Raw({2}).bytes, ""},
  };
  for (const Case& c : cases) {
    DecoderHarness h;
    h.Decode(c.gif);
    EXPECT_EQ(h.pc.machine.console.Transcript(), c.transcript) << c.name;
    ExpectDrawn(h, {}, c.name);
  }
}

TEST(GifDecoder, ATableCutShortAfterTheRefillTakesItsRestFromTheStagingBuffer) {
  // 640 x 16 pixels, 40 of each of the 256 colours, then a comment that pads the file
  // so that a second image's local table starts 30 bytes before the first 32768 bytes
  // run out; the file ends 60 bytes after them. Of the 768 table bytes, 30 come from
  // the first fill, 60 from the refill, and the other 678 from the staging buffer
  // behind those 60: what the first fill left there, the bytes at file offsets 60 to
  // 737 (inside the first image's colour table). Nothing of the picture is black.
  GifImage drawn{640, 16, {}, {}};
  for (int i = 0; i < 256; ++i)
    drawn.colours.insert(drawn.colours.end(),
                         {uint8_t(0x40 + i / 4), uint8_t(0xFF - i / 2), uint8_t(0x10 + (i * 37 & 0x7F))});
  for (int i = 0; i < 640 * 16; ++i) drawn.pixels.push_back(uint8_t(i));
  GifImage second{2, 1, {0, 1}, {}};
  for (int i = 0; i < 256; ++i) second.colours.insert(second.colours.end(), {uint8_t(i), 0x80, uint8_t(255 - i)});

  constexpr size_t kTableStart = 32768 - 30, kCut = 32768 + 60;
  std::vector<uint8_t> gif = EncodeGif(drawn);
  gif.pop_back();                                        // the trailer
  const size_t padding = kTableStart - 10 - gif.size();  // up to the second image's descriptor
  ASSERT_GT(padding, 300u);
  GifBytes comment;
  comment.Raw({0x21, 0xFE}).SubBlocks(std::vector<uint8_t>(padding - 3 - (padding - 3 + 255) / 256, 'x'));
  ASSERT_EQ(comment.bytes.size(), padding);
  gif.insert(gif.end(), comment.bytes.begin(), comment.bytes.end());
  const std::vector<uint8_t> local = EncodeGif(second, {.localTable = true});
  gif.insert(gif.end(), local.begin() + 13, local.begin() + 13 + long(kCut - kTableStart + 10));
  ASSERT_EQ(gif.size(), kCut);

  DecoderHarness h;
  h.Decode(gif);
  ExpectDrawn(h, drawn.pixels, "the first image");
  std::vector<uint8_t> expected(768);
  for (size_t i = 0; i < 768; ++i) expected[i] = uint8_t((i < 90 ? gif[kTableStart + i] : gif[60 + i - 90]) >> 2);
  EXPECT_EQ(AsVector(h.palette), expected);
  const size_t black = size_t(std::count_if(drawn.pixels.begin(), drawn.pixels.end(), [&](uint8_t v) {
    return h.palette[v * 3] == 0 && h.palette[v * 3 + 1] == 0 && h.palette[v * 3 + 2] == 0;
  }));
  EXPECT_EQ(black, 0u) << "pixels left black by the table's missing bytes";
}

TEST(GifDecoder, ColourTablesFillOnlyTheirEntries) {
  struct Case {
    std::string name;
    bool secondImage;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;
  };
  // The global table is read at the start but converted only for an image that uses it.
  std::vector<uint8_t> localOnly = PaletteOf(kTwoColours, 2);
  const Case cases[] = {
      {"an image with a local table: its two entries, the rest as before", false, Pixels({1, 0, 1}), localOnly},
      {"a later image without one: the global table again, behind the first image", true, Pixels({1, 0, 1, 3, 2, 3}),
       PaletteOf(kFourColours, 4)},
  };
  for (const Case& c : cases) {
    DecoderHarness h;
    GifBytes gif;
    gif.Header("GIF89a", 0x81).Raw(kFourColours).Image(3, 1, 0x80).Raw(kTwoColours).Data(2, kOneZeroOne);
    if (c.secondImage) gif.Image(3, 1, 0).Data(2, {{4, 3}, {3, 3}, {2, 3}, {3, 3}, {5, 4}});
    gif.Raw({0x3B});
    h.Decode(gif.bytes);
    ExpectDrawn(h, c.pixels, c.name);
    EXPECT_EQ(AsVector(h.palette), c.palette) << c.name;
  }

  DecoderHarness h;
  h.Decode(GifBytes().Header("GIF89a", 0x80).Raw(kTwoColours).Image(3, 1, 0).Data(2, kOneZeroOne).bytes);
  EXPECT_EQ(AsVector(h.palette), PaletteOf(kTwoColours, 2)) << "a global table of two entries";
}

TEST(GifDecoder, CodeStreams) {
  struct Case {
    std::string name;
    std::vector<Code> codes;
    std::vector<uint8_t> pixels;
  };
  const Case cases[] = {
      {"clear, pixels, end: file order", {{4, 3}, {3, 3}, {0, 3}, {2, 3}, {1, 4}, {5, 4}}, Pixels({3, 0, 2, 1})},
      {"a code equal to next code: the old string and its first pixel",
       {{4, 3}, {2, 3}, {1, 3}, {6, 3}, {8, 4}, {5, 4}},
       Pixels({2, 1, 2, 1, 2, 1, 2})},
      {"a code above next code is taken as next code",
       {{4, 3}, {2, 3}, {1, 3}, {6, 3}, {13, 4}, {5, 4}},
       Pixels({2, 1, 2, 1, 2, 1, 2})},
      {"the code after a clear code is a pixel even when it is the end code",
       {{4, 3}, {5, 3}, {1, 3}, {5, 3}},
       Pixels({5, 1})},
      {"the code after a clear code is a pixel even when it is a clear code",
       {{4, 3}, {4, 3}, {2, 3}, {5, 3}},
       Pixels({4, 2})},
      {"no end code: the closing length byte ends the data",
       {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {1, 4}},
       Pixels({1, 2, 3, 1})},
      {"no clear code first: the first entry's prefix is old code, 0 in a fresh decoder",
       {{1, 3}, {2, 3}, {6, 4}, {5, 4}},
       Pixels({1, 2, 0, 1})},
      {"a prefix chain looping on itself is cut at the output stack's 1025 pixels",
       {{4, 3}, {1, 3}, {7, 3}, {6, 3}, {7, 4}, {5, 4}},
       std::vector<uint8_t>(1 + 2 + 2 + 1025, 1)},
      // Entries 8 (122) and 9 (211), then a clear: 6 becomes 30 and 7 01, so 9 now
      // spells 011; code 9 beyond the table leaves old code at 9, and code 10 then
      // walks 9. The entry that adds, 9 = 9 + 0, loops on itself.
      {"after a clear, codes beyond the table reach entries of the table before it as they now stand",
       Join({Codes(3, {4, 1, 2, 6}), Codes(4, {7, 8, 4}), Codes(3, {3, 0, 1}), Codes(4, {9, 10, 9, 5})}),
       [] {
         std::vector<uint8_t> pixels = Pixels({1, 2, 1, 2, 2, 1, 1, 2, 2, 3, 0, 1, 1, 1, 0, 1, 1, 1});
         pixels.insert(pixels.end(), 1025, 0);
         return pixels;
       }()},
  };
  for (const Case& c : cases) {
    DecoderHarness h;
    h.Decode(GifBytes().Header("GIF89a", 0x81).Raw(kFourColours).Image(640, 2, 0).Data(2, c.codes).Raw({0x3B}).bytes);
    ExpectDrawn(h, c.pixels, c.name);
  }
}

TEST(GifDecoder, CodesAreTakenLowestBitFirst) {
  // 8Ch 2Dh hold the width-3 codes 4, 1, 6, 6 (clear, a pixel, twice the string "11"),
  // then in the last four bits the width-4 code 2.
  DecoderHarness h;
  GifBytes gif;
  gif.Header("GIF89a", 0x81).Raw(kFourColours).Image(640, 1, 0).Raw({2}).SubBlocks({0x8C, 0x2D});
  h.Decode(gif.bytes);
  ExpectDrawn(h, Pixels({1, 1, 1, 1, 1, 2}), "8Ch 2Dh");
}

TEST(GifDecoder, CodeWidthGrowsUpToTwelveBits) {
  // At minimum code size 8 every entry added moves next code on from 258: codes are
  // 9 bits until the entry for 511 is added, then 10, 11 and 12 bits, and stay 12
  // once the table is full. Single-pixel codes keep the expected picture plain.
  std::vector<Code> codes = {{256, 9}};
  std::vector<uint8_t> pixels;
  for (int k = 1; k <= 4500; ++k) {
    const int width = k <= 255 ? 9 : k <= 767 ? 10 : k <= 1791 ? 11 : 12;
    const int pixel = (k * 37 + k / 256) & 0xFF;
    codes.push_back({pixel, width});
    pixels.push_back(uint8_t(pixel));
  }
  codes.push_back({257, 12});
  DecoderHarness h;
  h.Decode(
      GifBytes().Header("GIF89a", 0x87).Raw(std::vector<uint8_t>(768, 0x80)).Image(640, 8, 0).Data(8, codes).bytes);
  EXPECT_EQ(h.FrameStart(pixels.size()), pixels);
  EXPECT_EQ(h.Frame()[pixels.size()], kUntouched);
}

TEST(GifDecoder, ExtensionsAreReadOverWhateverTheirLabel) {
  std::vector<uint8_t> longBlock(255);
  for (size_t i = 0; i < longBlock.size(); ++i) longBlock[i] = std::vector<uint8_t>{0x2C, 0x3B, 0x21, 0x00}[i % 4];
  for (uint8_t label : {0xF9, 0xFE, 0xFF, 0x01, 0x2C, 0x3B, 0x00}) {
    DecoderHarness h;
    GifBytes gif;
    gif.Header("GIF89a", 0x80).Raw(kTwoColours).Raw({0x21, label}).SubBlocks(Pixels({'a', 'b', 'c'}), false);
    gif.SubBlocks(longBlock, false).SubBlocks({0x3B});
    gif.Image(3, 1, 0).Data(2, kOneZeroOne).Raw({0x3B});
    h.Decode(gif.bytes);
    ExpectDrawn(h, Pixels({1, 0, 1}), "label " + std::to_string(label));
  }
}

TEST(GifDecoder, WhatFollowsTheEndCode) {
  // After the end code one more code is read and dropped. When the last data byte
  // still holds it, the closing length byte 0 stays for the block loop, which ends
  // the picture on it; otherwise that code takes the 0 and the next block is read.
  struct Case {
    std::string name;
    std::vector<Code> firstImage;
    std::vector<uint8_t> pixels;
  } cases[] = {
      {"end code on a byte boundary: the next image is drawn", kOneZeroOne, Pixels({1, 0, 1, 2, 2})},
      {"four bits left after the end code: the picture ends", {{4, 3}, {1, 3}, {0, 3}, {5, 3}}, Pixels({1, 0})},
  };
  for (const Case& c : cases) {
    DecoderHarness h;
    GifBytes gif;
    gif.Header("GIF89a", 0x81).Raw(kFourColours).Image(3, 1, 0).Data(2, c.firstImage);
    gif.Image(2, 1, 0).Data(2, {{4, 3}, {2, 3}, {2, 3}, {5, 3}}).Raw({0x3B});
    h.Decode(gif.bytes);
    ExpectDrawn(h, c.pixels, c.name);
  }
}

TEST(GifDecoder, MinimumCodeSizeWithoutCodesDrawsNothing) {
  // Sizes 0 and above 11 give the image no pixels; its data is then read as blocks.
  const std::vector<uint8_t> nextImage =
      GifBytes().Image(3, 1, 0).Data(2, {{4, 3}, {3, 3}, {2, 3}, {3, 3}, {5, 4}}).bytes;
  for (uint8_t size : {0, 12, 255}) {
    DecoderHarness h;
    GifBytes gif;
    gif.Header("GIF89a", 0x81).Raw(kFourColours).Image(3, 1, 0).Raw({size}).Raw(nextImage).Raw({0x3B});
    h.Decode(gif.bytes);
    ExpectDrawn(h, Pixels({3, 2, 3}), "size " + std::to_string(size) + ", an image in its data");

    DecoderHarness ended;
    GifBytes closed;
    closed.Header("GIF89a", 0x81).Raw(kFourColours).Image(3, 1, 0).Raw({size}).SubBlocks({0x05, 0x07, 0x09});
    closed.Raw(nextImage).Raw({0x3B});
    ended.Decode(closed.bytes);
    ExpectDrawn(ended, {}, "size " + std::to_string(size) + ", its closing 0 ends the picture");
  }
}

TEST(GifDecoder, ASecondPictureStartsAtTheTopWithTheTablesOfTheFirst) {
  // Each call starts at frame offset 0 in window 0; the colour tables as read stay,
  // so an image of a picture without any table takes the colours of the last one read.
  DecoderHarness h;
  h.Decode(GifBytes().Header("GIF89a", 0x81).Raw(kFourColours).Image(3, 1, 0).Data(2, kOneZeroOne).Raw({0x3B}).bytes);
  h.screen.frameOffset = 70000;
  h.screen.SelectWindow(1);
  h.palette.fill(kOldColour);
  h.Decode(GifBytes().Header("GIF89a", 0x01).Image(3, 1, 0).Data(2, {{4, 3}, {3, 3}, {2, 3}, {3, 3}, {5, 4}}).bytes);
  ExpectDrawn(h, Pixels({3, 2, 3}), "the second picture");
  EXPECT_EQ(AsVector(h.palette), PaletteOf(kFourColours, 4));
}

}  // namespace
}  // namespace picture
