// Pictures of a pack, made in the tests as GIF, PNG and JPEG files: pixels and
// palettes as read, the copy fitted to the screen, the quantiser's palette, and
// damaged files that show a note instead of a picture.
#include "picture/read_picture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/gif_encoder.h"
#include "picture/picture_fit.h"
#include "picture/quantise.h"
#include "tests/support/test_gif.h"
#include "tests/support/test_pictures.h"

namespace picture {
namespace {

using tests::EncodeJpeg;
using tests::EncodePng;
using tests::FilledRgb;
using tests::RgbPixels;

// Encodes small pictures in memory, passes them through ReadPicture or the Quantiser and compares
// colours rather than indices where the palette order is the quantiser's own choice. The helpers
// look a pixel up through the palette and cut expected colours to six bits, so both sides of a
// comparison are in the DAC's range. Later tests check the fitted sizes, the palette's quality
// against a full search, and files that are cut short or claim impossible sizes.
std::array<uint8_t, 3> EntryOf(const Picture& shown, uint8_t index) {
  return {shown.palette[3 * index], shown.palette[3 * index + 1], shown.palette[3 * index + 2]};
}
std::array<uint8_t, 3> PixelColour(const Picture& shown, const IndexedImage& image, uint32_t x, uint32_t y) {
  return EntryOf(shown, image.pixels[size_t(y) * image.width + x]);
}
// For example Six(200, 40, 40) is 50, 10, 10.
std::array<uint8_t, 3> Six(uint8_t r, uint8_t g, uint8_t b) {
  return {uint8_t(r >> 2), uint8_t(g >> 2), uint8_t(b >> 2)};
}

// Four 8 x 8 blocks of flat colours, 16 x 16.
RgbPixels Blocks() {
  RgbPixels pixels = FilledRgb(16, 16, 0, 0, 0);
  const uint8_t colours[4][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {240, 240, 240}};
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x) {
      // Rows of blocks count double: pixel (9, 3) is in block 1 and pixel (3, 9) in block 2.
      const uint8_t* c = colours[(y / 8) * 2 + x / 8];
      pixels.Set(x, y, c[0], c[1], c[2]);
    }
  return pixels;
}

TEST(ReadPicture, EachKindWithItsColours) {
  formats::GifImage gif;
  gif.width = 4;
  gif.height = 3;
  // The last colour becomes 63, 32, 1 in six bits, three different values, so swapped components
  // would show.
  gif.colours = {255, 0, 0, 0, 255, 0, 0, 0, 255, 252, 128, 4};
  gif.pixels = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};
  formats::GifEncodeOptions interlaced;
  interlaced.interlaced = true;

