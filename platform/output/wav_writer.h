// Writes sound as a 16-bit mono PCM WAV file as it is made.
#pragma once

#include <cstdint>
#include <string>

#include "platform/output/output_file.h"

namespace platform {

// The most samples one WAV file holds: its sizes are 32-bit.
constexpr uint64_t kMaxWavSamples = (0xFFFFFFFFull - 36) / 2;

// A WAV file written as the sound comes: a header with sizes of 0 first, the
// samples, and the sizes filled in by Finish. The file appears under its name
// only when it is complete.
class WavStream {
 public:
  // False with `error` (naming the file) when it cannot be created.
  bool Open(const std::string& path, int rateHz, std::string& error);
  // Samples past what a WAV file holds, or after a failed write, are not written;
  // Finish reports them.
  void Write(const int16_t* samples, size_t count);
  // False with `error` set when any of it could not be written.
  bool Finish(std::string& error);

 private:
  OutputFile file_;
  std::string path_;
  int rateHz_ = 0;
  uint64_t samples_ = 0;
  bool overflow_ = false;
};

}  // namespace platform
