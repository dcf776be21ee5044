// The machine with the timer interrupt on a second thread, as the SDL host runs
// it: the main thread polls the retrace, writes the chip, turns interrupts off
// and on and acknowledges interrupts of its own, while an audio thread renders
// sound and takes timer ticks at 1000 Hz. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/pc.h"
#include "platform/machine/ports.h"
#include "tests/support/thread_stress.h"

namespace platform {
namespace {

// The main thread's own clock: waits take no time, so polls come fast.
class MainThreadClock : public Host {
 public:
  int64_t NowNs() override { return now_; }
  void WaitUntil(int64_t ns) override { now_ = std::max(now_, ns); }
  void Idle() override { now_ += 1000000; }
  void WaitForKey() override { Idle(); }
  void SetTitle(const std::string&) override {}

 private:
  int64_t now_ = 0;
};

TEST(MachineThreadsTest, MainThreadAndTimerInterruptShareTheMachine) {
  Machine machine;
  MainThreadClock clock;
  machine.AttachHost(&clock);
  PcInstall install(machine);
  std::atomic<uint64_t> ticks{0};
  const uint8_t tone[][2] = {{0x20, 0x01}, {0x40, 0x10}, {0x60, 0xF0}, {0x80, 0x0F}, {0x23, 0x21},
                             {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x0F}, {0xC0, 0x01}};
  for (const auto& w : tone) tests::StressOplWrite(w[0], w[1]);
  machine.DisableInterrupts();
  machine.SetVector(kTimerVector, {tests::StressTick, &ticks});
  machine.OutPort(kPitCounter0, 0xA9);
  machine.OutPort(kPitCounter0, 0x04);
  machine.EnableInterrupts();

  constexpr size_t kSeconds = 10, kChunk = 512;
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<int16_t> buffer(kChunk);
    for (size_t rendered = 0; rendered < kSeconds * kSampleRateHz; rendered += kChunk)
      machine.RenderAudio(buffer.data(), kChunk);
    done = true;
  });

  const tests::StressCounts counts = tests::StressMainThread(
      machine, [&] { return !done; },
      [&] {
        (void)machine.SamplesRendered();
        (void)machine.PitDivisor();
      });
  audio.join();

  EXPECT_EQ(counts.unchanged, 0u) << "of " << counts.pollPairs << " poll pairs";
  EXPECT_EQ(counts.ticksWhileOff, 0u);
  EXPECT_GT(ticks.load(), kSeconds * 990);  // the BIOS's first period, then 1000 Hz
  EXPECT_EQ(machine.EndOfInterruptCount(), ticks.load() + counts.ownAcknowledgements);
  EXPECT_EQ(machine.SamplesRendered(), (kSeconds * kSampleRateHz + kChunk - 1) / kChunk * kChunk);
}

}  // namespace
}  // namespace platform
