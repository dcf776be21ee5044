// Speed of amd-render's work, the player and the synthesizer together, as "x real time"
// (seconds of sound per second of one core): a busy generated module and the demo modules.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "music/module_render.h"
#include "music/module_source.h"
#include "tools/common/files.h"

namespace {

constexpr double kSecondsPerRun = 20;

// Every channel strikes a note on every row at speed 3, with a slide, arpeggio, portamento
// or volume slide running on the effect ticks between.
std::vector<uint8_t> BusyModule() {
  music::ModuleSong song;
  for (int i = 0; i < 9; ++i) {
    music::SourceInstrument& instrument = song.instruments[i];
    instrument.defined = true;
    instrument.registers = {
        uint8_t(0x21 + i % 3),  uint8_t(0x10 + i), 0xF3, 0x54, uint8_t(i % 4), 0xE1, 0x00, 0xF2, 0x35, 0x00,
        uint8_t(0x06 + (i & 1))};
  }
  const uint8_t effects[] = {1, 2, 0, 8, 9, 4};
  const uint8_t params[] = {3, 2, 47, 20, 23, 50};
  for (int p = 0; p < 4; ++p) {
    music::SourcePattern& pattern = song.patterns.emplace_back();
    for (int c = 0; c < 9; ++c) {
      for (int row = 0; row < 64; ++row) {
        const int k = (p * 64 + row) * 9 + c;
        music::TrackEvent e{uint8_t(1 + k % 12), uint8_t(2 + (c + row / 16) % 5), uint8_t(1 + c), effects[k % 6],
                            params[k % 6]};
        if (p == 0 && row == 0 && c == 0) e.effect = 7, e.param = 3;
        pattern.cells[c][row] = music::EncodeEvent(e);
      }
    }
    song.orders.push_back(uint8_t(p));
  }
  std::vector<uint8_t> module;
  std::string error;
  if (!music::BuildModule(song, module, error)) std::abort();
  return module;
}

// The demo module compiled from content/music, or empty when the source is not there.
std::vector<uint8_t> DemoModule(const char* source) {
  const char* root = std::getenv("KORVALE_SOURCE_DIR");
  std::vector<uint8_t> text;
  std::string error;
  if (!tools::ReadFileBytes(std::string(root ? root : KORVALE_SOURCE_DIR) + "/content/music/" + source, text, error))
    return {};
  music::ModuleSong song;
  std::vector<std::string> warnings;
  std::vector<uint8_t> module;
  if (!music::ParseModuleSource(std::string(text.begin(), text.end()), source, song, error, warnings) ||
      !music::BuildModule(song, module, error))
    return {};
  return module;
}

void Render(benchmark::State& state, const std::vector<uint8_t>& module) {
  if (module.empty()) {
    state.SkipWithError("module not found");
    return;
  }
  music::RenderOptions options;
  options.seconds = kSecondsPerRun;
  options.loops = 0;
  for (auto _ : state) {
    const music::RenderResult result = music::RenderModule(module, options);
    benchmark::DoNotOptimize(result.samples.data());
  }
  state.counters["x_real_time"] =
      benchmark::Counter(double(state.iterations()) * kSecondsPerRun, benchmark::Counter::kIsRate);
}

void BM_BusyModule(benchmark::State& state) { Render(state, BusyModule()); }
void BM_Korvale(benchmark::State& state) { Render(state, DemoModule("korvale.amds")); }
void BM_FirstTime(benchmark::State& state) { Render(state, DemoModule("1st_time.amds")); }
void BM_DnbForce(benchmark::State& state) { Render(state, DemoModule("dnbforce.amds")); }

}  // namespace

BENCHMARK(BM_BusyModule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Korvale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DnbForce)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
