// Offline rendering of a module on the headless machine.
#include "formats/module_render.h"

#include <algorithm>
#include <cmath>

#include "music/module_player.h"
#include "platform/headless/headless_host.h"
#include "platform/machine/ports.h"

namespace formats {

namespace {

constexpr double kChunkSeconds = 0.1;

// The run in progress: the counting handler's context.
struct Run {
  const RenderOptions* options = nullptr;
  music::PlayerStatics player;
  platform::InterruptHandler playerEntry;
  uint64_t ticks = 0;
  int loops = 0;
  bool lastLoop = false;    // the asked-for wrap has happened: stop before the next row
  uint64_t stopSample = 0;  // where the sound ends, once it does
};
// Wraps the player's INT 08h handler to count ticks and the song's wraps to order 0: a
// row tick (TickCountdown back at Speed) that leaves the song at order 0, row 0. The
// last loop's last row is heard to its end: the run stops at the next row tick, which
// would begin the song again, and plays nothing after it.
void CountingTimerEntry(void* context) {
  Run& run = *static_cast<Run*>(context);
  if (run.stopSample) return;
  const music::PlayerWorkArea* w = run.player.Work;
  if (run.lastLoop && w->TickCountdown == 1) {
    run.stopSample = platform::Pc().SamplesRendered();
    return;
  }
  ++run.ticks;
  run.playerEntry.entry(run.playerEntry.context);
  if (w->TickCountdown == w->Speed && w->OrderPos == 0 && w->Row == 0) {
    ++run.loops;
    if (run.options->loops > 0 && run.loops == run.options->loops) run.lastLoop = true;
  }
}

// The first moment at which the headless clock has rendered `samples` samples.
int64_t SampleTimeNs(uint64_t samples) {
  return int64_t((samples * 1000000000ull + platform::kSampleRateHz - 1) / platform::kSampleRateHz);
}

}  // namespace

RenderResult RenderModule(const std::vector<uint8_t>& module, const RenderOptions& options) {
  platform::HeadlessPc pc;
  Run run;
  RenderResult result;
  const double limit = options.seconds > 0 ? options.seconds : options.maxSeconds;
  const uint64_t limitSamples = uint64_t(std::llround(limit * platform::kSampleRateHz));
  // The sound ends where the run stops (known by the time the samples that pass
  // it come here) or at the limit.
  uint64_t passed = 0;
  pc.host.add_sound_sink([&](const int16_t* samples, size_t count) {
    const uint64_t end = run.stopSample ? run.stopSample : limitSamples;
    const size_t n = size_t(std::min<uint64_t>(count, end > passed ? end - passed : 0));
    passed += count;
    if (!n) return;
    if (options.onSamples)
      options.onSamples(samples, n);
    else
      result.samples.insert(result.samples.end(), samples, samples + n);
  });
  run.options = &options;
  if (options.onWrite)
    pc.machine.set_opl_write_observer(
        [&run](uint8_t reg, uint8_t value) { run.options->onWrite(run.ticks, reg, value); });

  music::PlayerWorkArea work{};
  music::StartPlayer(run.player, music::OwnTimer, module.data(),
                     uint16_t(std::min<size_t>(module.size(), music::kMaxModuleSize)), &work);
  run.playerEntry = pc.machine.GetVector(platform::kTimerVector);
  pc.machine.SetVector(platform::kTimerVector, {CountingTimerEntry, &run});

  pc.host.set_time_limit_ms(limit * 1000 + 1000);
  const uint64_t chunk = uint64_t(kChunkSeconds * platform::kSampleRateHz);
  for (uint64_t target = chunk;; target += chunk) {
    pc.host.WaitUntil(SampleTimeNs(std::min(target, limitSamples)));
    if (run.stopSample) break;
    if (pc.host.SamplesRendered() >= limitSamples) {
      result.reachedMax = options.seconds <= 0;
      break;
    }
    if (options.onProgress) {
      double done = double(target) / double(limitSamples);
      if (options.loops > 0) {
        const double length = std::max<uint8_t>(1, run.player.Module.Byte(music::kSongLengthOffset));
        done = std::max(done, (run.loops + work.OrderPos / length) / options.loops);
      }
      options.onProgress(std::min(1.0, done));
    }
  }
  // The player's entry goes back first, so that music::StopPlayer restores the BIOS handler.
  pc.machine.SetVector(platform::kTimerVector, run.playerEntry);
  music::StopPlayer(run.player);
  pc.machine.set_opl_write_observer(nullptr);
  pc.host.clear_sound_sinks();

  result.loops = run.loops;
  result.ticks = run.ticks;
  if (options.onProgress) options.onProgress(1.0);
  return result;
}

}  // namespace formats
