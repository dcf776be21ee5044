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

void OplWrite(uint8_t reg, uint8_t value) {
  Pc().OutPort(kOplAddress, reg);
  for (int i = 0; i < 6; ++i) Pc().InPort(kOplAddress);
  Pc().OutPort(kOplData, value);
  for (int i = 0; i < 22; ++i) Pc().InPort(kOplAddress);
}

std::atomic<uint64_t> ticks{0};

// A player's tick: the chip through its delay loops, a divisor change now and
// then, the acknowledgement.
void PlayerLikeTick() {
  const uint64_t n = ticks.fetch_add(1, std::memory_order_relaxed);
  OplWrite(0xA0, uint8_t(n));
  OplWrite(0xB0, uint8_t(0x20 | (n & 3)));
  if (n % 100 == 0) {
    Pc().OutPort(kPitCounter0, 0xA9);  // 1193: 1000 Hz
    Pc().OutPort(kPitCounter0, 0x04);
  }
  Pc().OutPort(kPicCommand, kEndOfInterrupt);
}

TEST(MachineThreadsTest, MainThreadAndTimerInterruptShareTheMachine) {
  Machine machine;
  MainThreadClock clock;
  machine.AttachHost(&clock);
  PcInstall install(machine);
  ticks = 0;
  const uint8_t tone[][2] = {{0x20, 0x01}, {0x40, 0x10}, {0x60, 0xF0}, {0x80, 0x0F}, {0x23, 0x21},
                             {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x0F}, {0xC0, 0x01}};
  for (const auto& w : tone) OplWrite(w[0], w[1]);
  machine.DisableInterrupts();
  machine.SetVector(kTimerVector, PlayerLikeTick);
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

  uint64_t ownAcknowledgements = 0, pollPairs = 0, unchanged = 0, ticksWhileOff = 0;
  for (uint64_t pass = 0; !done; ++pass) {
    // Two polls with nothing of the program's own between them: the second waits
    // for the signal to change, whatever the interrupt did meanwhile.
    const uint8_t a = machine.InPort(kInputStatus);
    const uint8_t b = machine.InPort(kInputStatus);
    ++pollPairs;
    if (a == b) ++unchanged;

    OplWrite(0x43, uint8_t(pass & 0x3F));
    machine.DisableInterrupts();
    const uint64_t before = machine.EndOfInterruptCount();
    OplWrite(0x40, uint8_t(pass & 0x3F));
    if (machine.EndOfInterruptCount() != before) ++ticksWhileOff;
    machine.EnableInterrupts();
    machine.OutPort(kPicCommand, kEndOfInterrupt);  // as a keyboard interrupt does
    ++ownAcknowledgements;
    (void)machine.SamplesRendered();
    (void)machine.PitDivisor();
  }
  audio.join();

  EXPECT_EQ(unchanged, 0u) << "of " << pollPairs << " poll pairs";
  EXPECT_EQ(ticksWhileOff, 0u);
  EXPECT_GT(ticks.load(), kSeconds * 990);  // the BIOS's first period, then 1000 Hz
  EXPECT_EQ(machine.EndOfInterruptCount(), ticks.load() + ownAcknowledgements);
  EXPECT_EQ(machine.SamplesRendered(), (kSeconds * kSampleRateHz + kChunk - 1) / kChunk * kChunk);
}

}  // namespace
}  // namespace platform
