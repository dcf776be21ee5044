// The main thread against a timer interrupt on a second thread, as a host with
// an audio thread runs them: the interrupt writes the chip and acknowledges
// itself, while the main thread polls the retrace, writes the chip, turns
// interrupts off and on and acknowledges interrupts of its own.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/machine/machine.h"
#include "platform/machine/pc.h"
#include "platform/machine/ports.h"

namespace tests {

// A chip write with the program's delay loops of status reads.
inline void StressOplWrite(uint8_t reg, uint8_t value) {
  platform::Pc().OutPort(platform::kOplAddress, reg);
  for (int i = 0; i < 6; ++i) platform::Pc().InPort(platform::kOplAddress);
  platform::Pc().OutPort(platform::kOplData, value);
  for (int i = 0; i < 22; ++i) platform::Pc().InPort(platform::kOplAddress);
}

// A player's tick: the chip through its delay loops, a divisor of 1000 Hz set
// again now and then, the acknowledgement. Its context counts the ticks (a
// std::atomic<uint64_t>).
inline void StressTick(void* ticks) {
  const uint64_t n = static_cast<std::atomic<uint64_t>*>(ticks)->fetch_add(1, std::memory_order_relaxed);
  StressOplWrite(0xA0, uint8_t(n));
  StressOplWrite(0xB0, uint8_t(0x20 | (n & 3)));
  if (n % 100 == 0) {
    platform::Pc().OutPort(platform::kPitCounter0, 0xA9);  // 1193: 1000 Hz
    platform::Pc().OutPort(platform::kPitCounter0, 0x04);
  }
  platform::Pc().OutPort(platform::kPicCommand, platform::kEndOfInterrupt);
}

struct StressCounts {
  uint64_t pollPairs = 0;
  uint64_t unchanged = 0;            // poll pairs that read the same retrace signal twice
  uint64_t ticksWhileOff = 0;        // interrupts acknowledged while they were off
  uint64_t ownAcknowledgements = 0;  // the main thread's own
};

// The main thread's passes while `keepGoing()` holds, `afterPass()` after each.
template <typename KeepGoing, typename AfterPass>
StressCounts StressMainThread(platform::Machine& machine, KeepGoing keepGoing, AfterPass afterPass) {
  StressCounts counts;
  for (uint64_t pass = 0; keepGoing(); ++pass) {
    // Two polls with nothing of the program's own between them: the second waits
    // for the signal to change, whatever the interrupt did meanwhile.
    const uint8_t a = machine.InPort(platform::kInputStatus);
    const uint8_t b = machine.InPort(platform::kInputStatus);
    ++counts.pollPairs;
    if (a == b) ++counts.unchanged;

    StressOplWrite(0x43, uint8_t(pass & 0x3F));
    machine.DisableInterrupts();
    const uint64_t before = machine.EndOfInterruptCount();
    StressOplWrite(0x40, uint8_t(pass & 0x3F));
    if (machine.EndOfInterruptCount() != before) ++counts.ticksWhileOff;
    machine.EnableInterrupts();
    machine.OutPort(platform::kPicCommand, platform::kEndOfInterrupt);  // as a keyboard interrupt does
    ++counts.ownAcknowledgements;
    afterPass();
  }
  return counts;
}

}  // namespace tests
