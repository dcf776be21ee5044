// The timer and the interrupt controller as the program reaches them: through ports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/ports.h"

namespace platform {
namespace {

struct Access {
  enum { kOut, kIn } kind;
  uint16_t port;
  uint8_t value;  // written, or the value the read must give
};

struct PortCase {
  std::string name;
  std::vector<Access> accesses;
  uint16_t divisor;          // as the PIT holds it afterwards
  uint64_t endOfInterrupts;  // counted by the 8259
  uint32_t nextPeriod;       // the period that the next tick starts, 0 meaning 65536 written
};

TEST(PitAndPic, PortTable) {
  constexpr auto kOut = Access::kOut, kIn = Access::kIn;
  const std::vector<PortCase> cases = {
      {"nothing written", {}, 0, 0, 65536},
      {"low byte then high byte", {{kOut, kPitCounter0, 0x9B}, {kOut, kPitCounter0, 0x2E}}, 0x2E9B, 0, 0x2E9B},
      {"one flip-flop: the third write is a low byte",
       {{kOut, kPitCounter0, 0x34}, {kOut, kPitCounter0, 0x12}, {kOut, kPitCounter0, 0x78}},
       0x1278,
       0,
       0x1278},
      {"the fourth a high byte",
       {{kOut, kPitCounter0, 0x34}, {kOut, kPitCounter0, 0x12}, {kOut, kPitCounter0, 0x78}, {kOut, kPitCounter0, 0x56}},
       0x5678,
       0,
       0x5678},
      {"a low byte alone", {{kOut, kPitCounter0, 0x80}}, 0x0080, 0, 0x0080},
      {"divisor 0 is 65536", {{kOut, kPitCounter0, 0x00}, {kOut, kPitCounter0, 0x00}}, 0, 0, 65536},
      {"divisor 1", {{kOut, kPitCounter0, 0x01}, {kOut, kPitCounter0, 0x00}}, 1, 0, 1},
      {"divisor FFFFh", {{kOut, kPitCounter0, 0xFF}, {kOut, kPitCounter0, 0xFF}}, 0xFFFF, 0, 0xFFFF},
      {"reads answer FFh and leave the flip-flop",
       {{kOut, kPitCounter0, 0x34}, {kIn, kPitCounter0, 0xFF}, {kIn, kPicCommand, 0xFF}, {kOut, kPitCounter0, 0x12}},
       0x1234,
       0,
       0x1234},
      {"end of interrupt is counted", {{kOut, kPicCommand, 0x20}, {kOut, kPicCommand, 0x20}}, 0, 2, 65536},
      {"other 8259 commands are not", {{kOut, kPicCommand, 0x0A}, {kOut, kPicCommand, 0x0B}}, 0, 0, 65536},
      {"the two ports are apart",
       {{kOut, kPitCounter0, 0x20}, {kOut, kPicCommand, 0x20}, {kOut, kPitCounter0, 0x01}},
       0x0120,
       1,
       0x0120},
  };
  for (const PortCase& c : cases) {
    Machine machine;
    for (const Access& a : c.accesses) {
      if (a.kind == kOut)
        machine.OutPort(a.port, a.value);
      else
        EXPECT_EQ(machine.InPort(a.port), a.value) << c.name << ": port " << std::hex << a.port;
    }
    EXPECT_EQ(machine.PitDivisor(), c.divisor) << c.name;
    EXPECT_EQ(machine.EndOfInterruptCount(), c.endOfInterrupts) << c.name;
    // The divisor waits for the tick that ends the BIOS's own period; that tick's
    // handler ends its interrupt too.
    EXPECT_EQ(machine.TimerPeriodDivisor(), 65536u) << c.name;
    machine.RenderAudio(nullptr, machine.SamplesToNextTimerTick());
    EXPECT_EQ(machine.BiosTimerTicks(), 1u) << c.name;
    EXPECT_EQ(machine.TimerPeriodDivisor(), c.nextPeriod) << c.name;
    EXPECT_EQ(machine.EndOfInterruptCount(), c.endOfInterrupts + 1) << c.name;
  }
}

}  // namespace
}  // namespace platform
