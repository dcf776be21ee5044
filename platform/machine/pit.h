// The 8253 timer's counter 0, which raises the timer interrupt.
//
// Port map
//   40h  counter 0: the divisor, low byte then high byte (one flip-flop, written
//        alternately); 0 means 65536. Nothing is read back.
// The counter runs at 1193180 Hz; time is kept in units of 1 / (kPitClockHz x
// kSampleRateHz) s, so that both a PIT clock and a sample are whole numbers of them.
#pragma once

#include <cstdint>

#include "platform/opl2/opl2.h"

namespace platform {

constexpr uint32_t kPitClockHz = 1193180;
constexpr int kSampleRateHz = opl2::kSampleRateHz;

struct Pit {
  Pit();

  void WriteCounter0(uint8_t value);

  // Samples until the next tick (0: it comes with the next sample).
  int64_t SamplesToTick() const { return unitsToTick <= 0 ? 0 : (unitsToTick + kPitClockHz - 1) / kPitClockHz; }
  void Pass(int64_t samples) { unitsToTick -= samples * kPitClockHz; }
  bool TickDue() const { return unitsToTick <= 0; }
  // The tick: the next period begins, with the divisor written by now.
  void StartPeriod();

  uint16_t divisor = 0;      // as written to port 40h
  bool expectsHigh = false;  // the next write to 40h is the high byte
  uint32_t periodDivisor;    // of the running period, latched at each tick
  int64_t unitsToTick;       // time to the next tick
};

}  // namespace platform
