// Art at modem speed costs the viewer a wake-up per byte: at 115200 baud some
// 11,500 a second, each feeding a byte to the terminal and copying the screen
// to text memory. How many times faster than real time one core does that for
// a 64 KB piece, beside drawing the same piece at once; the ratio is what a
// byte at its own moment costs over a byte in a batch.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "textscreen/standard_ansi.h"
#include "textscreen/terminal_playback.h"

namespace {

constexpr int32_t kBaud = 115200;

// 64 KB of the usual stuff of art: colour changes, block characters, line ends
// that scroll the screen, and now and then a cursor move back up.
std::vector<uint8_t> Piece() {
  std::string art;
  for (int line = 0; art.size() < 65000; ++line) {
    art += "\x1b[" + std::to_string(30 + line % 8) + ";" + std::to_string(40 + line / 8 % 8) + "m";
    for (int i = 0; i < 60; ++i) art += char(0xB0 + (line + i) % 4);
    art += line % 40 == 39 ? "\x1b[20A" : "\r\n";
  }
  art.resize(65536, ' ');
  return std::vector<uint8_t>(art.begin(), art.end());
}

void BM_PlaybackByteByByte(benchmark::State& state) {
  platform::HeadlessPc pc;
  const std::vector<uint8_t> piece = Piece();
  for (auto _ : state) {
    textscreen::TextCanvas canvas;
    canvas.Init(80, -25);
    textscreen::TerminalPlayback playback(piece.data(), int32_t(piece.size()), canvas, 0, 0, 25, kBaud, 0);
    while (!playback.Done()) {
      playback.AdvanceTo(playback.NextMomentNs());
      canvas.ShowRect(0, 0, 79, 24);
    }
    benchmark::DoNotOptimize(pc.machine.vga.textMemory.data());
  }
  const double realS = double(textscreen::TransferNs(int64_t(piece.size()), kBaud)) / 1e9;
  state.counters["x_real_time"] = benchmark::Counter(realS * double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(piece.size()));
}
BENCHMARK(BM_PlaybackByteByByte)->Unit(benchmark::kMillisecond);

void BM_AtOnce(benchmark::State& state) {
  platform::HeadlessPc pc;
  const std::vector<uint8_t> piece = Piece();
  for (auto _ : state) {
    textscreen::TextCanvas canvas;
    canvas.Init(80, -25);
    textscreen::TerminalPlayback playback(piece.data(), int32_t(piece.size()), canvas, 0, 0, 25, kBaud, 0);
    playback.Finish();
    canvas.ShowRect(0, 0, 79, 24);
    benchmark::DoNotOptimize(pc.machine.vga.textMemory.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(piece.size()));
}
BENCHMARK(BM_AtOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
