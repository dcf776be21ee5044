#include "platform/machine/machine.h"

#include <algorithm>
#include <cmath>

#include "platform/machine/ports.h"

namespace platform {

namespace {

// The virtual BIOS's handlers have the machine whose vectors hold them as their
// context, so a machine needs no installing as Pc() for its own.

// The virtual BIOS's INT 08h handler: counts the time of day.
void BiosTimerInterrupt(void* machine) {
  Machine& pc = *static_cast<Machine*>(machine);
  pc.CountBiosTick();
  pc.OutPort(kPicCommand, kEndOfInterrupt);
}

// The virtual BIOS's INT 09h handler: the scan byte goes into the key buffer.
void BiosKeyboardInterrupt(void* machine) {
  Machine& pc = *static_cast<Machine*>(machine);
  pc.keyboard.BiosHandleScanByte(pc.InPort(kKeyboardData));
  pc.OutPort(kPicCommand, kEndOfInterrupt);
}

// The interrupt flag belongs to the thread that cleared it: the timer interrupt
// runs on the host's audio thread, which already holds the machine lock.
thread_local bool interruptsOff = false;
// This thread is running the timer interrupt (on the headless host, the main thread).
thread_local bool inTimerInterrupt = false;

}  // namespace

Machine::Machine() { RestoreBiosVectors(); }

InterruptHandler Machine::GetVector(uint8_t n) {
  std::lock_guard guard(lock_);
  return vectors_[n];
}

void Machine::SetVector(uint8_t n, InterruptHandler handler) {
  std::lock_guard guard(lock_);
  vectors_[n] = handler;
}

void Machine::RaiseInterrupt(uint8_t n) {
  const InterruptHandler handler = vectors_[n];
  handler.entry(handler.context);
}

void Machine::RestoreBiosVectors() {
  SetVector(kTimerVector, {BiosTimerInterrupt, this});
  SetVector(kKeyboardVector, {BiosKeyboardInterrupt, this});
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

bool Machine::InterruptsOff() const { return interruptsOff; }

uint8_t Machine::InPort(uint16_t port) {
  if (port == kInputStatus) return ReadInputStatus();
  ForgetStatusRead();
  switch (port) {
    case kKeyboardData:
      return keyboard.data;
    case kSystemControl:
      return keyboard.systemControl;
    case kOplAddress:
      return ReadOplStatusRepeatedly(1);
    default:
      return 0xFF;
  }
}

uint8_t Machine::ReadOplStatusRepeatedly(int reads) {
  ForgetStatusRead();
  std::lock_guard guard(lock_);
  SpendBusCycles(reads);
  return opl.ReadStatus();
}

void Machine::OutPort(uint16_t port, uint8_t value) {
  ForgetStatusRead();
  switch (port) {
    case kPicCommand:
      pic_.WriteCommand(value);
      break;
    case kPitCounter0: {
      std::lock_guard guard(lock_);
      pit_.WriteCounter0(value);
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
      oplStarted_ = true;
      opl.Write(oplAddress_, value);
      if (oplObserver_) oplObserver_(oplAddress_, value);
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

// The retrace memory is the main program's: what the timer interrupt does in
// between (on another thread, or inside a wait) is not "something else happened".
void Machine::ForgetStatusRead() {
  if (!inTimerInterrupt) lastStatusRead_ = -1;
}

void Machine::DelayMs(uint32_t ms) {
  lastStatusRead_ = -1;
  host_->WaitUntil(host_->NowNs() + int64_t(ms) * 1000000);
}

void Machine::WaitUntilNs(int64_t ns) {
  lastStatusRead_ = -1;
  host_->WaitUntil(ns);
}

void Machine::IdentifyWindows(uint16_t& ax, uint16_t& bx) const {
  if (windowsMajor_ == 0) return;  // no one answers: AX stays 160Ah
  ax = 0;
  bx = uint16_t(windowsMajor_ << 8 | (windowsMajor_ >= 4 ? 0 : 10));
}

void Machine::KeyboardInterrupt(uint8_t scanByte) {
  ForgetStatusRead();
  keyboard.data = scanByte;
  RaiseInterrupt(kKeyboardVector);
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
    size_t n = size_t(std::min<int64_t>(int64_t(count - done), pit_.SamplesToTick()));
    if (samples && n) GenerateSound(samples + done, n);
    done += n;
    samplesRendered_.fetch_add(n, std::memory_order_relaxed);
    pit_.Pass(int64_t(n));
    if (pit_.TickDue()) {
      pit_.StartPeriod();
      interruptSynthesis_ = samples != nullptr;
      inTimerInterrupt = true;
      busUnits_ = 0;
      RaiseInterrupt(kTimerVector);
      inTimerInterrupt = false;
      const size_t made = interruptCount_ - interruptHead_;
      samplesRendered_.fetch_add(made, std::memory_order_relaxed);
      pit_.Pass(int64_t(made));
      done += DrainInterruptSamples(samples ? samples + done : nullptr, count - done);
    }
  }
}

// A chip that nobody has written is silent, and nothing of it shows but a status
// that only its timers change: its clock starts with the first write, as if it
// were reset then, and until then it costs no synthesis (music declined).
void Machine::GenerateSound(int16_t* samples, size_t count) {
  if (!oplStarted_) {
    std::fill_n(samples, count, int16_t(0));
    return;
  }
  opl.Generate(samples, count);
  for (size_t i = 0; i < count; ++i) samples[i] = opl2::ToDacFormat(samples[i]);
}

uint64_t Machine::SamplesToNextTimerTick() const {
  std::lock_guard guard(lock_);
  return uint64_t(pit_.SamplesToTick());
}

uint32_t Machine::TimerPeriodDivisor() const {
  std::lock_guard guard(lock_);
  return pit_.periodDivisor;
}

uint16_t Machine::PitDivisor() const {
  std::lock_guard guard(lock_);
  return pit_.divisor;
}

size_t Machine::DrainInterruptSamples(int16_t* samples, size_t room) {
  const size_t n = std::min(room, interruptCount_ - interruptHead_);
  if (samples)
    for (size_t i = 0; i < n; ++i) samples[i] = opl2::ToDacFormat(interruptSamples_[interruptHead_ + i]);
  interruptHead_ += n;
  if (interruptHead_ == interruptCount_) interruptHead_ = interruptCount_ = 0;
  return n;
}

// The samples that the bus time of a run of reads makes are made in one go: only the
// last read's value is looked at, and it comes after all of them.
void Machine::SpendBusCycles(int cycles) {
  if (!inTimerInterrupt || !interruptSynthesis_) return;
  busUnits_ += int64_t(cycles) * kBusCycleNs * kSampleRateHz;
  const size_t room = interruptSamples_.size() - interruptCount_;
  const size_t due = size_t(std::min<int64_t>(busUnits_ / 1000000000, int64_t(room)));
  if (oplStarted_)
    opl.Generate(interruptSamples_.data() + interruptCount_, due);
  else
    std::fill_n(interruptSamples_.data() + interruptCount_, due, int16_t(0));
  interruptCount_ += due;
  busUnits_ -= int64_t(due) * 1000000000;
}

}  // namespace platform
