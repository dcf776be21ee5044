// Plays a module offline on a headless machine, through the synthesizer, as fast as it
// can: the work of amd-render and of its benchmark.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace formats {

struct RenderOptions {
  double seconds = 0;       // stop after this much sound; 0: no limit of its own
  int loops = 1;            // stop when the song has wrapped to order 0 this often; 0: no limit
  double maxSeconds = 600;  // the limit when neither of the two above is reached
  // Every register write, with the number of timer ticks since the start (0: the start).
  std::function<void(uint64_t tick, uint8_t reg, uint8_t value)> onWrite;
  // Called now and then with the share of the work done, 0..1.
  std::function<void(double done)> onProgress;
  // When set, the sound goes here as it is made, and RenderResult::samples stays empty.
  std::function<void(const int16_t* samples, size_t count)> onSamples;
};

struct RenderResult {
  std::vector<int16_t> samples;  // mono, 49716 Hz (without onSamples)
  int loops = 0;                 // wraps to order 0 heard
  uint64_t ticks = 0;
  bool reachedMax = false;  // stopped by maxSeconds
};

// Runs the player in mode OwnTimer (so tempo effects change the timer rate) on a fresh
// headless machine installed as Pc() for the duration, with fresh player statics.
RenderResult RenderModule(const std::vector<uint8_t>& module, const RenderOptions& options);

}  // namespace formats
