// The virtual PC under the program: devices with their state, reached by port
// number, interrupt vector and BIOS/DOS service, as DOS code reaches a real PC.
// It knows nothing of windows, sound cards or tests; a Host connects it to them.
//
// Port map (see ports.h for the names)
//   20h        8259: end of interrupt (pic.h)
//   40h        8253 counter 0 (pit.h)
//   60h, 61h   keyboard controller (keyboard.h)
//   388h/389h  OPL2 address/status and data
//   3C0h, 3C8h, 3C9h, 3DAh  VGA (vga.h)
//
// Threads. The program, its keyboard interrupt and every device run on the main
// thread, except the timer interrupt's path: RenderAudio and the INT 08h handler
// it calls run on the host's audio thread (or its silent timer thread) under the
// machine lock. That path may touch only the vector table (read), the PIT divisor
// (40h), the end of interrupt (20h), the chip (388h/389h), the music player's own
// data and the counters below; the main thread takes the same lock for those
// ports and while interrupts are off. The counters that both threads reach are
// atomic. Everything else (VGA, keyboard, console, DOS files, the 3DAh retrace
// memory) is the main thread's alone: the timer interrupt's port accesses leave
// the retrace memory as it was.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/machine/console.h"
#include "platform/machine/dos_files.h"
#include "platform/machine/host.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/pic.h"
#include "platform/machine/pit.h"
#include "platform/machine/vga.h"
#include "platform/opl2/opl2.h"

namespace platform {

// A vector's handler: its entry and the data it works on, as a DOS handler finds
// its own data through the segment it was installed with. A handler reaches the
// hardware through Pc() (the BIOS's own handlers get their machine as context).
struct InterruptHandler {
  void (*entry)(void* context) = nullptr;
  void* context = nullptr;
  bool operator==(const InterruptHandler&) const = default;
};

class Machine {
 public:
  Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void AttachHost(Host* host) { host_ = host; }
  Host& host() { return *host_; }

  // Port I/O.
  uint8_t InPort(uint16_t port);
  void OutPort(uint16_t port, uint8_t value);
  // `reads` (at least 1) reads of the OPL2's status port in a row, as a delay loop
  // makes them: the bus time of as many InPort calls, in one. Returns the last value.
  uint8_t ReadOplStatusRepeatedly(int reads);

  // Interrupt vectors; the ones found at start are the virtual BIOS's own handlers.
  InterruptHandler GetVector(uint8_t n);
  void SetVector(uint8_t n, InterruptHandler handler);
  // Puts the BIOS's own timer and keyboard handlers back (the clean way out of a
  // fatal error: no interrupt reaches the program's handlers afterwards).
  void RestoreBiosVectors();
  // The processor's interrupt flag. While interrupts are off on the main thread,
  // the timer interrupt (run by the host, possibly on its audio thread) waits.
  void DisableInterrupts();
  void EnableInterrupts();
  // This thread has turned interrupts off (and holds the machine lock).
  bool InterruptsOff() const;

  // DOS and BIOS services.
  void DelayMs(uint32_t ms);
  // Waits until the host's clock reaches `ns`, as a program that watches the
  // timer for a moment finer than a millisecond.
  void WaitUntilNs(int64_t ns);
  // INT 2Fh AX=160Ah: AX and BX as the call leaves them.
  void IdentifyWindows(uint16_t& ax, uint16_t& bx) const;
  void Idle() { host_->Idle(); }

  // Host side: one scan byte from the keyboard, delivered through INT 09h.
  void KeyboardInterrupt(uint8_t scanByte);
  // Host side: `count` samples of sound (nullptr: keep time without synthesis),
  // with the timer interrupt called at exactly the samples where the PIT divisor
  // puts it. Takes the machine lock.
  void RenderAudio(int16_t* samples, size_t count);
  // Samples until the next timer interrupt (0: it comes with the next sample), for
  // a host that keeps time without synthesis and sleeps until then.
  uint64_t SamplesToNextTimerTick() const;
  // The divisor that the running timer period uses (0 = 65536), for tests.
  uint32_t TimerPeriodDivisor() const;
  uint16_t PitDivisor() const;
  uint64_t EndOfInterruptCount() const { return pic_.endOfInterrupts; }
  // Samples rendered so far; inside the timer interrupt, the first sample its writes reach.
  uint64_t SamplesRendered() const { return samplesRendered_; }
  uint64_t BiosTimerTicks() const { return biosTicks_; }
  // The program has written the chip: from here on there is sound to hear.
  bool ChipStarted() const { return oplStarted_; }

  // Test hooks: make INT 2Fh answer as Windows `major` (0: no answer).
  void set_windows_major(uint8_t major) { windowsMajor_ = major; }
  // Called with every OPL2 register write, for logs (tools, tests); may be empty.
  void set_opl_write_observer(std::function<void(uint8_t reg, uint8_t value)> observer) {
    oplObserver_ = std::move(observer);
  }

  Vga vga;
  Keyboard keyboard;
  Console console{*this};
  DosFiles dos;
  opl2::Opl2 opl;

  void CountBiosTick() { biosTicks_.fetch_add(1, std::memory_order_relaxed); }

 private:
  uint8_t ReadInputStatus();
  void ForgetStatusRead();
  void GenerateSound(int16_t* samples, size_t count);
  size_t DrainInterruptSamples(int16_t* samples, size_t room);
  void SpendBusCycles(int cycles);
  void RaiseInterrupt(uint8_t n);

  // One ISA bus cycle, the time a read of the OPL2's status port takes.
  static constexpr int64_t kBusCycleNs = 1000;

  Host* host_ = nullptr;
  std::array<InterruptHandler, 256> vectors_{};
  mutable std::recursive_mutex lock_;

  // The timer interrupt's path, under lock_.
  Pit pit_;
  Pic pic_;  // atomic: the keyboard interrupt's end of interrupt comes from the main thread
  std::atomic<uint64_t> biosTicks_{0};
  std::atomic<uint64_t> samplesRendered_{0};
  std::atomic<bool> oplStarted_{false};  // the chip has been written (see GenerateSound)

  // Chip time spent inside the timer interrupt, and the samples made meanwhile.
  bool interruptSynthesis_ = false;
  int64_t busUnits_ = 0;  // in 1 / (1e9 * kSampleRateHz) s
  std::array<int16_t, 8192> interruptSamples_{};
  size_t interruptHead_ = 0, interruptCount_ = 0;

  uint8_t oplAddress_ = 0;
  std::function<void(uint8_t, uint8_t)> oplObserver_;

  // The main thread's alone.
  uint8_t windowsMajor_ = 0;
  int lastStatusRead_ = -1;  // the last 3DAh value while nothing else happened
};

}  // namespace platform
