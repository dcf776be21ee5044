// The chip's 49716 Hz sound at a video's 48 kHz, through libswresample. The same
// samples come out however the input is cut into pieces, so a test can resample a
// whole capture at once and expect what the writer made from it piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

constexpr int kVideoSampleRateHz = 48000;

class SoundResampler {
 public:
  SoundResampler();  // throws std::bad_alloc when the library cannot set up
  ~SoundResampler();
  SoundResampler(const SoundResampler&) = delete;
  SoundResampler& operator=(const SoundResampler&) = delete;

  // Appends the 48 kHz samples for `count` more chip samples to `out`. The first
  // output sample is at the time of the first input sample.
  void Convert(const int16_t* samples, size_t count, std::vector<int16_t>& out);
  // Appends what the filter still holds, at the end of the sound.
  void Flush(std::vector<int16_t>& out);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace platform
