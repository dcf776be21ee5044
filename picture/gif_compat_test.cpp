// Pictures from real encoders (giflib, ImageMagick, our own) decode to the pixels
// and colours that giflib reads from them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/gif_encoder.h"
#include "tests/support/giflib_peer.h"
#include "tests/support/test_gif.h"

namespace picture {
namespace {

using formats::EncodeGif;
using formats::GifEncodeOptions;
using formats::GifImage;
using tests::DecoderHarness;
using tests::DecodeWithGiflib;
using tests::EncodeWithGiflib;
using tests::kOldColour;
using tests::kUntouched;
using tests::PeerDecoded;

// A photo-like picture: smooth shading in `levels` steps with grain on top (a step
// up or down for `grain` of 256 pixels), its steps spread over `colours` distinct colours.
GifImage Photo(uint16_t width, uint16_t height, int colours, int levels, int grain, uint32_t seed) {
  GifImage image;
  image.width = width;
  image.height = height;
  uint32_t random = seed;
  auto next = [&random] { return random = random * 1664525u + 1013904223u; };
  for (int i = 0; i < colours; ++i) {
    // Distinct colours: the index decides the low bits of each component.
    image.colours.push_back(uint8_t((next() >> 24 & 0xF8) | (i & 7)));
    image.colours.push_back(uint8_t((next() >> 24 & 0xF8) | (i >> 3 & 7)));
    image.colours.push_back(uint8_t((next() >> 24 & 0xFC) | (i >> 6 & 3)));
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double v =
          0.5 + 0.3 * std::sin(x / 61.0 + y / 97.0) * std::cos(y / 47.0) + 0.2 * (x + y) / (width + height);
      const uint32_t r = next();
      const int step = int(r >> 24) < grain ? int(r >> 22 & 1) * 2 - 1 : 0;
      image.pixels.push_back(uint8_t(((int(v * levels) + step + levels) * 53) % colours));
    }
  return image;
}

// What the decoder should leave: the giflib pixels where the pixel writers put them
// (a plain image runs on row after row from offset 0, an interlaced one keeps its
// rows at row x 640) and giflib's colours in six bits.
void ExpectSameAsGiflib(const std::vector<uint8_t>& gif, const std::string& name) {
  ASSERT_LE(gif.size(), 65535u) << name << ": the decoder reads at most 65535 bytes";
  const PeerDecoded peer = DecodeWithGiflib(gif);
  ASSERT_EQ(peer.error, "") << name;
  ASSERT_LE(peer.image.width, 640) << name;
  ASSERT_LE(peer.image.height, 480) << name;
  std::vector<uint8_t> frame(platform::kFrameSize, kUntouched);
  for (int y = 0; y < peer.image.height; ++y)
    for (int x = 0; x < peer.image.width; ++x) {
      const size_t at = size_t(y) * peer.image.width + size_t(x);
      frame[peer.interlaced ? size_t(y) * 640 + size_t(x) : at] = peer.image.pixels[at];
    }
  std::vector<uint8_t> palette(768, kOldColour);
  for (size_t i = 0; i < size_t(peer.colourCount) * 3; ++i) palette[i] = uint8_t(peer.image.colours[i] >> 2);

  DecoderHarness h;
  h.Decode(gif);
  int wrong = 0;
  for (size_t offset = 0; offset < frame.size(); ++offset)
    if (h.Frame()[offset] != frame[offset] && wrong++ < 3)
      ADD_FAILURE() << name << ": frame offset " << offset << " holds " << int(h.Frame()[offset]) << ", giflib "
                    << int(frame[offset]);
  EXPECT_EQ(std::vector<uint8_t>(h.palette.begin(), h.palette.end()), palette) << name;
  EXPECT_EQ(h.pc.machine.console.Transcript(), "") << name;
}

struct EncoderCase {
  std::string name;
  GifImage image;
  bool interlaced = false;
  bool localTable = false;
};

std::vector<EncoderCase> Cases() {
  std::vector<EncoderCase> cases = {
      {"photo 640 x 480, 256 colours", Photo(640, 480, 256, 40, 8, 1)},
      {"photo 640 x 480, 256 colours, interlaced", Photo(640, 480, 256, 40, 8, 2), true},
      {"photo 640 x 480, local table", Photo(640, 480, 200, 40, 8, 3), false, true},
      {"grainy photo 320 x 200", Photo(320, 200, 256, 256, 128, 4)},
      {"grainy photo 203 x 157, interlaced, local table", Photo(203, 157, 100, 100, 128, 5), true, true},
      {"1 x 1", Photo(1, 1, 2, 2, 0, 6)},
      {"640 x 1, interlaced", Photo(640, 1, 16, 16, 64, 7), true},
  };
  // Code sizes 2 to 8.
  for (int bits = 1; bits <= 8; ++bits) {
    const int colours = 1 << bits;
    cases.push_back({std::to_string(colours) + " colours, 317 x 211",
                     Photo(317, 211, colours, colours, 64, uint32_t(10 + bits)), bits % 2 == 0});
  }
  return cases;
}

TEST(GifCompatibility, GiflibPictures) {
  for (const EncoderCase& c : Cases()) {
    const std::vector<uint8_t> gif = EncodeWithGiflib(c.image, {c.interlaced, c.localTable});
    ASSERT_FALSE(gif.empty()) << c.name;
    ASSERT_EQ(DecodeWithGiflib(gif).image.pixels, c.image.pixels) << c.name << ": giflib reads its own picture";
    ExpectSameAsGiflib(gif, "giflib, " + c.name);
  }
}

TEST(GifCompatibility, OwnEncoderWithAndWithoutDeferredClears) {
  // A deferred clear keeps the full table going with 12-bit codes.
  for (const EncoderCase& c : Cases())
    for (bool deferred : {false, true}) {
      GifEncodeOptions options;
      options.interlaced = c.interlaced;
      options.localTable = c.localTable;
      options.deferredClear = deferred;
      const std::vector<uint8_t> gif = EncodeGif(c.image, options);
      const std::string name = std::string(deferred ? "deferred clears, " : "own encoder, ") + c.name;
      ASSERT_EQ(DecodeWithGiflib(gif).image.pixels, c.image.pixels) << name << ": giflib reads it";
      ExpectSameAsGiflib(gif, name);
    }
  GifEncodeOptions wide;
  wide.minimumCodeSize = 8;
  ExpectSameAsGiflib(EncodeGif(Photo(300, 200, 4, 4, 64, 8), wide), "4 colours at minimum code size 8");
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ImageMagick's convert, run on a PPM of the picture, writing GIF87a and GIF89a by
// turns. Its colour table may come in another order, so the source is compared by colour.
TEST(GifCompatibility, ImageMagickPictures) {
  if (std::system("convert -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick convert";
  const std::string dir = ::testing::TempDir() + "gif_compat_" + std::to_string(::getpid()) + "/";
  std::filesystem::create_directories(dir);
  const std::string ppm = dir + "picture.ppm", gifPath = dir + "picture.gif";
  bool gif87 = false;
  for (const EncoderCase& c : Cases()) {
    if (c.localTable) continue;
    gif87 = !gif87;
    const std::string name = std::string(gif87 ? "convert GIF87a, " : "convert GIF89a, ") + c.name;
    {
      std::ofstream out(ppm, std::ios::binary);
      out << "P6 " << c.image.width << " " << c.image.height << " 255\n";
      for (uint8_t pixel : c.image.pixels) out.write(reinterpret_cast<const char*>(&c.image.colours[pixel * 3u]), 3);
    }
    const std::string command =
        "convert " + ppm + (c.interlaced ? " -interlace GIF " : " ") + (gif87 ? "GIF87:" : "GIF:") + gifPath;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<uint8_t> gif = ReadFile(gifPath);
    ASSERT_GE(gif.size(), 6u) << name;
    ASSERT_EQ(std::string(gif.begin(), gif.begin() + 6), gif87 ? "GIF87a" : "GIF89a") << name;

    const PeerDecoded peer = DecodeWithGiflib(gif);
    ASSERT_EQ(peer.error, "") << name;
    ASSERT_EQ(peer.interlaced, c.interlaced) << name;
    ASSERT_EQ(peer.image.pixels.size(), c.image.pixels.size()) << name;
    for (size_t k = 0; k < c.image.pixels.size(); ++k)
      for (unsigned part = 0; part < 3; ++part)
        ASSERT_EQ(peer.image.colours[peer.image.pixels[k] * 3u + part], c.image.colours[c.image.pixels[k] * 3u + part])
            << name << ": convert changed the colour of pixel " << k;
    ExpectSameAsGiflib(gif, name);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace picture