  // Both files hold the same picture and differ only in the order of the rows in their data, so
  // one set of expectations serves for both.
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::vector<uint8_t>>>{
           {"plain GIF", formats::EncodeGif(gif)}, {"interlaced GIF", formats::EncodeGif(gif, interlaced)}}) {
    Picture shown;
    ASSERT_TRUE(ReadPicture(bytes.data(), bytes.size(), shown)) << name << ": " << shown.note;
    EXPECT_EQ(shown.note, "") << name;
    EXPECT_EQ(shown.full.width, 4u);
    EXPECT_EQ(shown.full.height, 3u);
    EXPECT_EQ(shown.full.pixels, gif.pixels) << name << ": the rows in their places";
    for (int i = 0; i < 12; ++i) EXPECT_EQ(shown.palette[i], gif.colours[i] >> 2) << name << ": the GIF's own palette";
    // The largest whole factor that fits: 160 x 160 blocks.
    EXPECT_EQ(shown.fitted.width, 640u);
    EXPECT_EQ(shown.fitted.height, 480u);
    // The first source pixel covers columns 0 to 159 and the second starts at 160. The bottom
    // right screen pixel comes from source pixel (3, 2), the last of the twelve, with index 2.
    EXPECT_EQ(shown.fitted.pixels[0], 0);
    EXPECT_EQ(shown.fitted.pixels[159], 0);
    EXPECT_EQ(shown.fitted.pixels[160], 1);
    EXPECT_EQ(shown.fitted.pixels[size_t(479) * 640 + 639], 2);
  }

  // Of an animation, the first image only; the second's local colours change nothing.
  const std::vector<uint8_t> animated = tests::GifBytes()
                                            .Header("GIF89a", 0x80)
                                            .Raw({0, 0, 0, 252, 252, 252})
                                            .Image(2, 1, 0)
                                            .Data(2, tests::Codes(3, {4, 1, 0, 5}))
                                            .Image(2, 1, 0x80)
                                            .Raw({252, 0, 0, 0, 252, 0})
                                            .Data(2, tests::Codes(3, {4, 0, 1, 5}))
                                            .Raw({0x3B})
                                            .bytes;
  Picture first;
  ASSERT_TRUE(ReadPicture(animated.data(), animated.size(), first)) << first.note;
  // With a minimum code size of 2, code 4 clears the table and 5 ends the data, which leaves the
  // pixels 1 and 0. The second image has them the other way round.
  EXPECT_EQ(first.full.pixels, std::vector<uint8_t>({1, 0}));
  // The second image's local table would have made entry 1 green: 0, 63, 0.
  EXPECT_EQ(EntryOf(first, 1), Six(252, 252, 252));

  RgbPixels rgb = FilledRgb(3, 2, 10, 20, 30);
  rgb.Set(1, 0, 255, 255, 255);
  rgb.Set(2, 1, 128, 0, 64);
  // The hidden colour is white so that ignoring the alpha would give 63, 63, 63 instead of black.
  RgbPixels rgba{2, 1, {255, 0, 0, 255, 255, 255, 255, 0}};  // opaque red, transparent white
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::vector<uint8_t>>>{
           {"PNG", EncodePng(rgb)}, {"PNG with alpha", EncodePng(rgba, PNG_FORMAT_RGBA)}}) {
    Picture shown;
    ASSERT_TRUE(ReadPicture(bytes.data(), bytes.size(), shown)) << name << ": " << shown.note;
    if (name == "PNG") {
      EXPECT_EQ(PixelColour(shown, shown.full, 0, 0), Six(10, 20, 30)) << "a few colours are kept exactly";
      EXPECT_EQ(PixelColour(shown, shown.full, 1, 0), Six(255, 255, 255));
      EXPECT_EQ(PixelColour(shown, shown.full, 2, 1), Six(128, 0, 64));
      // The factor is the smaller of 640 / 3 = 213 and 480 / 2 = 240, giving 639 x 426. This is
      // the last pixel of that copy and comes from source pixel (2, 1).
      EXPECT_EQ(PixelColour(shown, shown.fitted, 638, 425), Six(128, 0, 64)) << "3 x 2 enlarged 213 times";
      EXPECT_EQ(shown.fitted.width, 639u);
      EXPECT_EQ(shown.fitted.height, 426u);
    } else {
      EXPECT_EQ(PixelColour(shown, shown.full, 0, 0), Six(255, 0, 0));
      EXPECT_EQ(PixelColour(shown, shown.full, 1, 0), Six(0, 0, 0)) << "transparency over black";
    }
  }

  // More than 256 colours: quantised, every pixel within a step of its own.
  RgbPixels many = FilledRgb(64, 8, 0, 0, 0);
  // In six bits the pixel at (x, y) is x, 8 y, 25: 64 reds by 8 greens make 512 different colours,
  // twice what the palette holds.
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 64; ++x) many.Set(x, y, uint8_t(x * 4), uint8_t(y * 32), 100);
  const std::vector<uint8_t> manyPng = EncodePng(many);
  Picture quantised;
  ASSERT_TRUE(ReadPicture(manyPng.data(), manyPng.size(), quantised)) << quantised.note;
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      const std::array<uint8_t, 3> got = PixelColour(quantised, quantised.full, x, y);
      // The three differences together may reach 1. Two neighbouring reds sharing an entry, such
      // as 10 and 11, have the rounded mean 11, so one is exact and the other is off by one.
      EXPECT_LE(std::abs(got[0] - int(x)) + std::abs(got[1] - int(y * 8)) + std::abs(got[2] - 25), 1) << x << ", " << y;
    }
  // 64 x 8 becomes 640 x 80, so the fitted copy's last pixel stands for the last source pixel.
  EXPECT_EQ(PixelColour(quantised, quantised.fitted, 639, 79), PixelColour(quantised, quantised.full, 63, 7))
      << "enlarged 10 times in the same colours";

  for (bool progressive : {false, true}) {
    const std::vector<uint8_t> bytes = EncodeJpeg(Blocks(), progressive);
    Picture shown;
    ASSERT_TRUE(ReadPicture(bytes.data(), bytes.size(), shown)) << shown.note;
    EXPECT_EQ(shown.note, "");
    ASSERT_EQ(shown.full.width, 16u);
    const std::array<std::array<uint8_t, 3>, 4> expected = {Six(200, 40, 40), Six(40, 200, 40), Six(40, 40, 200),
                                                            Six(240, 240, 240)};
    for (int block = 0; block < 4; ++block) {
      // Samples (4, 4), (12, 4), (4, 12) and (12, 12), away from the edges where two colours meet.
      // JPEG is lossy, so each component may be off by one.
      const std::array<uint8_t, 3> got = PixelColour(shown, shown.full, 4 + 8 * (block % 2), 4 + 8 * (block / 2));
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], expected[size_t(block)][size_t(c)], 1)
            << "progressive " << progressive << " block " << block;
    }
  }
}

