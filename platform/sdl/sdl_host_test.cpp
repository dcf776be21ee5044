// The SDL host's own threads against the main thread: the sound device's callback
// (SDL's dummy driver, which plays in real time into nothing) and the silent
// timer each take the timer interrupt at 1000 Hz while the main thread polls the
// retrace, writes the chip, turns interrupts off and on and waits. Run under
// ThreadSanitizer in CI.
#include "platform/sdl/sdl_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "platform/machine/pc.h"
#include "platform/machine/ports.h"

namespace platform {
namespace {

std::atomic<uint64_t> ticks{0};

void OplWrite(uint8_t reg, uint8_t value) {
  Pc().OutPort(kOplAddress, reg);
  for (int i = 0; i < 6; ++i) Pc().InPort(kOplAddress);
  Pc().OutPort(kOplData, value);
  for (int i = 0; i < 22; ++i) Pc().InPort(kOplAddress);
}

void Tick() {
  const uint64_t n = ticks.fetch_add(1, std::memory_order_relaxed);
  OplWrite(0xA0, uint8_t(n));
  OplWrite(0xB0, uint8_t(0x20 | (n & 3)));
  Pc().OutPort(kPicCommand, kEndOfInterrupt);
}

struct Case {
  const char* audioDriver;
  bool silent;  // no device opens: the silent timer runs the interrupt
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.audioDriver; }

class SdlHostThreadsTest : public ::testing::TestWithParam<Case> {};

TEST_P(SdlHostThreadsTest, TimerInterruptBesideTheMainThread) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", GetParam().audioDriver, 1);
  Machine machine;
  SdlHost host(machine);
  PcInstall install(machine);
  std::string error;
  ASSERT_TRUE(host.Start("sdl_host_test", error)) << error;
  EXPECT_TRUE(host.Silent()) << "no sound device before the chip is written";

  ticks = 0;
  machine.DisableInterrupts();
  machine.SetVector(kTimerVector, Tick);
  // The BIOS's own handler may have acknowledged a tick already, on a slow start.
  const uint64_t acknowledgedBefore = machine.EndOfInterruptCount();
  machine.OutPort(kPitCounter0, 0xA9);  // 1193: 1000 Hz
  machine.OutPort(kPitCounter0, 0x04);
  machine.EnableInterrupts();
  OplWrite(0x20, 0x01);
  machine.DelayMs(1);
  EXPECT_EQ(host.Silent(), GetParam().silent);

  uint64_t ownAcknowledgements = 0, unchanged = 0, ticksWhileOff = 0;
  const int64_t end = host.NowNs() + 1500000000;
  for (uint64_t pass = 0; host.NowNs() < end; ++pass) {
    const uint8_t a = machine.InPort(kInputStatus);
    if (machine.InPort(kInputStatus) == a) ++unchanged;
    OplWrite(0x43, uint8_t(pass & 0x3F));
    machine.DisableInterrupts();
    const uint64_t before = machine.EndOfInterruptCount();
    OplWrite(0x40, uint8_t(pass & 0x3F));
    if (machine.EndOfInterruptCount() != before) ++ticksWhileOff;
    machine.EnableInterrupts();
    machine.OutPort(kPicCommand, kEndOfInterrupt);
    ++ownAcknowledgements;
    machine.DelayMs(1);
  }
  host.Shutdown();
  const uint64_t acknowledged = machine.EndOfInterruptCount() - acknowledgedBefore;

  EXPECT_EQ(unchanged, 0u);
  EXPECT_EQ(ticksWhileOff, 0u);
  EXPECT_GT(ticks.load(), 500u);  // 1.5 s at 1000 Hz, after the BIOS's first period
  EXPECT_EQ(acknowledged, ticks.load() + ownAcknowledgements);
  EXPECT_EQ(machine.EndOfInterruptCount() - acknowledgedBefore, acknowledged) << "a tick came after the shutdown";
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlHostThreadsTest,
                         ::testing::Values(Case{"dummy", false}, Case{"no-such-driver", true}),
                         [](const auto& test) { return test.param.silent ? "SilentTimer" : "SoundDevice"; });

}  // namespace
}  // namespace platform
