#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/machine/ports.h"

namespace platform {
namespace {

// Its context is the vector of tick positions.
void RecordTick(void* ticks) {
  static_cast<std::vector<uint64_t>*>(ticks)->push_back(Pc().SamplesRendered());
  Pc().OutPort(kPicCommand, kEndOfInterrupt);
}

void SetDivisor(uint16_t divisor) {
  Pc().OutPort(kPitCounter0, uint8_t(divisor & 0xFF));
  Pc().OutPort(kPitCounter0, uint8_t(divisor >> 8));
}

// A tick recorded at position p comes before sample p is produced.
void Render(uint64_t count) {
  std::vector<int16_t> samples(count);
  Pc().RenderAudio(samples.data(), count);
}

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { pc_.machine.SetVector(kTimerVector, {RecordTick, &ticks_}); }
  std::vector<uint64_t> ticks_;
  HeadlessPc pc_;
};

// A tick that comes `pitClocks` after the start falls on the first sample at or
// after that time.
uint64_t TickSample(uint64_t pitClocks) { return (pitClocks * kSampleRateHz + kPitClockHz - 1) / kPitClockHz; }

TEST_F(TimerTest, FiftyTicksASecondAtExactSamples) {
  SetDivisor(23863);
  Render(TickSample(65536) + 1);  // the BIOS's period runs out first
  ASSERT_EQ(ticks_.size(), 1u);
  ticks_.clear();
  Render(kSampleRateHz);
  ASSERT_EQ(ticks_.size(), 50u);
  for (uint64_t k = 1; k <= 50; ++k) EXPECT_EQ(ticks_[k - 1], TickSample(65536 + k * 23863)) << "tick " << k;
}

TEST_F(TimerTest, ADivisorChangeCountsFromTheNextTick) {
  SetDivisor(11932);  // 100 Hz
  Render(TickSample(65536) + 10);
  ticks_.clear();
  const uint64_t first = pc_.machine.SamplesRendered();
  Render(100);
  SetDivisor(23863);  // written in the middle of a 100 Hz period
  Render(3000);
  ASSERT_GE(ticks_.size(), 3u);
  ASSERT_LT(first + 100, TickSample(65536 + 11932));
  EXPECT_EQ(ticks_[0], TickSample(65536 + 11932));  // the period in progress keeps 100 Hz
  EXPECT_EQ(ticks_[1], TickSample(65536 + 11932 + 23863));
  EXPECT_EQ(ticks_[2], TickSample(65536 + 11932 + 2 * 23863));
  EXPECT_EQ(pc_.machine.TimerPeriodDivisor(), 23863u);
}

TEST_F(TimerTest, DivisorZeroMeans65536) {
  SetDivisor(0);
  Render(TickSample(3 * 65536) + 1);
  EXPECT_EQ(ticks_.size(), 3u);
}

// A register write as a player makes it, with its status reads as delays: one read
// at a time, or each run of reads in one call.
bool readsInRuns = false;
void DelayedOplWrite(uint8_t reg, uint8_t value) {
  auto reads = [](int n) {
    if (readsInRuns)
      Pc().ReadOplStatusRepeatedly(n);
    else
      for (int i = 0; i < n; ++i) Pc().InPort(kOplAddress);
  };
  Pc().OutPort(kOplAddress, reg);
  reads(6);
  Pc().OutPort(kOplData, value);
  reads(22);
}

// Its context is the count of ticks still to retrigger.
void RetriggerChannel0(void* retriggers) {
  if ((*static_cast<int*>(retriggers))-- > 0) {
    DelayedOplWrite(0xB0, 0x12);  // key off
    DelayedOplWrite(0xB0, 0x32);  // and on again
  }
  Pc().OutPort(kPicCommand, kEndOfInterrupt);
}

// The status reads inside the timer interrupt take chip time, so a key-off and the
// key-on after it reach the chip in different samples and the note is struck anew.
TEST(MachineTest, TheInterruptsDelayLoopsTakeChipTime) {
  auto render = [](int retriggerTicks) {
    HeadlessPc pc;
    const uint8_t tone[][2] = {{0x20, 0x01}, {0x40, 0x3F}, {0x23, 0x21}, {0x43, 0x00}, {0x63, 0xF0},
                               {0x83, 0x0F}, {0xC0, 0x01}, {0xA0, 0x44}, {0xB0, 0x32}};
    for (const auto& w : tone) DelayedOplWrite(w[0], w[1]);
    pc.machine.SetVector(kTimerVector, {RetriggerChannel0, &retriggerTicks});
    std::vector<int16_t> samples(8000);
    pc.machine.RenderAudio(samples.data(), samples.size());
    EXPECT_EQ(pc.machine.SamplesRendered(), samples.size());
    return samples;
  };
  const std::vector<int16_t> held = render(0), struck = render(1);
  const size_t tick = 2731;  // the BIOS's first tick
  EXPECT_TRUE(std::equal(held.begin(), held.begin() + tick, struck.begin()));
  EXPECT_FALSE(std::equal(held.begin() + tick, held.end(), struck.begin() + tick)) << "the note was not struck again";

  // A run of reads in one call takes the same chip time as the reads one by one.
  readsInRuns = true;
  const std::vector<int16_t> inRuns = render(2);
  readsInRuns = false;
  EXPECT_EQ(inRuns, render(2));
  EXPECT_NE(inRuns, struck);
}

TEST(MachineTest, BiosTimerCountsAndAcknowledges) {
  HeadlessPc pc;
  pc.host.WaitUntil(1000000000);  // a second of virtual time: 18.2 BIOS ticks
  EXPECT_EQ(pc.machine.BiosTimerTicks(), 18u);
  EXPECT_EQ(pc.machine.EndOfInterruptCount(), 18u);
}

TEST(MachineTest, TheBiosHandlersWorkOnTheirOwnMachine) {
  HeadlessPc installed;  // Pc() is this one throughout
  Machine machine;
  HeadlessHost host(machine);
  host.ScheduleKey(1, 0x1E);  // A
  host.WaitUntil(1000000000);
  EXPECT_EQ(machine.BiosTimerTicks(), 18u);
  EXPECT_EQ(machine.EndOfInterruptCount(), 18u + 2);  // the key's press and release
  EXPECT_EQ(machine.console.ReadKey(), 'a');
  EXPECT_EQ(installed.machine.BiosTimerTicks(), 0u);
  EXPECT_EQ(installed.machine.EndOfInterruptCount(), 0u);
  EXPECT_FALSE(installed.machine.console.KeyPressed());
}

TEST(MachineTest, ConsoleReadsKeysAsTheBiosDelivers) {
  HeadlessPc pc;
  Console& console = pc.machine.console;
  pc.host.ScheduleKey(1, 0x3B);                            // F1: no character
  pc.host.ScheduleKey(2, 0x48, 10, true);                  // grey Up
  pc.host.ScheduleScanBytes(3, {0x2A, 0x1E, 0x9E, 0xAA});  // Shift+A
  pc.host.ScheduleScanBytes(4, {0x1D, 0x1C, 0x9C, 0x9D});  // Ctrl+Enter
  pc.host.WaitUntil(20000000);
  const int expected[] = {0, 0x3B, 0, 0x48, 'A', 10};
  for (int e : expected) EXPECT_EQ(console.ReadKey(), e);
  EXPECT_FALSE(console.KeyPressed());
}

TEST(MachineTest, ReadLineEchoesAndTakesBack) {
  HeadlessPc pc;
  pc.host.TypeWhenAsked("abx\bc\r");
  EXPECT_EQ(pc.machine.console.ReadLine(), "abc");
  EXPECT_EQ(pc.host.TextRow(0).substr(0, 4), "abc ");
  EXPECT_EQ(pc.machine.vga.cursorRow, 1);
  // A character no key types is refused when it is given, not later inside the run.
  EXPECT_THROW(pc.host.TypeWhenAsked("ok\x01"), std::invalid_argument);
  pc.host.TypeWhenAsked("d\r");
  EXPECT_EQ(pc.machine.console.ReadLine(), "d") << "nothing of the refused text was kept";
}

TEST(MachineTest, ConsoleScrollsAtTheBottomInItsColours) {
  HeadlessPc pc;
  Console& console = pc.machine.console;
  console.SetForeground(14);
  console.SetBackground(12);  // only the low three bits count: red
  for (int i = 0; i < 26; ++i) console.WriteLine("line " + std::to_string(i));
  EXPECT_EQ(pc.host.TextRow(0).substr(0, 6), "line 2");
  EXPECT_EQ(pc.host.TextRow(23).substr(0, 7), "line 25");
  EXPECT_EQ(pc.machine.vga.textMemory[23 * 160 + 1], 0x4E);
  EXPECT_EQ(pc.machine.vga.textMemory[24 * 160 + 1], 0x4E);  // the new bottom row
}

// The terminal copy shows code page 437 as UTF-8: 9Bh is the letter ¢ there, never
// a CSI; of the control bytes only line feed, tab and backspace are copied. The
// transcript keeps the bytes as written.
TEST(MachineTest, ConsoleCopiesCodePage437ToTheTerminalAsUtf8) {
  HeadlessPc pc;
  Console& console = pc.machine.console;
  console.set_copy_to_stdout(true);
  const std::string written = std::string("A\x9B[2J\x80\x1B[31m\x7F\xDB\xFF\t\b\x07") + '\0' + "\r\n";
  testing::internal::CaptureStdout();
  console.Write(written);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "A\u00A2[2J\u00C7[31m\u2302\u2588\u00A0\t\b\n");
  EXPECT_EQ(console.Transcript(), written);
}

