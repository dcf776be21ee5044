#include "platform/machine/machine.h"

#include <algorithm>
#include <cmath>

#include "platform/machine/pc.h"
#include "platform/machine/ports.h"

namespace platform {

namespace {

// The virtual BIOS's INT 08h handler: counts the time of day.
void BiosTimerInterrupt() {
  Machine& pc = Pc();
  pc.CountBiosTick();
  pc.OutPort(kPicCommand, kEndOfInterrupt);
}

// The interrupt flag belongs to the thread that cleared it: the timer interrupt
// runs on the host's audio thread, which already holds the machine lock.
thread_local bool interruptsOff = false;

}  // namespace

Machine::Machine() {
  RestoreBiosVectors();
  periodDivisor_ = 65536;
  unitsToTick_ = int64_t(periodDivisor_) * kSampleRateHz;
}

InterruptHandler Machine::GetVector(uint8_t n) {
  std::lock_guard guard(lock_);
  return vectors_[n];
}

void Machine::SetVector(uint8_t n, InterruptHandler handler) {
  std::lock_guard guard(lock_);
  vectors_[n] = handler;
}

void Machine::RestoreBiosVectors() {
  SetVector(kTimerVector, BiosTimerInterrupt);
  SetVector(kKeyboardVector, BiosKeyboardInterrupt);
}

void Machine::DisableInterrupts() {
  if (interruptsOff) return;
  lock_.lock();
  interruptsOff = true;
}

void Machine::EnableInterrupts() {
  if (!interruptsOff) return;
  interruptsOff = false;
  lock_.unlock();
}

uint8_t Machine::InPort(uint16_t port) {
  if (port == kInputStatus) return ReadInputStatus();
  lastStatusRead_ = -1;
  switch (port) {
    case kKeyboardData:
      return keyboard.data;
    case kSystemControl:
      return keyboard.systemControl;
    case kOplAddress: {
      std::lock_guard guard(lock_);
      SpendBusCycle();
      return opl.ReadStatus();
    }
    default:
      return 0xFF;
  }
}

void Machine::OutPort(uint16_t port, uint8_t value) {
  lastStatusRead_ = -1;
  switch (port) {
    case kPicCommand:
      if (value == kEndOfInterrupt) ++endOfInterrupts_;
      break;
    case kPitCounter0: {
      std::lock_guard guard(lock_);
      if (!pitExpectsHigh_)
        pitDivisor_ = uint16_t((pitDivisor_ & 0xFF00) | value);
      else
        pitDivisor_ = uint16_t((pitDivisor_ & 0x00FF) | value << 8);
      pitExpectsHigh_ = !pitExpectsHigh_;
      break;
    }
    case kSystemControl:
      keyboard.systemControl = value;
      break;
    case kOplAddress: {
      std::lock_guard guard(lock_);
      oplAddress_ = value;
      break;
    }
    case kOplData: {
      std::lock_guard guard(lock_);
      opl.Write(oplAddress_, value);
      if (oplObserver_) oplObserver_(oplObserverContext_, oplAddress_, value);
      break;
    }
    case kAttributeController:
      vga.WriteAttributeController(value);
      break;
    case kDacWriteIndex:
      vga.WriteDacIndex(value);
      break;
    case kDacData:
      vga.WriteDacData(value);
      break;
    default:
      break;
  }
}

// Bit 3 follows the host's frame clock. A program that polls the port sees every
// change of the signal, but a read that would return the same value as the read
// just before it (nothing else happened between them) waits for the next change
// instead of spinning: the headless clock jumps there, the SDL host sleeps.
uint8_t Machine::ReadInputStatus() {
  vga.attributeExpectsData = false;
  const double periodNs = 1e9 / vga.FrameHz();
  const double retraceNs = periodNs * vga.RetraceShare();
  int64_t now = host_->NowNs();
  double phase = std::fmod(double(now), periodNs);
  bool inRetrace = phase < retraceNs;
  if (lastStatusRead_ == int(inRetrace)) {
    double frameStart = double(now) - phase;
    host_->WaitUntil(int64_t(inRetrace ? frameStart + retraceNs : frameStart + periodNs) + 1);
    inRetrace = !inRetrace;  // the change a spinning processor would have seen
  }
  lastStatusRead_ = int(inRetrace);
  return inRetrace ? 0x09 : 0x00;
}

void Machine::DelayMs(uint32_t ms) {
  lastStatusRead_ = -1;
  host_->WaitUntil(host_->NowNs() + int64_t(ms) * 1000000);
}

void Machine::IdentifyWindows(uint16_t& ax, uint16_t& bx) const {
  if (windowsMajor_ == 0) return;  // no one answers: AX stays 160Ah
  ax = 0;
  bx = uint16_t(windowsMajor_ << 8 | (windowsMajor_ >= 4 ? 0 : 10));
}

void Machine::KeyboardInterrupt(uint8_t scanByte) {
  lastStatusRead_ = -1;
  keyboard.data = scanByte;
  vectors_[kKeyboardVector]();
}

// The timer interrupt runs between two samples. The chip does not stop while the
// handler works: every read of its status port is a bus cycle of about a
// microsecond, so the handler's delay loops (and with them the gap between a
// key-off and the next key-on) take chip time, as on a real card. The samples
// the chip makes meanwhile follow in the output.
void Machine::RenderAudio(int16_t* samples, size_t count) {
  std::lock_guard guard(lock_);
  size_t done = DrainInterruptSamples(samples, count);
  while (done < count) {
    int64_t due = std::max<int64_t>(0, (unitsToTick_ + kPitClockHz - 1) / kPitClockHz);
    size_t n = size_t(std::min<int64_t>(int64_t(count - done), due));
    if (samples && n) {
      opl.Generate(samples + done, n);
      for (size_t i = done; i < done + n; ++i) samples[i] = opl2::ToDacFormat(samples[i]);
    }
    done += n;
    samplesRendered_ += n;
    unitsToTick_ -= int64_t(n) * kPitClockHz;
    if (unitsToTick_ <= 0) {
      // A new divisor counts from the tick after it was written.
      periodDivisor_ = pitDivisor_ ? pitDivisor_ : 65536;
      unitsToTick_ += int64_t(periodDivisor_) * kSampleRateHz;
      interruptSynthesis_ = samples != nullptr;
      inTimerInterrupt_ = true;
      busUnits_ = 0;
      vectors_[kTimerVector]();
      inTimerInterrupt_ = false;
      const size_t made = interruptCount_ - interruptHead_;
      samplesRendered_ += made;
      unitsToTick_ -= int64_t(made) * kPitClockHz;
      done += DrainInterruptSamples(samples ? samples + done : nullptr, count - done);
    }
  }
}

size_t Machine::DrainInterruptSamples(int16_t* samples, size_t room) {
  const size_t n = std::min(room, interruptCount_ - interruptHead_);
  if (samples)
    for (size_t i = 0; i < n; ++i) samples[i] = opl2::ToDacFormat(interruptSamples_[interruptHead_ + i]);
  interruptHead_ += n;
  if (interruptHead_ == interruptCount_) interruptHead_ = interruptCount_ = 0;
  return n;
}

void Machine::SpendBusCycle() {
  if (!inTimerInterrupt_ || !interruptSynthesis_) return;
  busUnits_ += kBusCycleNs * kSampleRateHz;
  while (busUnits_ >= 1000000000 && interruptCount_ < interruptSamples_.size()) {
    opl.Generate(&interruptSamples_[interruptCount_++], 1);
    busUnits_ -= 1000000000;
  }
}

}  // namespace platform
