// Speed of amd-render's work, the player, the machine and the synthesizer together, as
// "x real time" (seconds of sound per second of one core), on three minutes of a busy
// generated module and of each demo module. Each is set against the synthesizer alone
// making the same sound from the same register writes: the ratio render / synthesis
// shows what the player and the machine add.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "formats/module_render.h"
#include "formats/module_source.h"
#include "platform/machine/pc.h"
#include "platform/opl2/opl2.h"
#include "tools/common/files.h"

namespace {

constexpr double kSecondsPerRun = 180;

// Every channel strikes a note on every row at speed 3, with a slide, arpeggio, portamento
// or volume slide running on the effect ticks between.
std::vector<uint8_t> BusyModule() {
  formats::ModuleSong song;
  for (int i = 0; i < 9; ++i) {
    formats::SourceInstrument& instrument = song.instruments[i];
    instrument.defined = true;
    instrument.registers = {
        uint8_t(0x21 + i % 3),  uint8_t(0x10 + i), 0xF3, 0x54, uint8_t(i % 4), 0xE1, 0x00, 0xF2, 0x35, 0x00,
        uint8_t(0x06 + (i & 1))};
  }
  const uint8_t effects[] = {1, 2, 0, 8, 9, 4};
  const uint8_t params[] = {3, 2, 47, 20, 23, 50};
  for (int p = 0; p < 4; ++p) {
    formats::SourcePattern& pattern = song.patterns.emplace_back();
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
  if (!formats::BuildModule(song, module, error)) std::abort();
  return module;
}

// The demo module compiled from content/music, or empty when the source is not there.
std::vector<uint8_t> DemoModule(const char* source) {
  const char* root = std::getenv("KORVALE_SOURCE_DIR");
  std::vector<uint8_t> text;
  std::string error;
  if (!tools::ReadFileBytes(std::string(root ? root : KORVALE_SOURCE_DIR) + "/content/music/" + source,
                            {1 << 20, "a demo module's source has at most 1 MiB"}, text, error))
    return {};
  formats::ModuleSong song;
  std::vector<std::string> warnings;
  std::vector<uint8_t> module;
  if (!formats::ParseModuleSource(std::string(text.begin(), text.end()), source, song, error, warnings) ||
      !formats::BuildModule(song, module, error))
    return {};
  return module;
}

struct Write {
  uint64_t sample;
  uint8_t reg, value;
};

formats::RenderOptions ThreeMinutes() {
  formats::RenderOptions options;
  options.seconds = kSecondsPerRun;
  options.loops = 0;
  return options;
}

// The register writes of a run, each at the sample it reaches. In a timer tick the
// player's k-th write sends its data byte after k whole writes (28 status reads each)
// and the 6 reads behind its address byte, and every read is a microsecond of chip time.
std::vector<Write> RecordWrites(const std::vector<uint8_t>& module, std::vector<int16_t>& sound) {
  constexpr uint64_t kReadsPerWrite = 28, kReadsBeforeData = 6, kReadNs = 1000;
  std::vector<Write> writes;
  uint64_t lastTick = 0, inTick = 0;
  formats::RenderOptions recording = ThreeMinutes();
  recording.onWrite = [&](uint64_t tick, uint8_t reg, uint8_t value) {
    if (tick != lastTick) lastTick = tick, inTick = 0;
    const uint64_t reads = tick == 0 ? 0 : inTick++ * kReadsPerWrite + kReadsBeforeData;
    const uint64_t delay = reads * kReadNs * platform::opl2::kSampleRateHz / 1000000000;
    writes.push_back({platform::Pc().SamplesRendered() + delay, reg, value});
  };
  sound = formats::RenderModule(module, recording).samples;
  return writes;
}

// The chip alone making the same sound from the same writes, every sample in the DAC's
// format as the machine hands it on; into `sound` when given.
void Synthesize(const std::vector<Write>& writes, std::vector<int16_t>* sound = nullptr) {
  const uint64_t total = uint64_t(kSecondsPerRun * platform::opl2::kSampleRateHz);
  int16_t chunk[4096];
  platform::opl2::Opl2 chip;
  uint64_t done = 0;
  size_t next = 0;
  while (done < total) {
    for (; next < writes.size() && writes[next].sample <= done; ++next)
      chip.Write(writes[next].reg, writes[next].value);
    const uint64_t until = next < writes.size() ? std::min(writes[next].sample, total) : total;
    const size_t n = size_t(std::min<uint64_t>(until - done, std::size(chunk)));
    chip.Generate(chunk, n);
    for (size_t i = 0; i < n; ++i) chunk[i] = platform::opl2::ToDacFormat(chunk[i]);
    benchmark::DoNotOptimize(chunk);
    if (sound) sound->insert(sound->end(), chunk, chunk + n);
    done += n;
  }
}

double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration renders three minutes and then synthesizes them alone; the fastest of
// each over the iterations makes the ratio, so that a busy machine skews it least.
void BM_RenderAgainstSynthesis(benchmark::State& state, const std::vector<uint8_t>& module) {
  if (module.empty()) {
    state.SkipWithError("module not found");
    return;
  }
  std::vector<int16_t> rendered, synthesized;
  const std::vector<Write> writes = RecordWrites(module, rendered);
  Synthesize(writes, &synthesized);
  if (synthesized != rendered) {
    state.SkipWithError("the synthesizer alone does not make the rendered sound");
    return;
  }
  const formats::RenderOptions options = ThreeMinutes();
  double render = 1e30, synthesis = 1e30;
  for (auto _ : state) {
    render = std::min(render, SecondsOf([&] {
                        const formats::RenderResult result = formats::RenderModule(module, options);
                        benchmark::DoNotOptimize(result.samples.data());
                      }));
    synthesis = std::min(synthesis, SecondsOf([&] { Synthesize(writes); }));
  }
  state.counters["render_ms"] = render * 1e3;
  state.counters["synthesis_ms"] = synthesis * 1e3;
  state.counters["x_real_time"] = kSecondsPerRun / render;
  state.counters["ratio"] = render / synthesis;
}

const std::map<std::string, std::vector<uint8_t>>& Modules() {
  static const std::map<std::string, std::vector<uint8_t>> modules = {
      {"busy", BusyModule()},
      {"korvale", DemoModule("korvale.amds")},
      {"1st_time", DemoModule("1st_time.amds")},
      {"dnbforce", DemoModule("dnbforce.amds")},
  };
  return modules;
}

// Keeps every run's ratio, to print them together at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (auto ratio = run.counters.find("ratio"); ratio != run.counters.end() && !run.error_occurred)
        ratios_.emplace_back(run.benchmark_name(), ratio->second.value);
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    for (const auto& [name, ratio] : ratios_) std::printf("%-28s render / synthesis = %.3f\n", name.c_str(), ratio);
  }

 private:
  std::vector<std::pair<std::string, double>> ratios_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const auto& [name, module] : Modules())
    benchmark::RegisterBenchmark(("render/" + name).c_str(), BM_RenderAgainstSynthesis, module)
        ->Iterations(4)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
