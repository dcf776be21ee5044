#include "platform/sdl/silent_timer.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

namespace platform {

void SilentTimer::Start() {
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void SilentTimer::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard guard(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

namespace {

constexpr uint64_t kNsPerSecond = 1000000000;

// Samples due `ns` after the start, and the first moment at which `samples` are.
uint64_t SamplesAt(uint64_t ns) {
  return ns / kNsPerSecond * kSampleRateHz + ns % kNsPerSecond * kSampleRateHz / kNsPerSecond;
}
uint64_t NsOf(uint64_t samples) {
  return samples / kSampleRateHz * kNsPerSecond +
         (samples % kSampleRateHz * kNsPerSecond + kSampleRateHz - 1) / kSampleRateHz;
}

}  // namespace

void SilentTimer::Run() {
  pthread_setname_np(pthread_self(), "silent timer");
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  uint64_t done = 0;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    const uint64_t due = SamplesAt(uint64_t((Clock::now() - start) / std::chrono::nanoseconds(1)));
    if (due > done) {
      lock.unlock();
      machine_.RenderAudio(nullptr, size_t(due - done));
      lock.lock();
      done = due;
    }
    // The tick comes once the samples still to go before it are due.
    const uint64_t tick = done + std::max<uint64_t>(machine_.SamplesToNextTimerTick(), 1);
    const auto at = start + std::chrono::nanoseconds(NsOf(tick));
    wake_.wait_until(lock, at, [this] { return stop_; });
  }
}

}  // namespace platform
