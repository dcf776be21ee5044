// The sequencer: row and effect ticks, the order list, jumps, breaks, fast-forward and tempo.
#include "music/sequencer.h"

#include <gtest/gtest.h>

#include "music/module_player.h"
#include "platform/machine/ports.h"
#include "tests/support/test_module.h"

namespace music {
namespace {

using namespace tests;

// Bytes in the order NoteOn reads them: the modulator level is 12h, the carrier level 07h, and bit
// 0 of the last byte is set, so the volume acts on both operators. On channel 1 at full volume
// they show up in the log as 41=12 and 44=07.
constexpr std::array<uint8_t, 11> kInstrument = {0x01, 0x12, 0xF4, 0x55, 0x00, 0x01, 0x07, 0xF4, 0x55, 0x00, 0x01};

// An event at `row` of an otherwise empty track.
Track At(int row, const Track& event) {
  // A row of 0 gets no leading skip and a row of 63 no trailing one. With a one-row event the
  // track adds up to 64 rows: row 10 gives 10 skipped, 1 event, 53 skipped.
  Track t = row ? Skip(uint8_t(row)) + event : event;
  return row < 63 ? t + Skip(uint8_t(63 - row)) : t;
}

class SequencerTest : public ::testing::Test, public PlayerFixture {};

// The tracks are empty apart from the listed events, so a single row decides where the song goes.
// A break's row wraps at 64 (70 gives 6), and leaving the end of the song drops it. With a jump to
// 2 on channel 1 and a break to row 3 on channel 4, the break still counts from position 0, hence
// 1, 3.
TEST_F(SequencerTest, JumpsAndBreaks) {
  struct Event {
    int channel;
    uint8_t effect, param;
  };
  struct Case {
    const char* name;
    uint8_t songLength;
    int order, row;  // where the events are (order position n plays pattern n)
    std::vector<Event> events;
    int expectOrder, expectRow;
  } cases[] = {
      {"break on the last position wraps to 0, 0", 3, 2, 10, {{0, 6, 20}}, 0, 0},
      {"jump past the song wraps to 0, 0", 2, 0, 5, {{0, 5, 2}}, 0, 0},
      {"jump inside the song", 3, 0, 5, {{3, 5, 2}}, 2, 0},
      {"break with 70 goes to row 6", 3, 0, 1, {{8, 6, 70}}, 1, 6},
      {"break to row 0", 3, 1, 7, {{0, 6, 0}}, 2, 0},
      {"the highest channel wins: break", 3, 0, 0, {{1, 5, 2}, {4, 6, 3}}, 1, 3},
      {"the highest channel wins: jump", 3, 0, 0, {{2, 6, 5}, {7, 5, 1}}, 1, 0},
      {"song length 0 plays like 1", 0, 0, 3, {{0, 6, 9}}, 0, 0},
  };
  for (const Case& c : cases) {
    TestModule m;
    m.songLength = c.songLength;
    m.orders = {0, 1, 2};
    m.patterns.assign(3, {});
    for (uint16_t p = 0; p < 3; ++p) {
      for (uint16_t ch = 0; ch < kChannelCount; ++ch) {
        // Each pattern and channel pair has its own track number, 0 to 26, so an event placed in
        // one pattern cannot sound in another.
        m.patterns[p][ch] = uint16_t(p * 9 + ch);
        Track track = Skip(64);
        for (const Event& e : c.events)
          if (p == c.order && e.channel == ch) track = At(c.row, Ev(0, 0, 0, e.effect, e.param));
        m.tracks.push_back({uint16_t(p * 9 + ch), track});
      }
    }
    Start(m);
    // Rows count from the start of the song, 64 for each position: position 2, row 10 is row 138.
    ToRow(c.order * 64 + c.row);
    EXPECT_EQ(work.OrderPos, c.expectOrder) << c.name;
    EXPECT_EQ(work.Row, c.expectRow) << c.name;
    if (c.expectRow) {  // fast-forwarded: no effect ticks on any channel for the rest of the row
      for (int ch = 0; ch < kChannelCount; ++ch) EXPECT_EQ(work.SkipCount[ch] & 0x80, 0x80) << c.name;
    }
  }
}

// The position moves on within the tick of row 63, so Row is already 0 after ToRow(63). Length 3
// then gives positions 1, 2, 0, 1, while lengths 0 and 1 stay at 0.
TEST_F(SequencerTest, SongWrapsAfterItsLastPosition) {
  for (uint8_t length : {0, 1, 2, 3}) {
    TestModule m;
    m.songLength = length;
    m.orders = {0, 0, 0};
    m.tracks = {{0, Skip(64)}};
    Start(m);
    ToRow(63);
    for (int position = 1; position <= 4; ++position) {
      EXPECT_EQ(work.Row, 0) << "length " << int(length) << ", position " << position;
      // Length 0 must be caught before the modulo, which would divide by zero.
      EXPECT_EQ(work.OrderPos, length <= 1 ? 0 : position % length)
          << "length " << int(length) << ", position " << position;
      Ticks(64 * 6);
    }
  }
}

TEST_F(SequencerTest, BreakToALaterRowFastForwardsOverStraddlingSkips) {
  // Row 0 starts a slide on channel 5 and breaks to row 5 on channel 2. The slide would show in
  // the log if effect ticks still ran after the break.
  TestModule m = OnePattern({{5, Ev(1, 4, 1, 1, 3) + Skip(63)}, {2, Ev(0, 0, 0, 6, 5) + Skip(63)}}, {{1, kInstrument}});
  m.songLength = 2;
  m.orders = {0, 1};
  m.patterns.push_back({10, 11, 12, 13, 14, 14, 14, 14, 14});
  m.tracks.push_back({10, Skip(3) + Skip(4) + Ev(0, 0, 0, 4, 6) + Skip(56)});  // event at row 7
  // The five events on rows 0 to 4 are passed over at 3 bytes each, which gives the expected
  // position 15. The sixth, on row 5, is the next to be read.
  m.tracks.push_back({11, Ev(0, 0, 0, 4, 1) + Ev(0, 0, 0, 4, 2) + Ev(0, 0, 0, 4, 3) + Ev(0, 0, 0, 4, 4) +
                              Ev(0, 0, 0, 4, 5) + Ev(0, 0, 0, 4, 55) + Skip(58)});
  m.tracks.push_back({12, Skip(64)});
  m.tracks.push_back(
      {13, Ev(0, 0, 0, 4, 1) + Skip(2) + Ev(0, 0, 0, 4, 2) + Ev(0, 0, 0, 4, 3) + Ev(0, 0, 0, 4, 56) + Skip(58)});
  m.tracks.push_back({14, Skip(64)});
  std::vector<uint16_t> starts;
  Start(m.Bytes(&starts));
  ToRow(0);
  EXPECT_EQ(work.OrderPos, 1);
  EXPECT_EQ(work.Row, 5);
  // Tracks 10..14 come after the nine of pattern 0.
  const uint16_t expectPos[5] = {uint16_t(starts[9] + 2), uint16_t(starts[10] + 15), uint16_t(starts[11] + 1),
                                 uint16_t(starts[12] + 10), uint16_t(starts[13] + 1)};
  // Bit 80h holds off effect ticks; the low bits count the rows still to skip. Channel 0 uses up
  // its 3-row skip and 2 rows of the 4-row one, leaving 2. A 64-row skip leaves 59, and channels 1
  // and 3 stand right before an event.
  const uint8_t expectSkip[5] = {0x82, 0x80, 0x80 | 59, 0x80, 0x80 | 59};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(int(work.TrackPos[c]), expectPos[c]) << "channel " << c;
    EXPECT_EQ(work.SkipCount[c], expectSkip[c]) << "channel " << c;
  }
  log.Take();
  Ticks(5);
  EXPECT_EQ(log.Take(), "") << "channel 5's slide does not run on the rest of the row";

