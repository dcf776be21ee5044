// Player start and stop: the track table, the chip reset and probe, the timer and its vector.
#include "music/module_player.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "platform/machine/ports.h"
#include "tests/support/test_module.h"

namespace music {
namespace {

using namespace tests;

class ModulePlayerTest : public ::testing::Test, public PlayerFixture {
 protected:
  // Sets the chip's timer-1 flag, so that the probe finds "no chip".
  void HideChip() {
    pc.host.set_capture_sound(true);  // the chip's timers run with the synthesis
    const uint8_t writes[][2] = {{0x02, 0xFF}, {0x04, 0x01}};
    for (const auto& w : writes) {
      pc.machine.OutPort(platform::kOplAddress, w[0]);
      pc.machine.OutPort(platform::kOplData, w[1]);
    }
    pc.host.WaitUntil(pc.host.NowNs() + 1000000);
    ASSERT_TRUE(pc.machine.InPort(platform::kOplAddress) & 0x40);
  }
};

TEST_F(ModulePlayerTest, TrackTableWalk) {
  struct Case {
    const char* name;
    TestModule module;
    std::map<int, int> expected;  // track number -> index into module.tracks of the track it points at
  };
  TestModule twoPatterns;
  twoPatterns.patterns.push_back({});
  twoPatterns.tracks = {{4, Skip(64)}, {9, Skip(64)}};
  TestModule trackCountZero;
  trackCountZero.tracks = {{1, Skip(64)}};
  trackCountZero.trackCount = 0;
  Case cases[] = {
      {"one pattern: TrackCount at 1090",
       WithTracks({{7, Ev(1, 4, 1) + Skip(63)}, {2, Skip(10) + Ev(2, 2, 2) + Skip(53)}}),
       {{7, 0}, {2, 1}}},
      {"two patterns", twoPatterns, {{4, 0}, {9, 1}}},
      {"127-row skip ends the track at once", WithTracks({{5, Skip(127)}, {6, Skip(64)}}), {{5, 0}, {6, 1}}},
      {"skip reaching past row 63", WithTracks({{5, Skip(60) + Skip(10)}, {6, Skip(64)}}), {{5, 0}, {6, 1}}},
      {"duplicate numbers: the later one wins",
       WithTracks({{3, Skip(64)}, {3, Ev(1, 1, 1) + Skip(63)}, {4, Skip(64)}}),
       {{3, 1}, {4, 2}}},
      {"numbers above 575 have no entry", WithTracks({{576, Skip(64)}, {600, Skip(64)}, {575, Skip(64)}}), {{575, 2}}},
      {"TrackCount 0", trackCountZero, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> starts;
    Start(c.module.Bytes(&starts));
    for (int t = 0; t < kTrackNumberLimit; ++t) {
      const auto it = c.expected.find(t);
      EXPECT_EQ(int(work.TrackTable[t]), it == c.expected.end() ? 0 : starts[it->second]) << c.name << ", track " << t;
    }
  }
  EXPECT_EQ(TestModule{}.Bytes().size(), 1090u + 2) << "the layout the first case relies on";
}

TEST_F(ModulePlayerTest, StartClearsTheWorkAreaAndSetsSpeedSix) {
  std::memset(&work, 0xAA, sizeof work);
  Start(WithTracks({{0, Skip(64)}}));
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&work);
  const size_t countdown = offsetof(PlayerWorkArea, TickCountdown), speed = offsetof(PlayerWorkArea, Speed);
  for (size_t i = 2; i < sizeof work; ++i)  // TrackTable[0] points at track 0
    if (i != countdown && i != speed) {
      ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
  EXPECT_EQ(int(work.TrackTable[0]), 1094);
  EXPECT_EQ(work.TickCountdown, 6);
  EXPECT_EQ(work.Speed, 6);
  EXPECT_EQ(offsetof(PlayerWorkArea, Channels), 1188u);
  EXPECT_EQ(offsetof(PlayerWorkArea, CarrierLevel), 1296u);
}

TEST_F(ModulePlayerTest, ResetWritesEveryRegisterAfterTheProbe) {
  ResetOpl(player);
  std::string expected = "02=01";
  char text[8];
  for (int r = 1; r <= 0xFF; ++r) {
    std::snprintf(text, sizeof text, " %02X=%02X", r, r >= 0x40 && r <= 0x5F ? 0x3F : 0);
    expected += text;
  }
  EXPECT_EQ(log.Take(), expected + " 01=20");
  EXPECT_TRUE(player.OplPresent);
}

TEST_F(ModulePlayerTest, OwnTimerTakesTheTimerAndGivesItBack) {
  const platform::InterruptHandler bios = pc.machine.GetVector(platform::kTimerVector);
  Start(WithTracks({{0, Skip(64)}}), OwnTimer);
  EXPECT_EQ(pc.machine.GetVector(platform::kTimerVector), (platform::InterruptHandler{TimerInterruptEntry, &player}));
  EXPECT_EQ(pc.machine.PitDivisor(), 23863);

  // The BIOS time of day stands still while the player owns the timer: nothing is chained.
  const uint64_t biosTicks = pc.machine.BiosTimerTicks();
  const uint64_t acknowledged = pc.machine.EndOfInterruptCount();
  pc.host.WaitUntil(1000000000);
  EXPECT_EQ(pc.machine.BiosTimerTicks(), biosTicks);
  EXPECT_EQ(pc.machine.EndOfInterruptCount() - acknowledged, 48u);  // one BIOS period, then 47 at 50 Hz
  EXPECT_EQ(work.Row, 8);

  StopPlayer(player);
  EXPECT_EQ(pc.machine.PitDivisor(), 65535);
  EXPECT_EQ(pc.machine.GetVector(platform::kTimerVector), bios);
  EXPECT_EQ(player.Work, nullptr);
  PlayerTick(player);  // a stray tick after the stop finds nothing to play
}

TEST_F(ModulePlayerTest, ExternalTickLeavesTheTimerAlone) {
  const platform::InterruptHandler bios = pc.machine.GetVector(platform::kTimerVector);
  Start(WithTracks({{0, Skip(64)}}), ExternalTick);
  EXPECT_EQ(pc.machine.GetVector(platform::kTimerVector), bios);
  EXPECT_EQ(pc.machine.PitDivisor(), 0);
  StopPlayer(player);
  EXPECT_EQ(pc.machine.GetVector(platform::kTimerVector), bios);
  EXPECT_EQ(pc.machine.PitDivisor(), 0);
}

TEST_F(ModulePlayerTest, WithoutAChipTheTimerIsTakenButNothingIsWritten) {
  HideChip();
  log.Take();
  const platform::InterruptHandler bios = pc.machine.GetVector(platform::kTimerVector);
  module = OnePattern({{0, Ev(1, 4, 1) + Skip(63)}}, {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}}).Bytes();
  StartPlayer(player, OwnTimer, module.data(), uint16_t(module.size()), &work);
  EXPECT_EQ(log.Take(), "02=01") << "only the probe";
  EXPECT_FALSE(player.OplPresent);
  EXPECT_EQ(pc.machine.GetVector(platform::kTimerVector), (platform::InterruptHandler{TimerInterruptEntry, &player}));
  EXPECT_EQ(pc.machine.PitDivisor(), 23863);

  const uint64_t acknowledged = pc.machine.EndOfInterruptCount();
  pc.host.WaitUntil(1000000000);
  EXPECT_EQ(pc.machine.EndOfInterruptCount() - acknowledged, 48u);
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(work.Row, 0);
  EXPECT_EQ(work.TickCountdown, 6) << "nothing advances";

  StopPlayer(player);
  EXPECT_EQ(log.Take(), "02=01");
  EXPECT_EQ(pc.machine.PitDivisor(), 65535);
  EXPECT_EQ(pc.machine.GetVector(platform::kTimerVector), bios);
}

TEST_F(ModulePlayerTest, ModuleCutShortReadsZeroPastItsEnd) {
  // Cut inside its pattern table: TrackCount lies past the end and reads 0, so no track
  // has an entry and every channel plays from module index 0 (zero bytes here: events
  // with nothing in them).
  std::vector<uint8_t> bytes = TestModule{}.Bytes();
  bytes.resize(1075);
  Start(bytes);
  EXPECT_EQ(int(work.TrackTable[0]), 0);
  ToRow(63);
  EXPECT_EQ(work.OrderPos, 0);
  EXPECT_EQ(work.Row, 0);
  EXPECT_EQ(log.Take(), "");
}

}  // namespace
}  // namespace music
