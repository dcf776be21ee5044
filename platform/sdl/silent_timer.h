// Without a sound card the timer interrupt still has to come: a thread keeps the
// time in samples and runs the machine without synthesis. It sleeps from one
// timer tick to the next; a new divisor only counts from the tick after it is
// written, so no write can bring a tick closer, and only Stop wakes it early.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/machine/machine.h"

namespace platform {

class SilentTimer {
 public:
  explicit SilentTimer(Machine& machine) : machine_(machine) {}
  ~SilentTimer() { Stop(); }
  SilentTimer(const SilentTimer&) = delete;
  SilentTimer& operator=(const SilentTimer&) = delete;

  void Start();
  // Wakes the thread and waits until it has ended; no tick comes afterwards.
  void Stop();
  bool Running() const { return thread_.joinable(); }

 private:
  void Run();

  Machine& machine_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
};

}  // namespace platform
