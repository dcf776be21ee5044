/*
 * Tallies end-of-interrupt bytes atomically; relaxed order is enough for a bare count.
 */
#include "platform/machine/pic.h"

#include "platform/machine/ports.h"

namespace platform {

void Pic::WriteCommand(uint8_t value) {
  if (value == kEndOfInterrupt) endOfInterrupts.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform
