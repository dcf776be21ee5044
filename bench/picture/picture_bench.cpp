// Opening a photo of a pack, 1920 x 1080 in true colour: libpng's or libjpeg's
// decoding alone against the whole reader (decoding, median cut, the map to 256
// colours at full size, the shrunk copy), on the same files in one run; prints the
// time ratio whole / decoding for each kind.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/time_reporter.h"
#include "picture/jpeg_picture.h"
#include "picture/png_picture.h"
#include "picture/read_picture.h"
#include "tests/support/test_pictures.h"

namespace {

constexpr uint32_t kWidth = 1920, kHeight = 1080;

// Smooth shading in every colour with some grain: a photo's many colours.
tests::RgbPixels Photo() {
  tests::RgbPixels pixels = tests::FilledRgb(kWidth, kHeight, 0, 0, 0);
  uint32_t random = 1;
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      random = random * 1664525u + 1013904223u;
      const int grain = int(random >> 29) - 4;
      auto level = [grain](double v) { return uint8_t(std::clamp(int(128 + 120 * v) + grain, 0, 255)); };
      pixels.Set(x, y, level(std::sin(x / 170.0) * std::cos(y / 90.0)), level(std::sin((x + y) / 300.0)),
                 level(std::cos(x / 260.0 - y / 140.0)));
    }
  return pixels;
}

const std::map<std::string, std::vector<uint8_t>>& Files() {
  static const std::map<std::string, std::vector<uint8_t>> files = [] {
    const tests::RgbPixels photo = Photo();
    return std::map<std::string, std::vector<uint8_t>>{{"png", tests::EncodePng(photo)},
                                                       {"jpeg", tests::EncodeJpeg(photo)}};
  }();
  return files;
}

void BM_Decode(benchmark::State& state, const std::string& kind) {
  const std::vector<uint8_t>& file = Files().at(kind);
  for (auto _ : state) {
    picture::RgbImage image;
    std::string note;
    const bool read = kind == "png" ? picture::ReadPng(file.data(), file.size(), image, note)
                                    : picture::ReadJpeg(file.data(), file.size(), image, note);
    if (!read) state.SkipWithError(note.c_str());
    benchmark::DoNotOptimize(image.rgb.data());
  }
  state.SetLabel(std::to_string(file.size()) + " bytes");
}

void BM_Whole(benchmark::State& state, const std::string& kind) {
  const std::vector<uint8_t>& file = Files().at(kind);
  for (auto _ : state) {
    picture::Picture shown;
    if (!picture::ReadPicture(file.data(), file.size(), shown)) state.SkipWithError(shown.note.c_str());
    benchmark::DoNotOptimize(shown.fitted.pixels.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const auto& [kind, file] : Files()) {
    benchmark::RegisterBenchmark(("decode/" + kind).c_str(), BM_Decode, kind)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("whole/" + kind).c_str(), BM_Whole, kind)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [kind, file] : Files())
    if (auto ratio = reporter.Ratio("whole/" + kind, "decode/" + kind))
      std::printf("%-4s whole / decoding = %.3f\n", kind.c_str(), *ratio);
  return 0;
}
