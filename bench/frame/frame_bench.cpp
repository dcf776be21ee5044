// Composing one text-mode frame (80 x 25 cells to 720 x 400 RGBA pixels), set
// against a plain copy of a buffer of the same output size; prints the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/machine/compose_frame.h"

namespace {

constexpr size_t kFrameBytes =
    size_t(platform::kTextColumns * platform::kCellWidth) * platform::kTextRows * platform::kCellHeight * 4;

// A busy screen: every code and every attribute, blinking off, cursor shown.
platform::Vga BusyScreen() {
  platform::Vga vga;
  vga.SetTextMode();
  vga.SetBlink(false);
  for (int i = 0; i < platform::kTextColumns * platform::kTextRows; ++i) {
    vga.textMemory[size_t(i) * 2] = uint8_t(i * 7);
    vga.textMemory[size_t(i) * 2 + 1] = uint8_t(i * 13 + 5);
  }
  vga.cursorColumn = 40;
  vga.cursorRow = 12;
  return vga;
}

void BM_ComposeTextFrame(benchmark::State& state) {
  const platform::Vga vga = BusyScreen();
  platform::Image image;
  uint64_t frame = 0;
  for (auto _ : state) {
    platform::ComposeFrame(vga, frame++, image);
    benchmark::DoNotOptimize(image.rgba.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeTextFrame);

void BM_CopyFrameSizedBuffer(benchmark::State& state) {
  std::vector<uint8_t> from(kFrameBytes, 0x5A), to(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyFrameSizedBuffer);

// The ratio: composes and copies taken in turns, in rounds of a few of each, and the
// fastest round of each kept, so that other work on the machine skews it least.
double ComposeOverCopy() {
  constexpr int kRounds = 400, kPerRound = 8;
  const platform::Vga vga = BusyScreen();
  platform::Image image;
  std::vector<uint8_t> from(kFrameBytes, 0x5A), to(kFrameBytes);
  auto fastest = [](double best, auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPerRound; ++i) work(i);
    return std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  };
  double compose = 1e30, copy = 1e30;
  uint64_t frame = 0;
  for (int round = 0; round < kRounds; ++round) {
    compose = fastest(compose, [&](int) {
      platform::ComposeFrame(vga, frame++, image);
      benchmark::DoNotOptimize(image.rgba.data());
      benchmark::ClobberMemory();
    });
    copy = fastest(copy, [&](int) {
      std::memcpy(to.data(), from.data(), kFrameBytes);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    });
  }
  return compose / copy;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  std::printf("compose / copy of the same size: %.2f\n", ComposeOverCopy());
  benchmark::Shutdown();
  return 0;
}
