// What the virtual PC needs of the world around it: a clock, waiting, and the
// chance to deliver input and show the screen. The SDL host is the product; the
// headless host runs the same machine on a virtual clock for tests and tools.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

inline constexpr const char* kProgramName = "Korvale2";

// The one way a host ends a run at once: thrown from a platform call, it passes
// through the program (which takes its handlers back) to the entry point.
class HostStopped : public std::runtime_error {
 public:
  enum class Reason {
    kEnded,      // the user closed the window, the page opened another pack: the run just ends
    kTimeLimit,  // a scripted run went on past its time limit: a failure to report
  };
  HostStopped(Reason reason, const std::string& why) : std::runtime_error(why), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

class Host {
 public:
  // What every host's title says: the program's name, and after it the open
  // item's title (UTF-8) when there is one.
  static std::string Title(const std::string& itemTitle) {
    return itemTitle.empty() ? kProgramName : kProgramName + (" - " + itemTitle);
  }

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
  // The open item's title (UTF-8); empty: none is open. A host shows Title(itemTitle).
  virtual void SetTitle(const std::string& itemTitle) = 0;
};

}  // namespace platform