TEST(MachineTest, TheProgramsKeyboardHandlerStarvesTheBiosBuffer) {
  HeadlessPc pc;
  pc.machine.SetVector(kKeyboardVector, {[](void*) { Pc().OutPort(kPicCommand, kEndOfInterrupt); }, nullptr});
  pc.host.ScheduleKey(1, 0x1E);
  pc.host.WaitUntil(100000000);
  EXPECT_TRUE(pc.machine.keyboard.Empty());
}

TEST(MachineTest, PollingTheRetraceCostsNoTimeButFollowsTheFrameClock) {
  HeadlessPc pc;
  const double period = 1e9 / kTextFrameHz;
  pc.host.WaitUntil(int64_t(period * 2.5));
  while (Pc().InPort(kInputStatus) & 0x08) {
  }
  while (!(Pc().InPort(kInputStatus) & 0x08)) {
  }
  EXPECT_EQ(pc.host.NowNs(), int64_t(period * 3) + 1);  // the first ns of the next retrace
  while (Pc().InPort(kInputStatus) & 0x08) {
  }
  while (!(Pc().InPort(kInputStatus) & 0x08)) {
  }
  EXPECT_EQ(pc.host.NowNs(), int64_t(period * 4) + 1);  // called in a retrace: the following one
}

// The program's own reads and writes end a run of polls, the timer interrupt's do
// not: it runs between any two of them (on the SDL host, on another thread).
TEST(MachineTest, TheTimerInterruptLeavesTheRetraceMemoryAlone) {
  HeadlessPc pc;
  pc.machine.SetVector(kTimerVector, {[](void*) {
                                        Pc().InPort(kOplAddress);
                                        Pc().OutPort(kPicCommand, kEndOfInterrupt);
                                      },
                                      nullptr});
  const uint8_t first = Pc().InPort(kInputStatus);
  Pc().RenderAudio(nullptr, 2732);  // the BIOS's first tick
  ASSERT_EQ(pc.machine.EndOfInterruptCount(), 1u);
  const int64_t before = pc.host.NowNs();
  const uint8_t second = Pc().InPort(kInputStatus);
  EXPECT_NE(second, first) << "the poll did not wait for the next change";
  EXPECT_GT(pc.host.NowNs(), before);

  Pc().InPort(kOplAddress);
  const int64_t now = pc.host.NowNs();
  EXPECT_EQ(Pc().InPort(kInputStatus), second);  // after a read of its own: at once
  EXPECT_EQ(pc.host.NowNs(), now);
}

