// The viewer's music: modules from the archive on the timer, and the indicator.
#include <gtest/gtest.h>

#include "app/music_panel.h"
#include "music/music_control.h"
#include "platform/machine/ports.h"
#include "tests/support/intro_layout.h"
#include "tests/support/test_archive.h"
#include "tests/support/test_module.h"

namespace app {
namespace {

using namespace music;
using namespace tests;

// Runs the music control on a simulated PC: modules come from a mapped archive, play from the
// timer interrupt and show in the three-line indicator. A test drives FKey or StartMusic and
// StopMusic with its own MusicState, then compares that state, the timer vector, the PIT divisor
// and the log with what it expects. The timer vector is saved in SetUp, before music starts, and
// serves as the mark for music being off.
class MusicControlTest : public ::testing::Test, public PlayerFixture {
 protected:
  void SetUp() override {
    module_ = OnePattern({{0, Ev(1, 4, 1) + Skip(63)}}, {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}}).Bytes();
    // All three names hold the same bytes, so the choice of key shows only in the indicator.
    archive_.Open(MapArchive(pc, {{"KORVALE.AMD", module_}, {"1ST_TIME.AMD", module_}, {"DNBFORCE.AMD", module_}}));
    canvas_.Init(80, 175);
    bios_ = pc.machine.GetVector(platform::kTimerVector);
  }
  void TearDown() override { archive_.Close(); }
  // What the F-keys do in the viewer.
  void FKey(MusicState& state, int n) {
    static const char* const names[] = {"KORVALE.AMD", "1ST_TIME.AMD", "DNBFORCE.AMD"};
    StopMusic(player, state);
    StartMusic(player, state, archive_, names[n - 1]);
    // Drawn whether or not StartMusic started anything, so the highlight follows the key even with
    // music declined.
    ShowMusicPanel(canvas_, n);
  }
  // The indicator's line for F`n` on the screen.
  std::string PanelText(int n) {
    return pc.host.TextRow(kMusicPanelFirstRow + n - 1).substr(kMusicPanelColumn, kMusicPanelWidth);
  }
  uint8_t PanelAttribute(int n) { return pc.machine.vga.Cell(kMusicPanelColumn, kMusicPanelFirstRow + n - 1)[1]; }

  std::vector<uint8_t> module_;
  archive::ResourceArchive archive_;
  textscreen::TextCanvas canvas_;
  platform::InterruptHandler bios_;
};

TEST_F(MusicControlTest, DeclinedMusicStillMovesTheHighlight) {
  MusicState state;
  for (int n : {2, 3, 1}) {
    FKey(state, n);
    EXPECT_FALSE(state.MusicRunning);
    EXPECT_TRUE(state.MusicModule.empty());
    EXPECT_EQ(state.MusicWorkArea, nullptr);
    EXPECT_EQ(pc.machine.GetVector(platform::kTimerVector), bios_);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(PanelText(i), "msx.F" + std::to_string(i)) << "F" << n;
      EXPECT_EQ(PanelAttribute(i), i == n ? 0x1B : 0x19) << "F" << n << ", line " << i;
    }
    // The lines are drawn from F1 to F3, so the canvas is left with the F3 line's colours:
    // highlighted only for n = 3.
    EXPECT_EQ(canvas_.attribute, n == 3 ? 0x1B : 0x19) << "the canvas keeps the last colours";
  }
  EXPECT_EQ(log.Take(), "");
}

TEST_F(MusicControlTest, StartsStopsAndRestarts) {
  MusicState state;
  state.MusicWanted = true;
  FKey(state, 2);
  ASSERT_TRUE(state.MusicRunning);
  EXPECT_EQ(state.MusicModuleSize, module_.size());
  EXPECT_EQ(state.MusicModule, module_);
  EXPECT_EQ(pc.machine.GetVector(platform::kTimerVector), (platform::InterruptHandler{TimerInterruptEntry, &player}));
  // The player only borrows the work area; the state owns it.
  EXPECT_EQ(player.Work, state.MusicWorkArea.get());
  pc.host.WaitUntil(2000000000);
  // 98 ticks by then (the BIOS's period of 54.9 ms, then 20 ms each), a row on
  // every sixth: 16 rows played.
  EXPECT_EQ(state.MusicWorkArea->Row, 16);

  FKey(state, 2);  // the same module again starts from its beginning
  ASSERT_TRUE(state.MusicRunning);
  EXPECT_EQ(state.MusicWorkArea->Row, 0);
  // 98 ticks are 16 rows of six and two over, so a full countdown shows that the restart reset it.
  EXPECT_EQ(state.MusicWorkArea->TickCountdown, 6);

  StopMusic(player, state);
  EXPECT_FALSE(state.MusicRunning);
  EXPECT_TRUE(state.MusicModule.empty());
  EXPECT_EQ(state.MusicWorkArea, nullptr);
  EXPECT_EQ(pc.machine.GetVector(platform::kTimerVector), bios_);
  // At the PIT's 1193182 Hz this divisor gives the BIOS's 54.9 ms period.
  EXPECT_EQ(pc.machine.PitDivisor(), 65535);
  log.Take();
  // Low byte, then high byte: a divisor of 0x1234, which a second stop would overwrite if it set
  // the timer again.
  pc.machine.OutPort(platform::kPitCounter0, 0x34);
  pc.machine.OutPort(platform::kPitCounter0, 0x12);
  StopMusic(player, state);
  EXPECT_EQ(log.Take(), "") << "the second stop does nothing";
  EXPECT_EQ(pc.machine.PitDivisor(), 0x1234);
}

TEST_F(MusicControlTest, AMissingEntryLeavesTheMusicOff) {
  MusicState state;
  // With music wanted, only the missing entry can keep it off.
  state.MusicWanted = true;
  StartMusic(player, state, archive_, "NOPE.AMD");
  EXPECT_FALSE(state.MusicRunning);
  EXPECT_EQ(pc.machine.GetVector(platform::kTimerVector), bios_);
  StopMusic(player, state);
  EXPECT_EQ(log.Take(), "");
}

}  // namespace
}  // namespace app