// Larger than the screen: shrunk to 640 x 480, each pixel the mean of the 2 x 2
// it stands for, in the colours of the palette made for the whole picture.
TEST(ReadPicture, ALargerPictureIsShrunkByTheMeanOfItsPixels) {
  // Exactly twice the screen in both directions, so that each fitted pixel stands for a whole 2 x
  // 2 block. The left half is red and the right half blue.
  RgbPixels rgb = FilledRgb(1280, 960, 255, 0, 0);
  for (uint32_t y = 0; y < 960; ++y)
    for (uint32_t x = 640; x < 1280; ++x) rgb.Set(x, y, 0, 0, 255);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 4; ++x) {
      // A 2 x 2 block here has two black and two white pixels, and the mean 128 is 32 in six bits.
      // Its squared distance is 3 * 31 * 31 = 2883 from white, 3009 from red or blue, and 3 * 32 *
      // 32 = 3072 from black.
      const uint8_t v = (x + y) % 2 ? 255 : 0;  // a checkerboard: black at (1, 1)
      rgb.Set(x, y, v, v, v);
    }
  const std::vector<uint8_t> bytes = EncodePng(rgb);
  Picture shown;
  ASSERT_TRUE(ReadPicture(bytes.data(), bytes.size(), shown)) << shown.note;
  EXPECT_EQ(shown.full.width, 1280u);
  EXPECT_EQ(PixelColour(shown, shown.full, 1, 1), Six(0, 0, 0));
  ASSERT_EQ(shown.fitted.width, 640u);
  ASSERT_EQ(shown.fitted.height, 480u);
  // Grey (128) is nearer white than black among the picture's four colours.
  EXPECT_EQ(PixelColour(shown, shown.fitted, 0, 0), Six(255, 255, 255)) << "a mean, not the pixel at the centre";
  // Fitted pixel (2, 2) averages full pixels 4 and 5 in both directions, just past the
  // checkerboard.
  EXPECT_EQ(PixelColour(shown, shown.fitted, 2, 2), Six(255, 0, 0));
  // Fitted column 319 averages full columns 638 and 639, the last red ones, and column 320
  // averages 640 and 641, the first blue ones. No mean mixes the two halves.
  EXPECT_EQ(PixelColour(shown, shown.fitted, 319, 479), Six(255, 0, 0));
  EXPECT_EQ(PixelColour(shown, shown.fitted, 320, 0), Six(0, 0, 255));
}

TEST(FittedSize, AspectKept) {
  struct Case {
    uint32_t width, height;
    Size fitted;
  };
  // Enlarging uses whole factors only: 320 x 200 doubles, but 321 x 241 stays as it is, since 642
  // would be too wide. Shrinking fills the tighter direction, so 2000 x 100 becomes 640 x 32. A
  // side that would shrink to less than one pixel, as with 641 x 1, is kept at 1.
  for (const Case& c : std::vector<Case>{{1280, 960, {640, 480}},
                                         {640, 480, {640, 480}},
                                         {320, 200, {640, 400}},
                                         {321, 241, {321, 241}},
                                         {1, 1, {480, 480}},
                                         {2000, 100, {640, 32}},
                                         {100, 2000, {24, 480}},
                                         {641, 1, {640, 1}},
                                         {32768, 1, {640, 1}},
                                         {1, 32768, {1, 480}}})
    EXPECT_EQ(FittedSize(c.width, c.height), c.fitted) << c.width << " x " << c.height;
}

