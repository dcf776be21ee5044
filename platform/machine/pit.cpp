#include "platform/machine/pit.h"

namespace platform {

Pit::Pit() : periodDivisor(65536), unitsToTick(int64_t(periodDivisor) * kSampleRateHz) {}

void Pit::WriteCounter0(uint8_t value) {
  if (!expectsHigh)
    divisor = uint16_t((divisor & 0xFF00) | value);
  else
    divisor = uint16_t((divisor & 0x00FF) | value << 8);
  expectsHigh = !expectsHigh;
}

// A new divisor counts from the tick after it was written.
void Pit::StartPeriod() {
  periodDivisor = divisor ? divisor : 65536;
  unitsToTick += int64_t(periodDivisor) * kSampleRateHz;
}

}  // namespace platform
