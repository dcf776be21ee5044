// Voices and effects, checked on the chip's register writes.
#include "music/voices.h"

#include <gtest/gtest.h>

#include "music/module_player.h"
#include "tests/support/test_module.h"

namespace music {
namespace {

using namespace tests;

// Register bytes that differ from each other and keep their key-scale bits apart.
constexpr std::array<uint8_t, 11> kAdditive = {0x21, 0x92, 0x63, 0x74, 0x05, 0x26, 0xC7, 0x68, 0x79, 0x0A, 0x0B};
// Bit 0 of the last byte is clear, so the volume leaves the modulator alone. The base levels, 18
// and 7, equal those of kAdditive; the key-scale bits differ, which shows in the log whose bits
// were used.
constexpr std::array<uint8_t, 11> kFm = {0x31, 0x52, 0x73, 0x84, 0x01, 0x36, 0x87, 0x78, 0x89, 0x02, 0x0E};

class VoicesTest : public ::testing::Test, public PlayerFixture {
 protected:
  // A channel set up by hand on an empty song, for the handlers called directly.
  ChannelState& Channel(int c, uint8_t note, uint8_t octave, int16_t offset, uint8_t param) {
    // The handlers need a work area and a module, which an empty song supplies without any events
    // that would touch the channel.
    Start(OnePattern({}, {}));
    ChannelState& ch = work.Channels[c];
    ch.Note = note;
    ch.Octave = octave;
    ch.PitchOffset = offset;
    ch.Param = param;
    return ch;
  }
};

// Both level registers are written twice: first as the instrument has them, then by
// UpdateChannelLevels with the volume applied, carrier before modulator. The two last writes are
// key off and key on; only the second carries the block. With volume 32 the attenuation is 63 - 46
// = 17, so the carrier's 7 becomes 24 and C0h + 24 gives 4C=D8.
TEST_F(VoicesTest, NoteOnWritesInItsOrder) {
  struct Case {
    const char* name;
    std::array<uint8_t, 11> instrument;
    Track row;
    const char* expected;
  } cases[] = {
      {"additive", kAdditive, Ev(5, 4, 1),
       "29=21 2C=26 49=92 4C=C7 69=63 6C=68 89=74 8C=79 E9=05 EC=0A 4C=C7 49=92 C4=0B A4=B0 B4=01 B4=31"},
      {"modulator into carrier", kFm, Ev(12, 7, 1),
       "29=31 2C=36 49=52 4C=87 69=73 6C=78 89=84 8C=89 E9=01 EC=02 4C=87 49=52 C4=0E A4=87 B4=02 B4=3E"},
      // SetVolume runs before NoteOn, on the base levels of no note yet; 32 gives attenuation 17.
      {"additive with volume 32", kAdditive, Ev(1, 0, 1, 4, 32),
       "4C=D1 49=91 29=21 2C=26 49=92 4C=C7 69=63 6C=68 89=74 8C=79 E9=05 EC=0A 4C=D8 49=A3 C4=0B A4=57 B4=01 B4=21"},
      {"modulator into carrier with volume 32", kFm, Ev(1, 0, 1, 4, 32),
       "4C=91 49=40 29=31 2C=36 49=52 4C=87 69=73 6C=78 89=84 8C=89 E9=01 EC=02 4C=98 49=52 C4=0E A4=57 B4=01 B4=21"},
  };
  for (const Case& c : cases) {
    Start(OnePattern({{4, c.row + Skip(63)}}, {{1, c.instrument}}));
    ToRow(0);
    EXPECT_EQ(log.Take(), c.expected) << c.name;
  }
}

TEST_F(VoicesTest, InstrumentWithoutNoteRewritesTheLevelsOnly) {
  std::array<uint8_t, 11> five = kFm;
  // Together with the 00h below, this differs from instrument 1 in both key-scale bits and levels,
  // so the log shows which instrument each part was taken from.
  five[1] = 0x7F;  // key-scale bits 01, level ignored
  five[6] = 0x00;
  Start(OnePattern({{4, Ev(5, 4, 1, 4, 20) + Ev(0, 3, 5) + Skip(62)}}, {{1, kAdditive}, {5, five}}));
  ToRow(0);
  log.Take();
  Ticks(6);
  // Instrument 1's base levels (carrier 07, modulator 12) under instrument 5's key-scale
  // bits and connection: the modulator keeps its base level.
  EXPECT_EQ(log.Take(), "4C=07 49=52");
  // Row 0 had set the volume to 20; an instrument without a volume effect puts it back to 63.
  EXPECT_EQ(work.Channels[4].Volume, 63);
  EXPECT_EQ(work.Channels[4].Instrument, 5);
  EXPECT_EQ(work.Channels[4].Note, 5) << "the note is kept";
}

// The cases lie on both sides of each edge. 343 is the last step of block 0 (F-number 685, 2ADh)
// and 344 the first of block 1 (342, 156h). Below 0 and above 2713 the pitch is clamped, and 2713
// = 7 * 344 + 305 gives F-number 647 (287h).
TEST_F(VoicesTest, PitchScale) {
  struct Case {
    int16_t pitch;
    const char* expected;
  } cases[] = {
      {-5, "A2=56 B2=21"},  {0, "A2=56 B2=21"},   {1, "A2=57 B2=21"},    {343, "A2=AD B2=22"},  {344, "A2=56 B2=25"},
      {687, "A2=AD B2=26"}, {688, "A2=56 B2=29"}, {2713, "A2=87 B2=3E"}, {2714, "A2=87 B2=3E"}, {32767, "A2=87 B2=3E"},
  };
  Start(OnePattern({}, {}));
  for (const Case& c : cases) {
    SetChannelPitch(2, c.pitch);
    EXPECT_EQ(log.Take(), c.expected) << "pitch " << c.pitch;
  }
  EXPECT_EQ(NotePitch(1, 0), 1);
  EXPECT_EQ(NotePitch(12, 7), 2713);
  EXPECT_EQ(NotePitch(10, 4), 1611);
  EXPECT_EQ(NotePitch(0, 0), 0) << "a channel that never had a note";
}

// At either end the stored offset is cut back along with the pitch, so a slide the other way takes
// effect at once. Note 11 of octave 7 is pitch 2677: 30 + 20 would give offset 50, but 2713 - 2677
// leaves 36. At the bottom, note 5 of octave 1 is 434, so the offset stops at -434.
TEST_F(VoicesTest, Slides) {
  struct Case {
    const char* name;
    uint8_t note, octave;
    int16_t offset;
    uint8_t param;
    bool up;
    int16_t expectOffset;
    const char* expected;
  } cases[] = {
      {"up", 1, 4, 0, 3, true, 3, "A0=5A B0=31"},
      {"up to 687", 12, 1, 37, 1, true, 38, "A0=AD B0=26"},
      {"up from 687 to 688 changes the block", 12, 1, 38, 1, true, 39, "A0=56 B0=29"},
      {"up stops at 2713", 11, 7, 30, 20, true, 36, "A0=87 B0=3E"},
      {"up stops at 2713 from B-7", 12, 7, 0, 1, true, 0, "A0=87 B0=3E"},
      {"down from the top", 11, 7, 36, 20, false, 16, "A0=73 B0=3E"},
      {"down", 1, 4, 0, 3, false, -3, "A0=AC B0=2E"},
      {"down stops at 0", 1, 0, 0, 5, false, -1, "A0=56 B0=21"},
      {"down stops at 0 from below an octave", 5, 1, -400, 127, false, -434, "A0=56 B0=21"},
      {"up without a note starts from 0", 0, 0, 0, 9, true, 9, "A0=5F B0=21"},
  };
  for (const Case& c : cases) {
    ChannelState& ch = Channel(0, c.note, c.octave, c.offset, c.param);
    log.Take();
    c.up ? SlideUp(player, 0) : SlideDown(player, 0);
    EXPECT_EQ(int(ch.PitchOffset), c.expectOffset) << c.name;
    EXPECT_EQ(log.Take(), c.expected) << c.name;
  }
}

// The ticks play the note itself, then the note plus the tens digit, then plus the units digit.
// Parameter 47 on C-4 gives notes 1, 5 and 8. A note above 12 moves to the next octave, as B-3
// plus 1 becomes C-4; past octave 7 it stays at B-7.
TEST_F(VoicesTest, ArpeggioAcrossTheOctave) {
  struct Case {
    const char* name;
    uint8_t note, octave, param;
    const char* expected;  // the three effect ticks after the row
  } cases[] = {
      {"B-3 with 10", 12, 3, 10, "A0=87 B0=2E A0=57 B0=31 A0=87 B0=2E"},
      {"B-7 with 10 stays at B-7", 12, 7, 10, "A0=87 B0=3E A0=87 B0=3E A0=87 B0=3E"},
      {"C-4 with 47", 1, 4, 47, "A0=57 B0=31 A0=B0 B0=31 A0=02 B0=32"},
      {"parameter 0 does nothing", 1, 4, 0, ""},
  };
  for (const Case& c : cases) {
    Start(OnePattern({{0, Ev(c.note, c.octave, 1, 0, c.param) + Skip(63)}}, {{1, kAdditive}}));
    ToRow(0);
    log.Take();
    Ticks(3);
    EXPECT_EQ(log.Take(), c.expected) << c.name;
  }
}

TEST_F(VoicesTest, PortamentoLandsOnItsTarget) {
  struct Case {
    const char* name;
    Track glide;
    std::vector<int16_t> offsets;  // after the row tick and each effect tick
  } cases[] = {
      // C-5 (1721) down to A-4 (1611) by 50: the last step stops on the target.
      {"down, speed larger than the rest", Ev(10, 4, 0, 8, 50), {-50, -100, -110, -110}},
      {"up", Ev(3, 5, 0, 8, 30), {30, 42, 42, 42}},
      {"speed 0 takes the last parameter", Ev(3, 5, 0, 8, 0), {5, 10, 15, 20}},
  };
  for (const Case& c : cases) {
    // The volume effect on row 0 also leaves 5 as the last parameter, which is the speed the glide
    // with parameter 0 picks up.
    Start(OnePattern({{0, Ev(1, 5, 1, 4, 5) + c.glide + Skip(62)}}, {{1, kAdditive}}));
    ToRow(1);
    // Each pass checks before it ticks, so the first offset is that of the row tick:
    // PortamentoStart already takes one step. Upwards from 1721 to 1763 by 30 gives 30, then 42
    // instead of 60.
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      EXPECT_EQ(int(work.Channels[0].PitchOffset), c.offsets[i]) << c.name << ", tick " << i;
      PlayerTick(player);
    }
    // The offset is measured from the stored note, so storing the glide's note would shift the
    // pitch the glide starts from.
    EXPECT_EQ(work.Channels[0].Note, 1) << c.name << ": the glide's note is not stored";
  }
}

// A digit d of effect 3 gives the level 63 - 7 * d, and a digit of 0 keeps the instrument's own.
// Parameter 95 sets the carrier to 0 and the modulator to 28; 105 has a tens digit of 10, and its
// -7 is raised to 0. Volume leaves the base levels as they are and changes only what is written,
// up to 63.
TEST_F(VoicesTest, OperatorLevelsAndVolume) {
  struct Case {
    const char* name;
    std::array<uint8_t, 11> instrument;
    Track row;
    uint8_t expectCarrierBase, expectModulatorBase;
    const char* expectLevels;  // what NoteOn rewrites: carrier 43h, modulator 40h
  } cases[] = {
      {"effect 3 with 95", kAdditive, Ev(1, 4, 1, 3, 95), 0, 28, "43=C0 40=9C"},
      {"effect 3 with 0", kAdditive, Ev(1, 4, 1, 3, 0), 7, 18, "43=C7 40=92"},
      {"effect 3 with 90", kAdditive, Ev(1, 4, 1, 3, 90), 0, 18, "43=C0 40=92"},
      {"effect 3 with 105 cannot go below 0", kAdditive, Ev(1, 4, 1, 3, 105), 0, 28, "43=C0 40=9C"},
      {"volume 63", kAdditive, Ev(1, 4, 1, 4, 63), 7, 18, "43=C7 40=92"},
      {"volume 0, additive", kAdditive, Ev(1, 4, 1, 4, 0), 7, 18, "43=FF 40=BF"},
      {"volume 0, modulator into carrier", kFm, Ev(1, 4, 1, 4, 0), 7, 18, "43=BF 40=52"},
      {"volume 100 sounds as 63", kAdditive, Ev(1, 4, 1, 4, 100), 7, 18, "43=C7 40=92"},
  };
  for (const Case& c : cases) {
    Start(OnePattern({{0, c.row + Skip(63)}}, {{1, c.instrument}}));
    ToRow(0);
    EXPECT_EQ(work.CarrierLevel[0], c.expectCarrierBase) << c.name;
    EXPECT_EQ(work.ModulatorLevel[0], c.expectModulatorBase) << c.name;
    const std::string writes = log.Take();
    // The level registers are written more than once in a row tick. Only the pair that
    // UpdateChannelLevels writes inside NoteOn stands right before the connection register C0, so
    // the suffix picks out that pair.
    EXPECT_NE(writes.find(std::string(c.expectLevels) + " C0="), std::string::npos) << c.name << ": " << writes;
  }
}

// Tens digits 2 and 3 slide on the row tick and on the five effect ticks: 23 gives 40 + 6 * 3 =
// 58, and 29 stops at 63. Digits 4 and 5 act on the row tick alone, so 43 gives 43. From 6 up the
// volume stays at 40.
TEST_F(VoicesTest, VolumeSlides) {
  struct Case {
    uint8_t param;
    uint8_t expectVolume;  // from 40, after the row tick and its five effect ticks
  } cases[] = {{23, 58}, {33, 22}, {29, 63}, {39, 0}, {43, 43}, {53, 37}, {63, 40}, {99, 40}, {120, 40}};
  for (const Case& c : cases) {
    Start(OnePattern({{0, Ev(1, 4, 1, 4, 40) + Ev(0, 0, 0, 9, c.param) + Skip(62)}}, {{1, kAdditive}}));
    ToRow(1);
    Ticks(5);
    EXPECT_EQ(work.Channels[0].Volume, c.expectVolume) << "param " << int(c.param);
  }
}

// The chip's register and DepthShadow part ways at the stop: the register goes to 00h, the shadow
// keeps C0h. After the restart, turning tremolo off therefore writes 40h and brings vibrato depth
// back. Using channel 6 first and channel 2 later shows that the depth bits belong to the whole
// chip.
TEST_F(VoicesTest, DepthShadowOutlivesARestart) {
  Start(OnePattern({{6, Ev(0, 0, 0, 9, 1) + Ev(0, 0, 0, 9, 11) + Skip(62)}}, {}));
  ToRow(0);
  EXPECT_EQ(log.Take(), "BD=80");
  Ticks(6);
  EXPECT_EQ(log.Take(), "BD=C0");
  StopPlayer(player);
  EXPECT_NE(log.Take().find(" BD=00 "), std::string::npos) << "the reset clears the chip's register";
  Start(OnePattern({{2, Ev(0, 0, 0, 9, 0) + Ev(0, 0, 0, 9, 10) + Skip(62)}}, {}));
  ToRow(0);
  EXPECT_EQ(log.Take(), "BD=40") << "tremolo off, vibrato depth kept";
  Ticks(6);
  EXPECT_EQ(log.Take(), "BD=00");
}

}  // namespace
}  // namespace music