// 512 six-bit colours, one pixel each: median cut halves the boxes down to pairs
// of neighbours, so every pixel keeps its colour within one step.
TEST(Quantiser, MedianCutOfMoreThan256Colours) {
  RgbPixels rgb = FilledRgb(64, 8, 0, 0, 0);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 64; ++x) rgb.Set(x, y, uint8_t(x * 4), uint8_t(y * 32), 100);
  const RgbImage image{rgb.width, rgb.height, rgb.rgb};
  Quantiser quantiser(image);
  // There are 512 colours, but the count stops at 257, which means more than the palette holds.
  EXPECT_EQ(quantiser.colours(), 257u);
  const IndexedImage mapped = quantiser.Map(image);
  const Palette& palette = quantiser.palette();
  std::vector<bool> used(256);
  for (uint32_t i = 0; i < 64 * 8; ++i) {
    const uint8_t index = mapped.pixels[i];
    used[index] = true;
    // `best` is found by trying all 256 entries, and `own` is the distance of the entry that Map
    // chose. Their equality shows that the shortcuts in Nearest, its starting box and early exits,
    // do not change the result.
    uint32_t best = UINT32_MAX, own = 0;
    for (int e = 0; e < 256; ++e) {
      uint32_t d = 0;
      for (int c = 0; c < 3; ++c) {
        const int diff = int(rgb.rgb[3 * i + c] >> 2) - palette[3 * e + c];
        d += uint32_t(diff * diff);
        if (e == index) {
          EXPECT_LE(std::abs(diff), 1) << "pixel " << i << " component " << c;
        }
      }
      best = std::min(best, d);
      if (e == index) own = d;
    }
    EXPECT_EQ(own, best) << "pixel " << i << " takes the nearest colour";
  }
  // A box whose entry no pixel chose would be a wasted palette colour.
  EXPECT_EQ(std::count(used.begin(), used.end(), true), 256) << "every entry is used";
}

// The box with the most pixels is split first: a colour that covers most of the
// picture ends up in a box of its own, exactly.
TEST(Quantiser, TheMostCommonColourIsKeptExactly) {
  RgbPixels rgb = FilledRgb(100, 100, 101, 150, 199);
  // The 600 other pixels fill rows 0 to 5, which leaves 9400 of the 10000 in the common colour.
  for (uint32_t i = 0; i < 600; ++i) rgb.Set(i % 100, i / 100, uint8_t(i * 7 % 256), uint8_t(i * 13 % 256), uint8_t(i));
  const RgbImage image{rgb.width, rgb.height, rgb.rgb};
  Quantiser quantiser(image);
  EXPECT_EQ(quantiser.colours(), 257u);
  const IndexedImage mapped = quantiser.Map(image);
  // The bottom right pixel lies outside the six changed rows, so its index leads to the common
  // colour's entry. That must be exactly 25, 37, 49: a box shared with other colours could shift
  // the mean.
  const uint8_t index = mapped.pixels[99 * 100 + 99];
  EXPECT_EQ(quantiser.palette()[3 * index], 101 >> 2);
  EXPECT_EQ(quantiser.palette()[3 * index + 1], 150 >> 2);
  EXPECT_EQ(quantiser.palette()[3 * index + 2], 199 >> 2);
}

// A PNG's header with its size changed and its checksum made right again.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
  // A PNG starts with an 8-byte signature, then the header chunk's length and type, 4 bytes each.
  // The width is therefore at offset 16 and the height at 20, both with the high byte first.
  std::vector<uint8_t> bytes = EncodePng(FilledRgb(1, 1, 9, 9, 9));
  for (int i = 0; i < 4; ++i) {
    bytes[size_t(16 + i)] = uint8_t(width >> (24 - 8 * i));
    bytes[size_t(20 + i)] = uint8_t(height >> (24 - 8 * i));
  }
  // The checksum covers the chunk's type and its 13 data bytes, 17 in all from offset 12, and is
  // stored right behind them at 29. With a wrong checksum the file would fail as damaged before
  // its size was looked at.
  const uLong crc = crc32(0, bytes.data() + 12, 17);
  for (int i = 0; i < 4; ++i) bytes[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
  return bytes;
}

