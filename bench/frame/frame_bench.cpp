// Composing one text-mode frame (80 x 25 cells to 720 x 400 RGBA pixels), set
// against a plain copy of a buffer of the same output size; prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/machine/compose_frame.h"

namespace {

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
  const size_t bytes =
      size_t(platform::kTextColumns * platform::kCellWidth) * platform::kTextRows * platform::kCellHeight * 4;
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyFrameSizedBuffer);

// Keeps each benchmark's time per iteration so that main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) nsPerIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nsPerIteration;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto compose = reporter.nsPerIteration.find("BM_ComposeTextFrame");
  const auto copy = reporter.nsPerIteration.find("BM_CopyFrameSizedBuffer");
  if (compose != reporter.nsPerIteration.end() && copy != reporter.nsPerIteration.end() && copy->second > 0)
    std::printf("compose / copy of the same size: %.2f\n", compose->second / copy->second);
  benchmark::Shutdown();
  return 0;
}
