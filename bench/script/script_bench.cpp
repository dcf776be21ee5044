// The headless host's timed events, as a long key script schedules them: the cost
// of one event in a run of 100,000 set against one in a run of 10,000. Near 1 when
// each event costs the same however many there are; 10 when it grows with them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/headless/headless_host.h"

namespace {

// Schedules `count` events a microsecond apart and runs them all; seconds taken.
double RunEvents(int count) {
  platform::HeadlessPc pc;
  int ran = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) pc.host.ScheduleAction(i * 0.001, [&ran] { ++ran; });
  pc.host.WaitUntil(int64_t(count) * 1000 + 1);
  benchmark::DoNotOptimize(ran);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ScriptEvents(benchmark::State& state) {
  for (auto _ : state) RunEvents(int(state.range(0)));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScriptEvents)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The fastest of a few runs of each size, taken in turns.
double PerEventRatio() {
  constexpr int kSmall = 10000, kLarge = 100000, kRounds = 5;
  double small = 1e30, large = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    small = std::min(small, RunEvents(kSmall) / kSmall);
    large = std::min(large, RunEvents(kLarge) / kLarge);
  }
  return large / small;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  std::printf("one event of 100,000 / one of 10,000: %.2f\n", PerEventRatio());
  benchmark::Shutdown();
  return 0;
}