TEST(ReadPicture, DamagedFilesShowANote) {
  formats::GifImage gif;
  gif.width = 40;
  gif.height = 40;
  gif.colours = {0, 0, 0, 255, 255, 255};
  for (int i = 0; i < 1600; ++i) gif.pixels.push_back(uint8_t(i * 7 / 3 % 2));
  std::vector<uint8_t> cutGif = formats::EncodeGif(gif);
  // The first half still has the header, the colours and some of the pixels, so this file is
  // expected to show in part and carry a note as well.
  cutGif.resize(cutGif.size() / 2);
  formats::GifImage empty = gif;
  empty.width = 0;
  const std::vector<uint8_t> png = EncodePng(Blocks());
  RgbPixels noise = FilledRgb(128, 128, 0, 0, 0);
  // The product wraps at 32 bits and its top byte is kept, which varies strongly from one byte to
  // the next. Such an image compresses badly, so half of the JPEG file still reaches well into the
  // pixel data.
  for (uint32_t i = 0; i < 128 * 128 * 3; ++i) noise.rgb[i] = uint8_t(i * 2654435761u >> 24);
  const std::vector<uint8_t> jpeg = EncodeJpeg(noise);
  auto cut = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
  };
  auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };

  struct Case {
    std::string name;
    std::vector<uint8_t> file;
    bool shown;  // part of it shows
    std::string note;
  };
  // The two oversized PNGs fail for different reasons: 32769 x 1 has few pixels but too long a
  // side, while 20000 x 20000 has shorter sides but 400 million pixels. Files with `shown` set
  // give both a picture and a note.
  for (const Case& c : std::vector<Case>{
           {"empty", {}, false, "not a GIF, PNG or JPEG picture"},
           {"text", bytes("hello"), false, "not a GIF, PNG or JPEG picture"},
           {"GIF header only", bytes("GIF89a\x10\0\x10\0\0\0\0"), false, "the GIF holds no image"},
           {"GIF of no pixels", formats::EncodeGif(empty), false, "the picture has no pixels (0 x 40)"},
           {"GIF cut short", cutGif, true, "its image data ends before the image is whole"},
           {"PNG cut short", cut(png, png.size() - 20), false, "damaged PNG: "},
           {"PNG signature only", cut(png, 8), false, "damaged PNG: "},
           {"PNG too large", PngClaiming(32769, 1), false, "the picture is too large to show (32769 x 1; "},
           {"PNG of too many pixels", PngClaiming(20000, 20000), false,
            "the picture is too large to show (20000 x 20000; "},
           {"JPEG cut short", cut(jpeg, jpeg.size() / 2), true, "damaged JPEG: "},
           {"JPEG start only", bytes("\xFF\xD8\xFF"), false, "damaged JPEG: "},
       }) {
    Picture shown;
    EXPECT_EQ(ReadPicture(c.file.data(), c.file.size(), shown), c.shown) << c.name;
    // Only the beginning is compared, because the rest of a note may be the library's own message
    // or give the limits.
    EXPECT_EQ(shown.note.substr(0, c.note.size()), c.note) << c.name << ": " << shown.note;
    // The note is drawn as a single row of glyphs, where a line break would come out as a
    // character.
    EXPECT_EQ(shown.note.find('\n'), std::string::npos) << c.name;
    EXPECT_EQ(shown.full.pixels.empty(), !c.shown) << c.name;
    if (!c.shown) {
      // The failure path puts the text colours at the start of the palette, and entry 15 is the
      // white that Compose needs as its brightest colour.
      EXPECT_EQ(EntryOf(shown, 15), (std::array<uint8_t, 3>{63, 63, 63})) << c.name << ": white to write in";
    }
  }
}

}  // namespace
}  // namespace picture