TEST(MachineTest, DacAndAttributeControllerPorts) {
  HeadlessPc pc;
  Pc().OutPort(kDacWriteIndex, 254);
  for (uint8_t v : {1, 2, 3, 4, 5, 0xFF}) Pc().OutPort(kDacData, v);
  EXPECT_EQ(pc.machine.vga.dac[254], (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(pc.machine.vga.dac[255], (std::array<uint8_t, 3>{4, 5, 63}));
  Pc().OutPort(kAttributeController, 0x06);  // index, palette source off
  Pc().InPort(kInputStatus);                 // flip-flop back to index
  Pc().OutPort(kAttributeController, 0x07);
  Pc().OutPort(kAttributeController, 0x2A);  // data for register 7
  Pc().OutPort(kAttributeController, 0x30);
  EXPECT_EQ(pc.machine.vga.attribute[7], 0x2A);
  EXPECT_EQ(pc.machine.vga.attribute[6], 0x14);
  EXPECT_TRUE(pc.machine.vga.paletteSourceOn);
}

TEST(MachineTest, MultiplexAnswersOnlyWhenAsked) {
  HeadlessPc pc;
  uint16_t ax = 0x160A, bx = 0;
  pc.machine.IdentifyWindows(ax, bx);
  EXPECT_EQ(ax, 0x160A);
  pc.machine.set_windows_major(4);
  pc.machine.IdentifyWindows(ax, bx);
  EXPECT_EQ(ax, 0);
  EXPECT_EQ(bx >> 8, 4);
}

TEST(MachineTest, FramePixelsPastTheVisibleFrameAreDropped) {
  HeadlessPc pc;
  Vga& vga = pc.machine.vga;
  vga.SetVesaMode();
  vga.SelectWindow(4);
  const uint8_t run[] = {5, 7, 9, 9};
  vga.WindowWrite(45054, run, 4);  // offsets 307198 and 307199 are the last visible pixels
  vga.WindowWrite(45056, run, 1);  // past the frame
  vga.SelectWindow(200);
  vga.WindowWrite(0, run, 4);
  EXPECT_EQ(vga.frameMemory[kFrameSize - 2], 5);
  EXPECT_EQ(vga.frameMemory.back(), 7);
}

}  // namespace
}  // namespace platform

TEST(MachineTest, MappedFilesAreOpenedInsteadOfTheNamedOne) {
  platform::DosFiles dos;
  dos.MapMemoryFile("pack.dat", {'K', '2', '!'});
  dos.MapFile("other.dat", "/no/such/folder/x.dat");
  int error = -1;
  const int handle = dos.Open("pack.dat", error);
  ASSERT_GT(handle, 0);
  char bytes[4] = {};
  EXPECT_EQ(dos.Read(handle, bytes, 4), 3);
  EXPECT_STREQ(bytes, "K2!");
  dos.Close(handle);
  EXPECT_EQ(dos.Open("other.dat", error), 0);
  EXPECT_EQ(error, ENOENT);
}
