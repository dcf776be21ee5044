// Text palette offsets, DAC clamping and the retrace wait.
#include "picture/palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/machine/ports.h"

namespace picture {
namespace {

using Rgb = std::array<uint8_t, 3>;

TEST(Palette, ClampDac) {
  struct Case {
    int16_t v;
    uint8_t expected;
  } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {62, 62}, {63, 63}, {64, 63}, {126, 63}, {-32768, 0}, {32767, 63}};
  for (const Case& c : cases) EXPECT_EQ(ClampDac(c.v), c.expected) << "ClampDac(" << c.v << ")";
}

// The offsets are in DAC units. With 21 (0x15), brown's 2A 15 00 becomes 3F 2A 15, while a
// component already at 0x3F stays there; with -21, brown's 0x15 falls to 0 and its 0 is held at 0.
TEST(Palette, SetTextPaletteShiftsTheSixteenTextColours) {
  struct Case {
    int16_t offset;
    std::vector<std::pair<int, Rgb>> colours;  // text colour, expected DAC entry
  } cases[] = {
      {0,
       {{0, {0x00, 0x00, 0x00}},
        {1, {0x00, 0x00, 0x2A}},
        {6, {0x2A, 0x15, 0x00}},
        {7, {0x2A, 0x2A, 0x2A}},
        {8, {0x15, 0x15, 0x15}},
        {12, {0x3F, 0x15, 0x15}},
        {14, {0x3F, 0x3F, 0x15}},
        {15, {0x3F, 0x3F, 0x3F}}}},
      {-21, {{7, {0x15, 0x15, 0x15}}, {6, {0x15, 0x00, 0x00}}, {15, {0x2A, 0x2A, 0x2A}}, {1, {0, 0, 0x15}}}},
      {21, {{0, {0x15, 0x15, 0x15}}, {6, {0x3F, 0x2A, 0x15}}, {9, {0x2A, 0x2A, 0x3F}}}},
  };
  for (const Case& c : cases) {
    platform::HeadlessPc pc;
    platform::Vga& vga = pc.machine.vga;
    // A value that no expected colour has goes into every entry first, so a write past the
    // sixteenth entry shows up as a change.
    for (auto& entry : vga.dac) entry = {1, 2, 3};
    SetTextPalette(c.offset);
    for (const auto& [colour, rgb] : c.colours)
      EXPECT_EQ(vga.dac[size_t(colour)], rgb) << "offset " << c.offset << ", text colour " << colour;
    // Register i must hold i, or text colour i would be looked up in another DAC entry than the
    // one just written.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(vga.attribute[size_t(i)], i) << "offset " << c.offset;
    EXPECT_EQ(vga.dac[16], (Rgb{1, 2, 3})) << "offset " << c.offset << ": only 16 entries are written";
    EXPECT_TRUE(vga.paletteSourceOn) << "offset " << c.offset;
  }
  // The components run from 0 to 63, so an offset of 63 either way drives every one of them to the
  // same end.
  for (int16_t offset : {-63, 63}) {
    platform::HeadlessPc pc;
    SetTextPalette(offset);
    const uint8_t v = offset < 0 ? 0 : 63;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pc.machine.vga.dac[size_t(i)], (Rgb{v, v, v})) << "offset " << offset;
  }
}

TEST(Palette, SetTextPaletteEvenAfterAStrayAttributeIndex) {
  // A pending index write would turn every register pair around; the 3DAh read
  // puts the flip-flop back first.
  platform::HeadlessPc pc;
  // With this index pending and no reset, the first 0 would become register 5's data, the next 0
  // an index and the 1 after it register 0's data.
  pc.machine.OutPort(platform::kAttributeController, 0x05);
  SetTextPalette(0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pc.machine.vga.attribute[size_t(i)], i);
}

TEST(Palette, WaitRetraceStartReturnsAtTheNextRetraceStart) {
  const double frameNs = 1e9 / platform::kTextFrameHz;
  struct Case {
    std::string name;
    double startNs;
    double returnFrame;  // frame number at whose start it returns, in the first whole ns of the retrace
  } cases[] = {
      {"in the retrace at time 0: the following one", 0, 1},
      {"inside a retrace: the following one", 3 * frameNs + 1000, 4},
      {"between retraces: the next one", 5.5 * frameNs, 6},
  };
  for (const Case& c : cases) {
    platform::HeadlessPc pc;
    pc.host.WaitUntil(int64_t(c.startNs));
    WaitRetraceStart();
    // The cast drops the fraction of the frame's start time, so one more is the first whole
    // nanosecond inside the retrace.
    EXPECT_EQ(pc.host.NowNs(), int64_t(c.returnFrame * frameNs) + 1) << c.name;
    // The first call returned inside a retrace, so this one must sit out the rest of it and return
    // one full frame later.
    WaitRetraceStart();
    EXPECT_EQ(pc.host.NowNs(), int64_t((c.returnFrame + 1) * frameNs) + 1) << c.name << ", called again";
  }
}

}  // namespace
}  // namespace picture
