// Decoding 640 x 480 pictures: our decoder into frame memory against giflib into a
// buffer, on the same files in one run; prints the time ratio ours / giflib per picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/time_reporter.h"
#include "picture/gif_decoder.h"
#include "picture/picture_screen.h"
#include "platform/headless/headless_host.h"
#include "tests/support/giflib_peer.h"

namespace {

constexpr uint16_t kWidth = 640, kHeight = 480;

// The colours are empty and the pixels only reserved, so callers must append the RGB triples and
// then exactly 640 x 480 indices, row by row.
formats::GifImage Blank() {
  formats::GifImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.pixels.reserve(size_t(kWidth) * kHeight);
  return image;
}

// Smooth shading in 256 colours with grain on top.
formats::GifImage Photo() {
  formats::GifImage image = Blank();
  for (int i = 0; i < 256; ++i)
    image.colours.insert(image.colours.end(), {uint8_t(i), uint8_t(i / 2), uint8_t(255 - i)});
  // A fixed seed gives the same picture on each run, which keeps results comparable.
  uint32_t random = 1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Stays between 0.2 and 1.0: the waves add at most 0.3 either way, the slope from 0 to just
      // under 0.2.
      const double v = 0.5 + 0.3 * std::sin(x / 61.0 + y / 97.0) * std::cos(y / 47.0) + 0.2 * (x + y) / 1120.0;
      random = random * 1664525u + 1013904223u;
      // The top byte is below 8 for about one pixel in 32, and one lower bit then picks -1 or +1.
      const int grain = (random >> 24) < 8 ? int(random >> 22 & 1) * 2 - 1 : 0;
      // Multiplying by 53, an odd number, keeps different shades on different indices but moves
      // neighbours far apart: 47 becomes 187 and 48 becomes 240.
      image.pixels.push_back(uint8_t((int(v * 40) + grain + 40) * 53 % 256));
    }
  return image;
}

// A plasma in all 256 colours, its bands climbing down the screen: about the least
// compressible picture of its kind that still fits an entry (64,852 bytes).
formats::GifImage Plasma() {
  formats::GifImage image = Blank();
  // The sines swing 127 around 128, so the values stay within 1 to 255 and fit a byte.
  for (int i = 0; i < 256; ++i)
    image.colours.insert(image.colours.end(), {uint8_t(128 + 127 * std::sin(i * M_PI / 128)),
                                               uint8_t(128 + 127 * std::sin(i * M_PI / 64 + 2)), uint8_t(i)});
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double v = std::sin(x / 74.0) + std::sin(y / 46.0) + std::sin((x + y) / 102.0) +
                       std::sin(std::hypot(x - 320.0, y - 240.0) / 58.0);
      // The y term runs once through the 256 indices from top to bottom. Adding 1024 keeps the sum
      // positive, since v * 20 is never below -80, and as a multiple of 256 it leaves the index
      // unchanged.
      image.pixels.push_back(uint8_t(int(std::floor(v * 20 + y * 256.0 / kHeight + 1024)) & 255));
    }
  return image;
}

// Rectangles and bands of 16 flat colours.
formats::GifImage Flat() {
  formats::GifImage image = Blank();
  for (int i = 0; i < 16; ++i) image.colours.insert(image.colours.end(), {uint8_t(i * 16), uint8_t(255 - i * 16), 128});
  // Blocks of 80 x 60 pixels, shifted by 5 colours right of the diagonal. At x = 100, y = 50 the
  // index is 1 + 0 + 5 = 6.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) image.pixels.push_back(uint8_t((x / 80 + (y / 60) * 3 + (x > y ? 5 : 0)) % 16));
  return image;
}

// Encoded once, on the first call, which main makes before any benchmark runs. Both decoders
// therefore read the same bytes, and references to them stay valid until the program ends.
const std::map<std::string, std::vector<uint8_t>>& Pictures() {
  static const std::map<std::string, std::vector<uint8_t>> pictures = {
      {"photo", tests::EncodeWithGiflib(Photo())},
      {"flat", tests::EncodeWithGiflib(Flat())},
      {"plasma", tests::EncodeWithGiflib(Plasma())},
  };
  return pictures;
}

void BM_Ours(benchmark::State& state, const std::string& name) {
  const std::vector<uint8_t>& gif = Pictures().at(name);
  platform::HeadlessPc pc;
  picture::PictureScreen screen;
  screen.InitPictureMode();
  picture::Palette palette{};
  // One decoder serves all iterations, so building it is not part of the measured time.
  auto decoder = std::make_unique<picture::GifDecoder>();
  for (auto _ : state) {
    // The size is cut to 16 bits here, which loses nothing because main refuses pictures above
    // 65535 bytes.
    decoder->DecodeGif(gif.data(), uint16_t(gif.size()), screen, palette);
    benchmark::DoNotOptimize(pc.machine.vga.frameMemory.data());
  }
  state.SetLabel(std::to_string(gif.size()) + " bytes");
}

void BM_Giflib(benchmark::State& state, const std::string& name) {
  const std::vector<uint8_t>& gif = Pictures().at(name);
  // Allocated once at a byte a pixel, so giflib's figure does not include making this buffer.
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight);
  for (auto _ : state) {
    if (!tests::DecodeRowsWithGiflib(gif, pixels)) state.SkipWithError("giflib failed");
    benchmark::DoNotOptimize(pixels.data());
  }
}

}  // namespace

// Checks and registers each picture, runs the benchmarks, then prints the ratios from the times
// the reporter gathered. Registration comes before the run because the names are built here from
// the map's keys.
int main(int argc, char** argv) {
  for (const auto& [name, gif] : Pictures()) {
    if (gif.empty() || gif.size() > 65535) {
      std::fprintf(stderr, "gif_bench: the %s picture does not fit 65535 bytes (%zu)\n", name.c_str(), gif.size());
      return 1;
    }
    benchmark::RegisterBenchmark(("ours/" + name).c_str(), BM_Ours, name);
    benchmark::RegisterBenchmark(("giflib/" + name).c_str(), BM_Giflib, name);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names must match the registered ones exactly. A picture for which the reporter has no
  // ratio gets no line.
  for (const auto& [name, gif] : Pictures())
    if (auto ratio = reporter.Ratio("ours/" + name, "giflib/" + name))
      std::printf("%-6s ours / giflib = %.3f\n", name.c_str(), *ratio);
  benchmark::Shutdown();
  return 0;
}
