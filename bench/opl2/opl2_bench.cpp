// Rendering speed of the OPL2 core, as "x real time": samples per second / 49716, one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/opl2/opl2.h"
#include "platform/opl2/wide.h"

namespace {

constexpr int kBlock = 1024;
constexpr uint16_t kFnums[9] = {0x158, 0x181, 0x1B0, 0x1CA, 0x202, 0x241, 0x287, 0x2AE, 0x2DA};

// A plucked-piano style FM patch on every channel, with vibrato and tremolo on the carrier.
void LoadPatch(platform::opl2::Opl2& chip) {
  chip.Write(0x01, 0x20);
  chip.Write(0xBD, 0xC0);
  for (int c = 0; c < 9; ++c) {
    const int mod = c % 3 + 8 * (c / 3);
    const int car = mod + 3;
    chip.Write(static_cast<uint8_t>(0x20 + mod), 0x01);
    chip.Write(static_cast<uint8_t>(0x20 + car), 0xE1);
    chip.Write(static_cast<uint8_t>(0x40 + mod), 0x4F);
    chip.Write(static_cast<uint8_t>(0x40 + car), 0x00);
    chip.Write(static_cast<uint8_t>(0x60 + mod), 0xF2);
    chip.Write(static_cast<uint8_t>(0x60 + car), 0xF3);
    chip.Write(static_cast<uint8_t>(0x80 + mod), 0x54);
    chip.Write(static_cast<uint8_t>(0x80 + car), 0x35);
    chip.Write(static_cast<uint8_t>(0xE0 + mod), 0x01);
    chip.Write(static_cast<uint8_t>(0xC0 + c), 0x06);
  }
}

void KeyOn(platform::opl2::Opl2& chip, int channel, uint16_t fnum, int block) {
  chip.Write(static_cast<uint8_t>(0xA0 + channel), static_cast<uint8_t>(fnum & 0xFF));
  chip.Write(static_cast<uint8_t>(0xB0 + channel), static_cast<uint8_t>(0x20 | (block << 2) | (fnum >> 8)));
}

// Each figure names the path it measured: the default one, unless KORVALE_OPL2_SCALAR=1.
void SetRealTimeCounter(benchmark::State& state) {
  bool wide = false;
  if constexpr (platform::opl2::kWideBuilt) wide = platform::opl2::WideSupported();
  state.SetLabel(wide ? "AVX-512" : "scalar");
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.counters["x_real_time"] =
      benchmark::Counter(samples / platform::opl2::kSampleRateHz, benchmark::Counter::kIsRate);
}

void BM_NineHeldChannels(benchmark::State& state) {
  static platform::opl2::Opl2 chip;
  chip.Reset();
  LoadPatch(chip);
  for (int c = 0; c < 9; ++c) KeyOn(chip, c, kFnums[c], 3 + c % 3);
  std::vector<int16_t> out(kBlock);
  for (auto _ : state) {
    chip.Generate(out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  SetRealTimeCounter(state);
}
BENCHMARK(BM_NineHeldChannels);

// A new note (key off, frequency, key on) on one channel every 128 samples (2.6 ms), and a
// pitch-bend style frequency write on another in between.
void BM_BusyWrites(benchmark::State& state) {
  static platform::opl2::Opl2 chip;
  chip.Reset();
  LoadPatch(chip);
  std::vector<int16_t> out(kBlock);
  int note = 0;
  for (auto _ : state) {
    for (int part = 0; part < kBlock; part += 128) {
      const int c = note % 9;
      chip.Write(static_cast<uint8_t>(0xB0 + c), 0x00);
      chip.Generate(out.data() + part, 1);
      KeyOn(chip, c, kFnums[(note * 5) % 9], 2 + note % 4);
      chip.Generate(out.data() + part + 1, 63);
      const int bend = (note + 4) % 9;
      KeyOn(chip, bend, static_cast<uint16_t>(kFnums[bend] + (note & 15)), 4);
      chip.Generate(out.data() + part + 64, 64);
      ++note;
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetRealTimeCounter(state);
}
BENCHMARK(BM_BusyWrites);

// Rhythm mode: melodic channels 0-5 held, a drum pattern struck
// every 512 samples (bass drum and hi-hat, then snare, tom-tom and cymbal).
void BM_RhythmPattern(benchmark::State& state) {
  static platform::opl2::Opl2 chip;
  chip.Reset();
  LoadPatch(chip);
  for (int c = 0; c < 6; ++c) KeyOn(chip, c, kFnums[c], 3 + c % 3);
  for (int c = 6; c < 9; ++c) {
    chip.Write(static_cast<uint8_t>(0xA0 + c), static_cast<uint8_t>(kFnums[c] & 0xFF));
    chip.Write(static_cast<uint8_t>(0xB0 + c), static_cast<uint8_t>((2 << 2) | (kFnums[c] >> 8)));
  }
  std::vector<int16_t> out(kBlock);
  for (auto _ : state) {
    chip.Write(0xBD, 0xE0);
    chip.Write(0xBD, 0xF1);
    chip.Generate(out.data(), 512);
    chip.Write(0xBD, 0xE0);
    chip.Write(0xBD, 0xEE);
    chip.Generate(out.data() + 512, 512);
    benchmark::DoNotOptimize(out.data());
  }
  SetRealTimeCounter(state);
}
BENCHMARK(BM_RhythmPattern);

}  // namespace

BENCHMARK_MAIN();
