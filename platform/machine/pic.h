// The 8259 interrupt controller, as far as the program uses it.
//
// Port map
//   20h  command: 20h is the end of interrupt, which is counted; other commands do nothing
// End of interrupt comes from the timer interrupt (on the host's audio thread) and
// from the keyboard interrupt (on the main thread), so the count is atomic.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

struct Pic {
  void WriteCommand(uint8_t value);

  std::atomic<uint64_t> endOfInterrupts{0};
};

}  // namespace platform
