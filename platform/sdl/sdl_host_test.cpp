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
#include "tests/support/thread_stress.h"

namespace platform {
namespace {

struct Case {
  const char* audioDriver;
  bool silent;  // no device opens: the silent timer runs the interrupt
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.audioDriver; }

class SdlHostThreadsTest : public ::testing::TestWithParam<Case> {};

TEST_P(SdlHostThreadsTest, TimerInterruptBesideTheMainThread) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", GetParam().audioDriver, 1);
  std::atomic<uint64_t> ticks{0};  // the timer interrupt's context, outliving the host
  Machine machine;
  SdlHost host(machine);
  PcInstall install(machine);
  std::string error;
  ASSERT_TRUE(host.Start(error)) << error;
  EXPECT_TRUE(host.Silent()) << "no sound device before the chip is written";

  machine.DisableInterrupts();
  machine.SetVector(kTimerVector, {tests::StressTick, &ticks});
  // The BIOS's own handler may have acknowledged a tick already, on a slow start.
  const uint64_t acknowledgedBefore = machine.EndOfInterruptCount();
  machine.OutPort(kPitCounter0, 0xA9);  // 1193: 1000 Hz
  machine.OutPort(kPitCounter0, 0x04);
  machine.EnableInterrupts();
  tests::StressOplWrite(0x20, 0x01);
  machine.DelayMs(1);
  EXPECT_EQ(host.Silent(), GetParam().silent);

  const int64_t end = host.NowNs() + 1500000000;
  const tests::StressCounts counts = tests::StressMainThread(
      machine, [&] { return host.NowNs() < end; }, [&] { machine.DelayMs(1); });
  host.Shutdown();
  const uint64_t acknowledged = machine.EndOfInterruptCount() - acknowledgedBefore;

  EXPECT_EQ(counts.unchanged, 0u) << "of " << counts.pollPairs << " poll pairs";
  EXPECT_EQ(counts.ticksWhileOff, 0u);
  EXPECT_GT(ticks.load(), 500u);  // 1.5 s at 1000 Hz, after the BIOS's first period
  EXPECT_EQ(acknowledged, ticks.load() + counts.ownAcknowledgements);
  EXPECT_EQ(machine.EndOfInterruptCount() - acknowledgedBefore, acknowledged) << "a tick came after the shutdown";
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlHostThreadsTest,
                         ::testing::Values(Case{"dummy", false}, Case{"no-such-driver", true}),
                         [](const auto& test) { return test.param.silent ? "SilentTimer" : "SoundDevice"; });

}  // namespace
}  // namespace platform
