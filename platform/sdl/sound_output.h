// The sound of the machine through SDL's audio: the desktop's sound server, else
// the card, with the timer interrupt run from the audio callback at exact
// samples; without a device (or when sound is not wanted) the silent timer
// thread runs the timer interrupt instead. The window and the terminal host
// both play through it; it needs no window.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/machine/machine.h"
#include "platform/sdl/silent_timer.h"

namespace platform {

class SoundOutput {
 public:
  explicit SoundOutput(Machine& machine) : machine_(machine), silentTimer_(machine) {}
  ~SoundOutput() { Stop(); }
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // The timer starts on the silent thread; with `wanted` false no device is ever opened.
  void Start(bool wanted);
  // Called on the main thread between the program's steps: once the program has
  // written the chip, the silent timer hands the timer interrupt over to the
  // sound device, which goes on from the same sample. Without a device it says
  // so in one line and the program runs silent.
  void OpenOnceNeeded();
  // Stops the device or the silent thread; no tick comes afterwards.
  void Stop();

  bool Silent() const { return silentTimer_.Running(); }
  uint64_t Callbacks() const { return callbacks_; }
  double LongestCallbackMs() const { return longestCallbackNs_ / 1e6; }
  // A buffer of 82 ms: a sound server wakes the audio thread a few times per
  // buffer, and each wake-up costs about as much as synthesizing a millisecond, so
  // a smaller one costs more than the synthesis itself. The timer interrupt still
  // falls on exact samples inside it.
  static constexpr int kBufferSamples = 4096;

 private:
  static void Callback(void* self, uint8_t* stream, int length);

  Machine& machine_;
  SilentTimer silentTimer_;
  uint32_t device_ = 0;
  bool tried_ = false;
  std::atomic<uint64_t> callbacks_{0};
  std::atomic<int64_t> longestCallbackNs_{0};
};

}  // namespace platform
