// Offline rendering: where it stops, and the tick numbers of its register log.
#include "formats/module_render.h"

#include <gtest/gtest.h>

#include "tests/support/test_module.h"

namespace formats {
namespace {

using namespace tests;

TEST(ModuleRenderTest, StopsAtTheWrapOrTheTimeAsked) {
  // A song that wraps every 4 rows (24 ticks): a break on row 3 of its only position.
  const std::vector<uint8_t> module =
      OnePattern({{0, Ev(1, 4, 1) + Skip(63)}, {1, Skip(3) + Ev(0, 0, 0, 6, 0) + Skip(60)}},
                 {{1, {0x01, 0x10, 0xF0, 0x00, 0x00, 0x01, 0x00, 0xF0, 0x00, 0x00, 0x00}}})
          .Bytes();
  struct Case {
    const char* name;
    double seconds;
    int loops;
    size_t expectSamples;
    int expectLoops;
    uint64_t expectTicks;
  } cases[] = {
      // The first tick after one BIOS period (2731 samples), then 50 a second. A loop
      // ends where the next one's first row would begin (tick 30, 54, ...).
      {"two loops", 0, 2, 55429, 2, 53},
      {"one loop before five seconds", 5, 1, 31566, 1, 29},
      {"half a second before one loop", 0.5, 1, 24858, 0, 23},
      {"half a second", 0.5, 0, 24858, 0, 23},
      {"a tenth of a second, 4971.6 samples", 0.1, 0, 4972, 0, 3},
  };
  for (const Case& c : cases) {
    RenderOptions options;
    options.seconds = c.seconds;
    options.loops = c.loops;
    std::vector<std::pair<uint64_t, uint8_t>> keyOns;  // tick, register
    size_t atStart = 0;
    options.onWrite = [&](uint64_t tick, uint8_t reg, uint8_t value) {
      if (tick == 0) ++atStart;
      if (reg == 0xB0 && (value & 0x20)) keyOns.push_back({tick, reg});
    };
    const RenderResult result = RenderModule(module, options);
    EXPECT_EQ(result.samples.size(), c.expectSamples) << c.name;
    EXPECT_EQ(result.loops, c.expectLoops) << c.name;
    EXPECT_EQ(result.ticks, c.expectTicks) << c.name;
    EXPECT_FALSE(result.reachedMax) << c.name;
    EXPECT_EQ(atStart, 257u) << c.name << ": the start's probe and reset";
    if (c.expectTicks < 6) continue;
    ASSERT_FALSE(keyOns.empty()) << c.name;
    EXPECT_EQ(keyOns[0].first, 6u) << c.name << ": the first row plays on the sixth tick";
    int16_t loudest = 0;
    for (int16_t s : result.samples) loudest = std::max<int16_t>(loudest, int16_t(std::abs(s)));
    EXPECT_GT(loudest, 1000) << c.name;
  }
}

}  // namespace
}  // namespace formats
