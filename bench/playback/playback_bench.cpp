// Art at modem speed costs the viewer a wake-up per byte: at 115200 baud some
// 11,500 a second, each feeding a byte to the terminal and copying the screen
// to text memory. How many times faster than real time one core does that for
// a 64 KB piece, beside drawing the same piece at once; the ratio is what a
// byte at its own moment costs over a byte in a batch. The viewer's own part,
// opening a tall piece to play and offering it whole at its end, is the third.
// Each prints its speed against the modem's (x_real_time), and the end of the
// run the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/playback.h"
#include "app/viewer_state.h"
#include "bench/support/time_reporter.h"
#include "platform/headless/headless_host.h"
#include "textscreen/standard_ansi.h"
#include "textscreen/terminal_playback.h"

namespace {

constexpr int32_t kBaud = 115200;
constexpr int32_t kPieceBytes = 65536;

// 64 KB of the usual stuff of art: colour changes, block characters, line ends
// that scroll the screen, and now and then a cursor move back up.
std::vector<uint8_t> Piece() {
  std::string art;
  for (int line = 0; art.size() < 65000; ++line) {
    art += "\x1b[" + std::to_string(30 + line % 8) + ";" + std::to_string(40 + line / 8 % 8) + "m";
    for (int i = 0; i < 60; ++i) art += char(0xB0 + (line + i) % 4);
    art += line % 40 == 39 ? "\x1b[20A" : "\r\n";
  }
  art.resize(kPieceBytes, ' ');
  return std::vector<uint8_t>(art.begin(), art.end());
}

// The piece's time over the modem: what every benchmark sets its speed against.
const int64_t kRealNs = textscreen::TransferNs(kPieceBytes, kBaud);

void CountRealTime(benchmark::State& state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * kPieceBytes);
  state.counters["x_real_time"] =
      benchmark::Counter(double(kRealNs) / 1e9 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Plays the piece on a fresh screen in each iteration, `play` taking it to its
// end: both benchmarks share everything but that.
template <typename Play>
void PlayPiece(benchmark::State& state, Play play) {
  platform::HeadlessPc pc;
  const std::vector<uint8_t> piece = Piece();
  for (auto _ : state) {
    textscreen::TextCanvas canvas;
    canvas.Init(80, -25);
    textscreen::TerminalPlayback playback(piece.data(), kPieceBytes, canvas, 0, 0, 25, kBaud, 0);
    play(playback, canvas);
    benchmark::DoNotOptimize(pc.machine.vga.textMemory.data());
  }
  CountRealTime(state);
}

void BM_PlaybackByteByByte(benchmark::State& state) {
  PlayPiece(state, [](textscreen::TerminalPlayback& playback, textscreen::TextCanvas& canvas) {
    while (!playback.Done()) {
      playback.AdvanceTo(playback.NextMomentNs());
      canvas.ShowRect(0, 0, 79, 24);
    }
  });
}
BENCHMARK(BM_PlaybackByteByByte)->Unit(benchmark::kMillisecond);

void BM_AtOnce(benchmark::State& state) {
  PlayPiece(state, [](textscreen::TerminalPlayback& playback, textscreen::TextCanvas& canvas) {
    playback.Finish();
    canvas.ShowRect(0, 0, 79, 24);
  });
}
BENCHMARK(BM_AtOnce)->Unit(benchmark::kMillisecond);

// The viewer's playback of the piece from its opening to the whole piece
// offered at its end, all bytes at once in between: what the viewer adds to
// the bytes' own cost.
void BM_ViewerOpensAndEndsATallPiece(benchmark::State& state) {
  platform::HeadlessPc pc;
  const std::vector<uint8_t> piece = Piece();
  app::ViewerState viewer;
  viewer.ItemRows = textscreen::kMaxArtHeight;
  viewer.LastShownRow = 24 + viewer.ItemRows;
  viewer.OpeningBaud = kBaud;
  viewer.Canvas = std::make_unique<textscreen::TextCanvas>();
  viewer.Canvas->Init(80, viewer.ItemRows);
  const app::ForeignItem item{false, "TALL", textscreen::ArtFormat::Ansi};
  textscreen::KeyStateTable keys{};
  for (auto _ : state) {
    app::PreparePlayback(viewer, item, piece, kPieceBytes, 0, 25);
    app::FinishPlayback(viewer);
    app::PlaybackPass(viewer, keys);
    benchmark::DoNotOptimize(pc.machine.vga.textMemory.data());
  }
  CountRealTime(state);
}
BENCHMARK(BM_ViewerOpensAndEndsATallPiece)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("a %d-byte piece takes %.2f s at %d baud\n", int(kPieceBytes), double(kRealNs) / 1e9, int(kBaud));
  for (const char* name : {"BM_PlaybackByteByByte", "BM_AtOnce", "BM_ViewerOpensAndEndsATallPiece"})
    if (auto seconds = reporter.SecondsPerIteration(name))
      std::printf("%-32s %8.0f x real time\n", name, double(kRealNs) / 1e9 / *seconds);
  if (auto ratio = reporter.Ratio("BM_PlaybackByteByByte", "BM_AtOnce"))
    std::printf("byte by byte / at once = %.2f\n", *ratio);
  benchmark::Shutdown();
  return 0;
}