  Ticks(1);  // row 5
  // The events passed over have parameters 1 to 5, so 55 and 56 can only come from row 5.
  EXPECT_EQ(work.Channels[1].Param, 55);
  EXPECT_EQ(work.Channels[3].Param, 56);
  Ticks(12);  // rows 6 and 7
  EXPECT_EQ(work.Channels[0].Param, 6);
}

// Unlike a break to a later row, this one leaves channel 0's slide running. The row tick and the
// next tick bring 1377 to 1383, which is F-number 349 (15Dh) in block 4.
TEST_F(SequencerTest, BreakToRowZeroKeepsTheRowsEffects) {
  TestModule m = OnePattern({{0, Ev(1, 4, 1, 1, 3) + Skip(63)}, {1, Ev(0, 0, 0, 6, 0) + Skip(63)}}, {{1, kInstrument}});
  m.songLength = 2;
  m.orders = {0, 0};
  Start(m);
  ToRow(0);
  EXPECT_EQ(work.OrderPos, 1);
  EXPECT_EQ(work.Row, 0);
  log.Take();
  Ticks(1);
  EXPECT_EQ(log.Take(), "A0=5D B0=31") << "C-4 (1377) slid up by 3 twice";
}

TEST_F(SequencerTest, AnEmptyRowStopsTheEffect) {
  Start(OnePattern({{0, Ev(1, 4, 1, 1, 3) + Skip(63)}}, {{1, kInstrument}}));
  ToRow(0);
  log.Take();
  // The row tick has already slid by 3, so these five ticks log offsets 6 to 18.
  Ticks(5);
  EXPECT_EQ(log.Take(), "A0=5D B0=31 A0=60 B0=31 A0=63 B0=31 A0=66 B0=31 A0=69 B0=31");
  Ticks(6);
  EXPECT_EQ(log.Take(), "") << "row 1 is empty";
  EXPECT_EQ(work.SkipCount[0], 0x80 | 62);
}

// No effect ticks fall between the rows, so each slide acts once, on its own row. The offsets add
// up to 3, 8 and 15, the last giving F-number 358 (166h).
TEST_F(SequencerTest, SpeedOneMakesEveryTickARowTick) {
  Start(OnePattern(
      {{0, Ev(0, 0, 0, 7, 1) + Skip(63)}, {1, Ev(1, 4, 1, 1, 3) + Ev(0, 0, 0, 1, 5) + Ev(0, 0, 0, 1, 7) + Skip(61)}},
      {{1, kInstrument}}));
  ToRow(0);
  EXPECT_EQ(work.Speed, 1);
  EXPECT_EQ(work.TickCountdown, 1);
  log.Take();
  // C-4 is 1377: + 3 on row 0, + 5 on row 1, + 7 on row 2; then empty rows.
  const char* expected[] = {"44=07 41=12 A1=5F B1=31", "44=07 41=12 A1=66 B1=31", "", ""};
  for (int tick = 0; tick < 4; ++tick) {
    PlayerTick(player);
    // Row holds the row to come: the first tick here plays row 1 and leaves 2.
    EXPECT_EQ(work.Row, 2 + tick) << "tick " << tick;
    EXPECT_EQ(log.Take(), expected[tick]) << "tick " << tick;
  }
}

// Parameters 1 to 31 set the speed; 0 and those from 32 up set the timer. The divisor is the
// timer's 1193182 Hz clock over the parameter, cut to an integer: 50 gives 23863. Parameter 0
// gives 65535. Under ExternalTick the timer is left alone.
TEST_F(SequencerTest, SetTempo) {
  struct Case {
    uint8_t param;
    PlayerMode mode;
    uint16_t expectDivisor;  // 0: untouched
    uint8_t expectSpeed;
  } cases[] = {
      {0, OwnTimer, 65535, 6},  {50, OwnTimer, 23863, 6}, {32, OwnTimer, 37286, 6},
      {127, OwnTimer, 9395, 6}, {1, OwnTimer, 23863, 1},  {31, OwnTimer, 23863, 31},
      {0, ExternalTick, 0, 6},  {50, ExternalTick, 0, 6}, {31, ExternalTick, 0, 31},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps one case's speed and divisor out of the next.
    PlayerFixture fresh;
    fresh.Start(OnePattern({{4, Ev(0, 0, 0, 7, c.param) + Skip(63)}}, {}), c.mode);
    fresh.pc.machine.OutPort(platform::kPitCounter0, 0x37);  // 23863, so that ExternalTick has one too
    fresh.pc.machine.OutPort(platform::kPitCounter0, 0x5D);
    fresh.ToRow(0);
    const std::string name = "param " + std::to_string(c.param) + (c.mode == OwnTimer ? " own timer" : " external");
    EXPECT_EQ(fresh.pc.machine.PitDivisor(), c.expectDivisor ? c.expectDivisor : 23863) << name;
    EXPECT_EQ(fresh.work.Speed, c.expectSpeed) << name;
    EXPECT_EQ(fresh.work.TickCountdown, c.expectSpeed) << name;
    fresh.Ticks(c.expectSpeed);
    EXPECT_EQ(fresh.work.Row, 2) << name << ": the next row comes Speed ticks later";
  }
}

// Six slides of 5 make the offset 30. The note on row 1 is stored and clears the offset, but
// NoteOn returns early without an instrument, so the chip gets no write.
TEST_F(SequencerTest, NoteWithoutInstrumentIsStoredButNotStruck) {
  Start(OnePattern({{3, Ev(1, 4, 1, 1, 5) + Ev(3, 2, 0) + Skip(62)}}, {{1, kInstrument}}));
  ToRow(0);
  Ticks(5);
  EXPECT_EQ(int(work.Channels[3].PitchOffset), 30);
  log.Take();
  Ticks(1);
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(work.Channels[3].Note, 3);
  EXPECT_EQ(work.Channels[3].Octave, 2);
  EXPECT_EQ(int(work.Channels[3].PitchOffset), 0);
  EXPECT_EQ(work.Channels[3].Instrument, 1);
}

// Here bit 80h of SkipCount stays clear, so effect ticks run on through the skipped rows. Row 0
// slides six times and the row tick of row 1 not at all, so the logged slide is the seventh:
// offset 21, F-number 364 (16Ch).
TEST_F(SequencerTest, SkipByte80hSkips127RowsWithTheEffectGoingOn) {
  Start(OnePattern({{0, Ev(1, 4, 1, 1, 3) + Track{0x80} + Skip(64)}}, {{1, kInstrument}}));
  ToRow(1);
  EXPECT_EQ(work.SkipCount[0], 0x7F);
  log.Take();
  Ticks(1);
  EXPECT_EQ(log.Take(), "A0=6C B0=31") << "the slide of row 0 goes on";
  // The last 4 ticks of row 1, then 61 rows of 6 ticks. Each row takes one off the count.
  Ticks(4 + 61 * 6);  // rows 2 to 62
  EXPECT_EQ(work.Row, 63);
  EXPECT_EQ(work.SkipCount[0], 0x7F - 61);
}

}  // namespace
}  // namespace music
