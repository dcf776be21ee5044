// What the virtual PC needs of the world around it: a clock, waiting, and the
// chance to deliver input and show the screen. The SDL host is the product; the
// headless host runs the same machine on a virtual clock for tests and tools.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace platform {

// Thrown from a platform call when the host ends the program at once (the user
// closed the window, the page opened another pack); the entry point catches it.
class HostStopped : public std::exception {
 public:
  explicit HostStopped(const char* why) : why_(why) {}
  const char* what() const noexcept override { return why_; }

 private:
  const char* why_;
};

class Host {
 public:
  virtual ~Host() = default;
  // The host's clock in nanoseconds since the machine started.
  virtual int64_t NowNs() = 0;
  // Returns once the clock has reached `ns`; input and presentation are serviced meanwhile.
  virtual void WaitUntil(int64_t ns) = 0;
  // One pass of a polling loop: service pending input and presentation, and sleep
  // about a millisecond when nothing is pending.
  virtual void Idle() = 0;
  // The console waits for a key and none is buffered: block until input may have arrived.
  virtual void WaitForKey() = 0;
  // The open item's title (UTF-8) beside the program's name; empty: the name alone.
  virtual void SetTitle(const std::string& itemTitle) = 0;
};

}  // namespace platform
