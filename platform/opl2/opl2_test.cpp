// Behaviour of the OPL2 core seen from outside: registers, timers and status, envelope
// times against the nominal ones, pitch, levels, DAC format.
#include "platform/opl2/opl2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/opl2/wide.h"

namespace platform::opl2 {
namespace {

constexpr double kChipRateHz = 3579545.0 / 72.0;  // 49715.9
constexpr double kNominalRateHz = 50000.0;        // nominal times assume a 3.6 MHz clock

int ModOffset(int channel) { return channel % 3 + 8 * (channel / 3); }
int CarOffset(int channel) { return ModOffset(channel) + 3; }

std::vector<int16_t> Render(Opl2& chip, size_t count) {
  std::vector<int16_t> out(count);
  chip.Generate(out.data(), count);
  return out;
}

void SetOperator(Opl2& chip, int offset, uint8_t r20, uint8_t r40, uint8_t r60, uint8_t r80) {
  chip.Write(static_cast<uint8_t>(0x20 + offset), r20);
  chip.Write(static_cast<uint8_t>(0x40 + offset), r40);
  chip.Write(static_cast<uint8_t>(0x60 + offset), r60);
  chip.Write(static_cast<uint8_t>(0x80 + offset), r80);
}

void SetFrequency(Opl2& chip, int channel, int fnum, int block, bool key) {
  chip.Write(static_cast<uint8_t>(0xA0 + channel), static_cast<uint8_t>(fnum & 0xFF));
  chip.Write(static_cast<uint8_t>(0xB0 + channel), static_cast<uint8_t>((key ? 0x20 : 0) | (block << 2) | (fnum >> 8)));
}

// One carrier alone on `channel` (its modulator never sounds), full level, held.
void PlainCarrier(Opl2& chip, int channel, uint8_t r20 = 0x21, uint8_t r40 = 0x00) {
  SetOperator(chip, ModOffset(channel), 0x00, 0x3F, 0x00, 0x00);
  SetOperator(chip, CarOffset(channel), r20, r40, 0xF0, 0x00);
  chip.Write(static_cast<uint8_t>(0xC0 + channel), 0x01);
}

double Db(double ratio) { return 20.0 * std::log10(ratio); }

// Nominal levels round the attenuation unit to 0.1875 dB; it is 1/32 octave.
double ExactDb(double nominal_db) { return nominal_db / 0.1875 * Db(2.0) / 32; }

// ---------------------------------------------------------------------------------------
// Register decoding

// All nine channels sounding with both operators heard (additive), each with its own
// multipliers and pitch, held in decay at full level with DR 0 and EGT 0, so that a write
// of any field to any operator or channel shows in the output.
void NineChannelsPlaying(Opl2& chip) {
  chip.Write(0x01, 0x20);
  for (int c = 0; c < 9; ++c) {
    SetOperator(chip, ModOffset(c), static_cast<uint8_t>(c + 1), 0x08, 0xF0, 0xF4);
    SetOperator(chip, CarOffset(c), static_cast<uint8_t>(c % 4 + 1), 0x04, 0xF0, 0xF4);
    chip.Write(static_cast<uint8_t>(0xC0 + c), 0x01);
    SetFrequency(chip, c, 0x100 + 37 * c, 3 + c % 3, true);
  }
}

TEST(Opl2Registers, OnlyDecodedAddressesChangeTheSound) {
  struct Case {
    uint8_t reg;
    uint8_t value;  // chosen to be heard if it reached any operator or channel
    bool changes;
  };
  const Case cases[] = {
      // Operator offsets 06, 07, 0E, 0F and 16-1F address nothing in every operator group.
      {0x26, 0x0F, false},
      {0x27, 0x0F, false},
      {0x2E, 0x0F, false},
      {0x2F, 0x0F, false},
      {0x36, 0x0F, false},
      {0x3F, 0x0F, false},
      {0x46, 0x3F, false},
      {0x4F, 0x3F, false},
      {0x56, 0x3F, false},
      {0x5F, 0x3F, false},
      {0x66, 0xFF, false},
      {0x77, 0xFF, false},
      {0x7F, 0xFF, false},
      {0x8E, 0x0F, false},
      {0x9F, 0x0F, false},
      {0xE6, 0x03, false},
      {0xEF, 0x03, false},
      {0xF6, 0x03, false},
      {0xFF, 0x03, false},
      // Channel indices 9-F, the D0 row and the gaps of the first row.
      {0xA9, 0x55, false},
      {0xAF, 0x55, false},
      {0xB9, 0x00, false},
      {0xBC, 0x00, false},
      {0xBE, 0x3F, false},
      {0xBF, 0x3F, false},
      {0xC9, 0x0E, false},
      {0xCF, 0x0E, false},
      {0xD0, 0x0E, false},
      {0xD8, 0x0E, false},
      {0xDF, 0x0E, false},
      {0x00, 0xFF, false},
      {0x05, 0xFF, false},
      {0x07, 0xFF, false},
      {0x09, 0xFF, false},
      {0x1F, 0xFF, false},
      // The neighbours that do exist, so the fixture is known to hear them.
      {0x25, 0x0F, true},
      {0x30, 0x0F, true},
      {0x35, 0x0F, true},
      {0x55, 0x3F, true},
      {0x68, 0xFF, true},
      {0x75, 0xFF, true},
      {0x95, 0x0F, true},
      {0xA8, 0x55, true},
      {0xB8, 0x00, true},
      {0xC8, 0x0E, true},
      {0xE0, 0x03, true},
      {0xF5, 0x03, true},
  };
  Opl2 reference;
  NineChannelsPlaying(reference);
  const std::vector<int16_t> expected = Render(reference, 3000);
  for (const Case& c : cases) {
    Opl2 chip;
    NineChannelsPlaying(chip);
    std::vector<int16_t> got = Render(chip, 1000);
    chip.Write(c.reg, c.value);
    const std::vector<int16_t> rest = Render(chip, 2000);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got != expected, c.changes) << "register " << std::hex << int(c.reg) << " value " << int(c.value);
  }
}

TEST(Opl2Registers, WaveformWritesNeedWaveformSelectEnable) {
  struct Write {
    uint8_t reg, value;
  };
  struct Case {
    const char* name;
    std::vector<Write> writes;
    bool sine;  // the carrier still has a negative half
  };
  const Case cases[] = {
      {"WSE clear: write dropped", {{0xE3, 0x01}}, true},
      {"WSE set: half sine", {{0x01, 0x20}, {0xE3, 0x01}}, false},
      {"WSE set: abs sine", {{0x01, 0x20}, {0xE3, 0x02}}, false},
      {"WSE set: quarter sine", {{0x01, 0x20}, {0xE3, 0x03}}, false},
      {"clearing WSE keeps the waveform", {{0x01, 0x20}, {0xE3, 0x01}, {0x01, 0x00}}, false},
      {"writes dropped again once WSE is clear", {{0x01, 0x20}, {0xE3, 0x01}, {0x01, 0x00}, {0xE3, 0x00}}, false},
      {"accepted again after WSE is set",
       {{0x01, 0x20}, {0xE3, 0x01}, {0x01, 0x00}, {0xE3, 0x00}, {0x01, 0x20}, {0xE3, 0x00}},
       true},
  };
  for (const Case& c : cases) {
    Opl2 chip;
    PlainCarrier(chip, 0);
    for (const Write& w : c.writes) {
      chip.Write(w.reg, w.value);
      Render(chip, 1);
    }
    SetFrequency(chip, 0, 0x200, 4, true);
    const std::vector<int16_t> out = Render(chip, 2000);
    const int16_t low = *std::min_element(out.begin(), out.end());
    const int16_t high = *std::max_element(out.begin(), out.end());
    EXPECT_GT(high, 3000) << c.name;
    EXPECT_EQ(low < -3000, c.sine) << c.name << ": lowest sample " << low;
  }
}

// ---------------------------------------------------------------------------------------
// Timers and status

TEST(Opl2Status, TimerSequences) {
  enum Kind { kWrite, kRun, kExpect, kReset };
  struct Step {
    Kind kind;
    int a = 0;  // register, or sample count
    int b = 0;  // value, or expected status
  };
  const auto W = [](int reg, int value) { return Step{kWrite, reg, value}; };
  const auto Run = [](int samples) { return Step{kRun, samples, 0}; };
  const auto Expect = [](int status) { return Step{kExpect, 0, status}; };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a reset chip reads 06h", {Expect(0x06)}},
      {"presence probe: a preset without a start raises nothing",
       {W(0x02, 0x01), Expect(0x06), Run(2000), Expect(0x06)}},
      {"detection sequence",
       {W(0x04, 0x60), W(0x04, 0x80), Expect(0x06), W(0x02, 0xFF), W(0x04, 0x21), Run(4), Expect(0xC6), W(0x04, 0x60),
        W(0x04, 0x80), Expect(0x06)}},
      {"timer 1 counts (256 - preset) ticks of 4 samples and reloads",
       {W(0x02, 0xF0), W(0x04, 0x01), Run(63), Expect(0x06), Run(1), Expect(0xC6), W(0x04, 0x80), Expect(0x06), Run(63),
        Expect(0x06), Run(1), Expect(0xC6)}},
      {"timer 2 counts ticks of 16 samples",
       {W(0x03, 0xFE), W(0x04, 0x02), Run(31), Expect(0x06), Run(1), Expect(0xA6)}},
      {"both flags", {W(0x02, 0xFF), W(0x03, 0xFF), W(0x04, 0x03), Run(16), Expect(0xE6)}},
      {"a masked timer never raises its flag", {W(0x02, 0xFF), W(0x03, 0xFF), W(0x04, 0x63), Run(64), Expect(0x06)}},
      {"masking clears a raised flag at once and keeps it clear",
       {W(0x02, 0xFF), W(0x04, 0x01), Run(4), Expect(0xC6), W(0x04, 0x41), Expect(0x06), Run(16), Expect(0x06)}},
      {"IRQ reset ignores the other bits of its write", {W(0x02, 0xFF), W(0x04, 0x83), Run(64), Expect(0x06)}},
      {"IRQ reset leaves a running timer running",
       {W(0x02, 0xFC), W(0x04, 0x01), Run(16), Expect(0xC6), W(0x04, 0x80), Expect(0x06), Run(16), Expect(0xC6)}},
      {"IRQ reset keeps the masks", {W(0x02, 0xFF), W(0x04, 0x41), W(0x04, 0x80), Run(16), Expect(0x06)}},
      {"stopping a timer", {W(0x02, 0xFF), W(0x04, 0x01), W(0x04, 0x00), Run(16), Expect(0x06)}},
      {"a start reloads the preset",
       {W(0x02, 0xF0), W(0x04, 0x01), Run(32), W(0x04, 0x00), W(0x04, 0x01), Run(63), Expect(0x06), Run(1),
        Expect(0xC6)}},
      // A tick comes at the end of every 4th sample (3, 7, ...) and goes by the start bit as
      // it was before that sample's writes.
      {"a start does not count the tick at the end of its own sample",
       {Run(3), W(0x02, 0xFF), W(0x04, 0x01), Run(4), Expect(0x06), Run(1), Expect(0xC6)}},
      {"a stop still counts the tick at the end of its own sample",
       {W(0x02, 0xFE), W(0x04, 0x01), Run(7), Expect(0x06), W(0x04, 0x00), Run(1), Expect(0xC6), W(0x04, 0x80), Run(64),
        Expect(0x06)}},
      // An overflow reloads at the end of the next sample.
      {"a preset written right after an overflow is the one reloaded",
       {W(0x02, 0xFF), W(0x04, 0x01), Run(4), Expect(0xC6), W(0x04, 0x80), W(0x02, 0xF0), Run(63), Expect(0x06), Run(1),
        Expect(0xC6)}},
      {"a preset written a sample later waits for the next overflow",
       {W(0x02, 0xFF), W(0x04, 0x01), Run(5), W(0x04, 0x80), W(0x02, 0xF0), Run(3), Expect(0xC6)}},
      {"Reset clears flags and stops timers",
       {W(0x02, 0xFF), W(0x04, 0x01), Run(4), Expect(0xC6), Step{kReset}, Expect(0x06), Run(64), Expect(0x06)}},
  };
  for (const Case& c : cases) {
    Opl2 chip;
    int index = 0;
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case kWrite:
          chip.Write(static_cast<uint8_t>(s.a), static_cast<uint8_t>(s.b));
          break;
        case kRun:
          Render(chip, static_cast<size_t>(s.a));
          break;
        case kReset:
          chip.Reset();
          break;
        case kExpect:
          EXPECT_EQ(chip.ReadStatus(), s.b) << c.name << ", step " << index;
          break;
      }
      ++index;
    }
  }
}

TEST(Opl2Status, CsmKeysEveryChannelWhenTimerOneStartsAndOverflows) {
  for (const bool csm : {false, true}) {
    Opl2 chip;
    // Instant attack, fast release: each one-sample key pulse gives a short loud blip of all
    // nine carriers in phase.
    for (int c = 0; c < 9; ++c) {
      PlainCarrier(chip, c);
      chip.Write(static_cast<uint8_t>(0x80 + CarOffset(c)), 0x0F);
      SetFrequency(chip, c, 0x200, 7, false);
    }
    chip.Write(0x08, csm ? 0x80 : 0x00);
    chip.Write(0x02, 0x80);  // overflow after 128 ticks of 4 samples
    chip.Write(0x04, 0x01);
    const std::vector<int16_t> out = Render(chip, 700);
    const auto peak = [&out](int from, int to) {
      int high = 0;
      for (int i = from; i < to; ++i) high = std::max(high, std::abs(int{out[static_cast<size_t>(i)]}));
      return high;
    };
    EXPECT_EQ(peak(0, 16) > 10000, csm) << "CSM " << csm << ": at the start";
    EXPECT_EQ(peak(200, 500), 0) << "CSM " << csm << ": between the pulses";
    EXPECT_EQ(peak(500, 700) > 10000, csm) << "CSM " << csm << ": at the overflow";
  }
}

// The pulse reads the CSM bit in its own sample, the one after the overflow. Timer 1 runs
// with preset FFh from sample 0 and overflows at the end of samples 3, 7, ...; CSM is on
// during one sample only.
TEST(Opl2Status, CsmPulseReadsTheCsmBitInTheSampleAfterTheOverflow) {
  struct Case {
    const char* name;
    int csm_sample;
    bool keyed;
  };
  const Case cases[] = {
      {"CSM set right after the overflow", 4, true},
      {"CSM only in the sample of the overflow", 3, false},
      {"CSM a sample too late", 5, false},
  };
  for (const Case& c : cases) {
    Opl2 chip;
    for (int ch = 0; ch < 9; ++ch) {
      PlainCarrier(chip, ch);
      chip.Write(static_cast<uint8_t>(0x80 + CarOffset(ch)), 0x0F);
      SetFrequency(chip, ch, 0x200, 7, false);
    }
    chip.Write(0x02, 0xFF);
    chip.Write(0x04, 0x01);
    Render(chip, static_cast<size_t>(c.csm_sample));
    chip.Write(0x08, 0x80);
    Render(chip, 1);
    chip.Write(0x08, 0x00);
    const std::vector<int16_t> out = Render(chip, 100);
    const int peak = std::abs(int{*std::max_element(
        out.begin(), out.end(), [](int16_t a, int16_t b) { return std::abs(int{a}) < std::abs(int{b}); })});
    EXPECT_EQ(peak > 10000, c.keyed) << c.name << ": peak " << peak;
  }
}

// ---------------------------------------------------------------------------------------
// Rhythm mode

// The hi-hat and tom-tom run on the modulators of channels 7 and 8 but leave their feedback
// history alone: back in melodic mode, feedback goes on from the last melodic samples.
TEST(Opl2Rhythm, DrumsLeaveTheFeedbackHistoryOfChannelsSevenAndEight) {
  for (const int channel : {7, 8}) {
    // Only the modulator is heard (additive; the carrier never rises from silence), held at
    // full level with feedback 7 at a phase that only feedback moves once the F-number is 0.
    const auto play = [channel](Opl2& chip) {
      SetOperator(chip, ModOffset(channel), 0x20, 0x00, 0xF0, 0x00);
      SetOperator(chip, CarOffset(channel), 0x00, 0x3F, 0x00, 0x00);
      chip.Write(static_cast<uint8_t>(0xC0 + channel), 0x0F);
      SetFrequency(chip, channel, 0x123, 4, true);
      Render(chip, 37);
      SetFrequency(chip, channel, 0, 4, true);
      Render(chip, 20);
    };
    Opl2 melodic;
    play(melodic);
    const std::vector<int16_t> expected = Render(melodic, 200);

    Opl2 chip;
    play(chip);
    chip.Write(0xBD, 0x20);
    Render(chip, 50);
    chip.Write(0xBD, 0x00);
    const std::vector<int16_t> got = Render(chip, 200);
    // The first sample back still holds the last drum sample of the late carrier slot.
    EXPECT_EQ(std::vector<int16_t>(got.begin() + 1, got.end()),
              std::vector<int16_t>(expected.begin() + 1, expected.end()))
        << "channel " << channel;
  }
}

// A silent channel is advanced a block at a time; its modulator's feedback history must come
// out as when every sample is rendered, or the next note starts from another history.
TEST(Opl2Blocks, SilentChannelKeepsItsFeedbackHistory) {
  const auto play = [](int fnum, size_t silence, size_t piece) {
    Opl2 chip;
    // Channel 6: its modulator sees the key at once (those of channels 0-2 see it a
    // sample late, and that sample renews the history).
    SetOperator(chip, ModOffset(6), 0x21, 0x00, 0xF0, 0x0F);
    SetOperator(chip, CarOffset(6), 0x21, 0x00, 0xF0, 0x0F);
    chip.Write(0xC6, 0x0E);  // feedback 7
    std::vector<int16_t> out;
    const auto run = [&](size_t n) {
      for (size_t done = 0; done < n; done += piece) {
        const std::vector<int16_t> part = Render(chip, std::min(piece, n - done));
        out.insert(out.end(), part.begin(), part.end());
      }
    };
    SetFrequency(chip, 6, fnum, 5, true);
    run(300);
    SetFrequency(chip, 6, fnum, 5, false);
    run(silence);  // released at once, then silent
    SetFrequency(chip, 6, fnum, 5, true);
    run(300);
    return out;
  };
  // The history hangs on the phase at the end of the silence, so the silence takes many lengths.
  for (const int fnum : {0x000, 0x0C1, 0x2AB}) {
    for (size_t silence = 3000; silence < 3600; silence += 37) {
      EXPECT_EQ(play(fnum, silence, 4000), play(fnum, silence, 1)) << "F-number " << fnum << ", silence " << silence;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Envelope generator, observed through a carrier whose phase stands on the sine's peak, so
// that every output sample is the envelope's attenuation alone.

// Output magnitude at a total attenuation of `level` envelope units (0.1875 dB each).
int Magnitude(int level) {
  const int a = std::min(4095, level * 8);
  const int e = static_cast<int>(std::lround((std::exp2((255 - (a & 255)) / 256.0) - 1) * 1024));
  return ((e + 1024) * 2) >> (a >> 8);
}

class EnvelopeProbe {
 public:
  // Channel 3's carrier with the given rates; `scale` is the key scale rate offset 0..3
  // that applies once the note is held (the lo part of the effective rate for rates < 15).
  EnvelopeProbe(int ar, int dr, int sl, int rr, bool egt, int scale) : egt_(egt) {
    static constexpr int kBlock[4] = {0, 2, 1, 6};
    static constexpr bool kKsr[4] = {true, false, true, false};
    block_ = kBlock[scale];
    ksr_ = kKsr[scale];
    // The modulator stays silent (attack rate 0) at the same phase as the carrier; in FM
    // its 0 output leaves the carrier's phase alone.
    SetOperator(chip_, 0x08, 0x04, 0x3F, 0x00, 0x00);
    SetOperator(chip_, 0x0B, Reg20(false), 0x00, static_cast<uint8_t>(ar << 4 | dr),
                static_cast<uint8_t>(sl << 4 | rr));
    chip_.Write(0xC3, 0x00);
  }

  void Wait(int samples) { Render(chip_, static_cast<size_t>(samples)); }

  // Keys the note on for the next sample. That sample restarts the phase with an increment
  // of a quarter period per sample (F-number 200h, block 7, MULT 4); from the sample after,
  // F-number 0 stops the phase at the peak and `scale` applies.
  void KeyOn() {
    chip_.Write(0x2B, Reg20(false));
    SetFrequency(chip_, 3, 0x200, 7, true);
    Render(chip_, 1);
    chip_.Write(0x2B, Reg20(ksr_));
    SetFrequency(chip_, 3, 0, block_, true);
  }
  void KeyOff() { SetFrequency(chip_, 3, 0, block_, false); }
  void Write(uint8_t reg, uint8_t value) { chip_.Write(reg, value); }

  int16_t Next() {
    int16_t v;
    chip_.Generate(&v, 1);
    return v;
  }

  // Samples from now until the output reaches `magnitude` or less (or more with `rising`).
  int SamplesUntil(int magnitude, bool rising, int limit) {
    for (int n = 0; n < limit; ++n) {
      const int v = Next();
      if (rising ? v >= magnitude : v <= magnitude) return n;
    }
    return -1;
  }

 private:
  uint8_t Reg20(bool ksr) const { return static_cast<uint8_t>((egt_ ? 0x20 : 0) | (ksr ? 0x10 : 0) | 0x04); }
  Opl2 chip_;
  bool egt_;
  bool ksr_ = false;
  int block_ = 0;
};

// Nominal attack (0-100 %) and decay/release (0-100 %, 90 dB) times in ms for rates 1-15
// and the lo part 0-3 of the effective rate, at 3.6 MHz. 0 marks two published figures
// that break the halving pattern (misprints of 1963.52 and 408.96), left out.
constexpr double kAttackMs[15][4] = {{2826.24, 2252.80, 1884.16, 1597.44},
                                     {1413.12, 1126.40, 942.08, 798.72},
                                     {706.56, 563.20, 471.04, 399.36},
                                     {353.28, 281.60, 235.52, 199.68},
                                     {176.76, 140.80, 117.76, 99.84},
                                     {88.32, 70.40, 58.88, 49.92},
                                     {44.16, 35.20, 29.44, 24.96},
                                     {22.08, 17.60, 14.72, 12.48},
                                     {11.04, 8.80, 7.36, 6.24},
                                     {5.52, 4.40, 3.68, 3.12},
                                     {2.76, 2.20, 1.84, 1.56},
                                     {1.40, 1.12, 0.92, 0.80},
                                     {0.70, 0.56, 0.46, 0.42},
                                     {0.38, 0.30, 0.24, 0.20},
                                     {0, 0, 0, 0}};
constexpr double kDecayMs[15][4] = {{39280.64, 31416.32, 26173.44, 22446.08},
                                    {19640.32, 15708.16, 13086.72, 11223.04},
                                    {9820.16, 7854.08, 6543.36, 5611.52},
                                    {4910.08, 3927.04, 3271.68, 2805.76},
                                    {2455.04, 0, 1635.84, 1402.88},
                                    {1227.52, 981.76, 817.92, 701.44},
                                    {613.76, 490.88, 0, 350.72},
                                    {306.88, 245.44, 204.48, 175.36},
                                    {153.44, 122.72, 102.24, 87.68},
                                    {76.72, 61.36, 51.12, 43.84},
                                    {38.36, 30.68, 25.56, 21.92},
                                    {19.20, 15.36, 12.80, 10.96},
                                    {9.60, 7.68, 6.40, 5.48},
                                    {4.80, 3.84, 3.20, 2.74},
                                    {2.40, 2.40, 2.40, 2.40}};

// A nominal time converted to the real chip's 49716 Hz, and a sample count in ms at that rate.
double ChipMs(double nominal_ms) { return nominal_ms * kNominalRateHz / kChipRateHz; }
double SamplesToMs(double samples) { return samples * 1000.0 / kChipRateHz; }

TEST(Opl2Envelope, AttackTimesMatchTheNominalTimes) {
  for (int rate = 1; rate <= 14; ++rate) {
    // Below rate 12 steps come every 2^(13 - rate) samples, on odd samples only, with the lo
    // part adding steps over four such periods; from rate 12 on the pattern repeats every 8
    // samples. Average over key-on phases spread over four periods, of both parities.
    const int period = rate < 12 ? 1 << (13 - rate) : 2;
    for (int lo = 0; lo < 4; ++lo) {
      double total = 0;
      constexpr int kPhases = 8;
      for (int phase = 0; phase < kPhases; ++phase) {
        EnvelopeProbe probe(rate, 0, 0, 0, true, lo);
        probe.Wait(phase * period / 2 + (rate < 12 ? phase % 2 : 0));
        probe.KeyOn();
        // From the key-on sample to the step that reaches full level: the step shows in
        // the sample after it, n + 1 samples after the key-on sample.
        const int n = probe.SamplesUntil(Magnitude(0), true, 1 << 20);
        ASSERT_GE(n, 0) << "rate " << rate << " lo " << lo << " never reached full level";
        total += n;
      }
      const double measured = SamplesToMs(total / kPhases);
      const double expected = ChipMs(kAttackMs[rate - 1][lo]);
      // Rates 13 and 14 finish within 10-35 samples, where the nominal times' 0.01 ms rounding and
      // the whole-sample steps alone make several per cent: there one sample more is allowed.
      const double slack = rate >= 13 ? SamplesToMs(1) : 0;
      EXPECT_NEAR(measured, expected, 0.03 * expected + slack)
          << "attack rate " << rate << " lo " << lo << ": " << measured << " ms, nominal " << expected << " ms";
    }
  }
}

TEST(Opl2Envelope, AttackRateFifteenIsInstantAndRateZeroNeverRises) {
  EnvelopeProbe instant(15, 0, 0, 0, true, 0);
  instant.KeyOn();
  EXPECT_EQ(instant.Next(), Magnitude(0));

  EnvelopeProbe frozen(0, 0, 0, 0, true, 3);
  frozen.KeyOn();
  EXPECT_EQ(frozen.SamplesUntil(1, true, 100000), -1);
}

TEST(Opl2Envelope, DecayTimesMatchTheNominalTimes) {
  for (int rate = 1; rate <= 15; ++rate) {
    // Part of the nominal 480 units: the decay is linear in units, so this takes that part
    // of the time. Slow rates stop earlier, still a hundred steps.
    const int units = rate < 10 ? 96 : 240;
    ASSERT_GT(Magnitude(units - 1), Magnitude(units));
    for (int lo = 0; lo < (rate == 15 ? 1 : 4); ++lo) {
      if (kDecayMs[rate - 1][lo] == 0) continue;
      EnvelopeProbe probe(15, rate, 15, 0, true, lo);
      probe.Wait(77);
      probe.KeyOn();
      // The instant attack holds full level for one sample, then the decay starts.
      ASSERT_EQ(probe.Next(), Magnitude(0));
      const int n = probe.SamplesUntil(Magnitude(units), false, 1 << 22);
      ASSERT_GE(n, 0) << "decay rate " << rate << " lo " << lo;
      const double measured = SamplesToMs(n);
      const double expected = ChipMs(kDecayMs[rate - 1][lo]) * units / 480.0;
      EXPECT_NEAR(measured / expected, 1.0, 0.03)
          << "decay rate " << rate << " lo " << lo << ": " << measured << " ms, nominal " << expected << " ms";
    }
  }
}

TEST(Opl2Envelope, ReleaseRunsAtTheNominalDecaySpeed) {
  for (const int rate : {3, 8, 12}) {
    EnvelopeProbe probe(15, 0, 0, rate, true, 0);
    probe.KeyOn();
    probe.Wait(10);
    probe.KeyOff();
    const int n = probe.SamplesUntil(Magnitude(240), false, 1 << 22);
    const double expected = ChipMs(kDecayMs[rate - 1][0]) / 2;
    EXPECT_NEAR(SamplesToMs(n) / expected, 1.0, 0.03) << "release rate " << rate;
  }
}

TEST(Opl2Envelope, SustainLevelAndEnvelopeType) {
  struct Case {
    int sl;
    bool egt;
  };
  for (const Case c : {Case{0, true}, Case{4, true}, Case{9, true}, Case{15, true}, Case{4, false}}) {
    EnvelopeProbe probe(15, 10, c.sl, 6, c.egt, 0);
    probe.KeyOn();
    // Decay 10 passes 16 units (3 dB) per sustain step in 128 samples.
    probe.Wait(c.sl * 400 + 400);
    const int settled = probe.Next();
    probe.Wait(20000);
    const int later = probe.Next();
    if (c.egt) {
      // Held 3 dB per SL step below full level; SL 15 means 93 dB.
      EXPECT_EQ(settled, Magnitude(c.sl == 15 ? 496 : 16 * c.sl)) << "SL " << c.sl;
      EXPECT_EQ(later, settled) << "SL " << c.sl;
    } else {
      // EGT 0: the level passes SL and keeps falling at the release rate.
      EXPECT_LT(settled, Magnitude(16 * c.sl));
      EXPECT_LT(later, Magnitude(16 * c.sl + 100));
    }
  }
}

TEST(Opl2Envelope, KeyOnRestartsOnlyFromRelease) {
  struct Case {
    const char* name;
    uint8_t r60;         // AR 4: still in attack at the rewrite; AR 15, DR 4: in decay
    bool key_off_first;  // key off before the rewrite
    int gap;             // samples between key off and key on
    bool restarts;
  };
  const Case cases[] = {
      {"key-on rewritten during the attack", 0x42, false, 0, false},
      {"key-on rewritten during the decay", 0xF4, false, 0, false},
      {"key off and on before the same sample", 0x42, true, 0, false},
      {"key off seen for one sample", 0x42, true, 1, true},
      {"key off seen for one sample, in decay", 0xF4, true, 1, true},
  };
  for (const Case& c : cases) {
    const auto setup = [&c](Opl2& chip) {
      SetOperator(chip, 0x08, 0x01, 0x3F, 0x00, 0x00);
      SetOperator(chip, 0x0B, 0x21, 0x00, c.r60, 0x73);
      chip.Write(0xC3, 0x01);
      SetFrequency(chip, 3, 0x1A3, 4, true);
    };
    Opl2 reference;
    setup(reference);
    const std::vector<int16_t> held = Render(reference, 12000);

    Opl2 chip;
    setup(chip);
    std::vector<int16_t> out = Render(chip, 4000);
    if (c.key_off_first) SetFrequency(chip, 3, 0x1A3, 4, false);
    const std::vector<int16_t> gap = Render(chip, static_cast<size_t>(c.gap));
    SetFrequency(chip, 3, 0x1A3, 4, true);
    const std::vector<int16_t> rest = Render(chip, 8000 - static_cast<size_t>(c.gap));
    out.insert(out.end(), gap.begin(), gap.end());
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(out != held, c.restarts) << c.name;
  }
}

TEST(Opl2Envelope, KeyOffTakesNoAttackStep) {
  for (const int steps : {1, 12, 13, 14}) {
    // Attack rate 13 steps every sample; release rate 0 holds the level the attack reached.
    EnvelopeProbe probe(13, 0, 0, 0, true, 0);
    probe.KeyOn();
    probe.Wait(steps);
    probe.KeyOff();
    probe.Wait(10);
    int level = 511;
    for (int i = 0; i < steps; ++i) level += ~level >> 3;
    EXPECT_EQ(probe.Next(), Magnitude(level)) << steps << " attack steps";
  }
}

TEST(Opl2Envelope, KeyOnDuringReleaseAttacksFromTheCurrentLevel) {
  EnvelopeProbe probe(15, 0, 0, 9, true, 0);
  probe.KeyOn();
  probe.Wait(10);
  probe.KeyOff();
  ASSERT_GE(probe.SamplesUntil(Magnitude(100), false, 100000), 0);
  // Attack rate 1 takes about one step per 4096 samples: a restart from 511 would be silent,
  // an attack from the current level sounds at once, about 100 units down.
  probe.Write(0x6B, 0x10);
  probe.KeyOn();
  const int first = probe.Next();
  EXPECT_LE(first, Magnitude(100));
  EXPECT_GE(first, Magnitude(102));
  probe.Wait(8000);
  EXPECT_GT(probe.Next(), first);
}

// ---------------------------------------------------------------------------------------
// Pitch and level

// Frequency from the positive-going zero crossings, interpolated between samples.
double MeasureFrequency(const std::vector<int16_t>& s) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      const double t = static_cast<double>(i - 1) + -s[i - 1] / double(s[i] - s[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) / (last - first) * kChipRateHz;
}

TEST(Opl2Pitch, FrequencyFollowsFnumBlockAndMultiplier) {
  struct Case {
    int fnum, block, mult;
    double multiplier;
  };
  const Case cases[] = {
      {580, 4, 1, 1.0},     {345, 4, 1, 1.0},     {0x3FF, 7, 1, 1.0},   {0x200, 0, 1, 1.0},
      {0x155, 2, 1, 1.0},   {0x2AA, 3, 0, 0.5},   {0x100, 3, 2, 2.0},   {0x100, 2, 3, 3.0},
      {0x120, 1, 5, 5.0},   {0x0C0, 2, 10, 10.0}, {0x0C0, 2, 11, 10.0}, {0x0C0, 2, 12, 12.0},
      {0x0C0, 2, 13, 12.0}, {0x0C0, 2, 14, 15.0}, {0x0C0, 2, 15, 15.0}, {0x1F0, 5, 7, 7.0},
  };
  for (const Case& c : cases) {
    Opl2 chip;
    PlainCarrier(chip, 4, static_cast<uint8_t>(0x20 | c.mult));
    SetFrequency(chip, 4, c.fnum, c.block, true);
    Render(chip, 100);
    const double measured = MeasureFrequency(Render(chip, kSampleRateHz));
    const double expected = c.fnum * std::ldexp(1.0, c.block) * c.multiplier * kChipRateHz / std::ldexp(1.0, 20);
    EXPECT_NEAR(measured / expected, 1.0, 0.001) << "F-number " << c.fnum << " block " << c.block << " MULT " << c.mult
                                                 << ": " << measured << " Hz, expected " << expected << " Hz";
  }
}

// Attenuation in dB of a held carrier against the same note at TL 0 and KSL 0, compared
// on the sample where the reference peaks, so both are read at the same phase.
double AttenuationDb(int fnum, int block, uint8_t r40) {
  const auto play = [&](uint8_t level) {
    Opl2 chip;
    PlainCarrier(chip, 5, 0x21, level);
    SetFrequency(chip, 5, fnum, block, true);
    Render(chip, 100);
    return Render(chip, 4000);
  };
  const std::vector<int16_t> full = play(0x00);
  const std::vector<int16_t> quiet = play(r40);
  const size_t peak = static_cast<size_t>(std::max_element(full.begin(), full.end()) - full.begin());
  return Db(double(full[peak]) / std::max<int16_t>(quiet[peak], 1));
}

TEST(Opl2Pitch, VibratoAtTheTopFnumRaisesThePitch) {
  // F-number 3FFh at full depth: +7 at the third vibrato position gives 406h, beyond the
  // 10-bit field, and the pitch rises with it.
  Opl2 chip;
  chip.Write(0xBD, 0x40);
  PlainCarrier(chip, 0, 0x61);
  SetFrequency(chip, 0, 0x3FF, 4, true);
  const std::vector<int16_t> out = Render(chip, 3072);
  const double plain = MeasureFrequency({out.begin() + 100, out.begin() + 1000});
  const double raised = MeasureFrequency({out.begin() + 2100, out.begin() + 3000});
  EXPECT_NEAR(raised / plain, double(0x406) / 0x3FF, 0.0005);
}

TEST(Opl2Level, TotalLevelStepsAreThreeQuarterDb) {
  for (const int tl : {1, 2, 4, 8, 16, 24, 32, 40, 47}) {
    const double expected = ExactDb(0.75 * tl);
    const double lsb = Db(1.0 + 1.0 / (4084 * std::pow(10.0, -expected / 20)));
    EXPECT_NEAR(AttenuationDb(0x158, 4, static_cast<uint8_t>(tl)), expected, lsb + 0.05) << "TL " << tl;
  }
}

TEST(Opl2Level, KeyScaleLevel) {
  struct Case {
    int fnum, block, ksl;
    double db;
  };
  const Case cases[] = {
      {0x3FF, 7, 1, 21.0}, {0x3FF, 7, 2, 10.5}, {0x3FF, 7, 3, 42.0}, {0x3FF, 6, 3, 36.0}, {0x3FF, 5, 1, 15.0},
      {0x200, 7, 3, 36.0}, {0x200, 4, 2, 4.5},  {0x3FF, 0, 3, 0.0},  {0x080, 7, 3, 24.0}, {0x3FF, 7, 0, 0.0},
  };
  for (const Case& c : cases) {
    const double expected = ExactDb(c.db);
    const double lsb = Db(1.0 + 1.0 / (4084 * std::pow(10.0, -expected / 20)));
    EXPECT_NEAR(AttenuationDb(c.fnum, c.block, static_cast<uint8_t>(c.ksl << 6)), expected, lsb + 0.05)
        << "F-number " << c.fnum << " block " << c.block << " KSL " << c.ksl;
  }
}

// ---------------------------------------------------------------------------------------
// DAC format

TEST(Opl2Dac, KeepsTenSignificantBits) {
  struct Case {
    int16_t in, out;
  };
  const Case cases[] = {
      {0, 0},         {1, 1},         {-1, -1},       {511, 511},     {-512, -512},     {512, 512},
      {513, 512},     {1023, 1022},   {-513, -514},   {1024, 1024},   {1027, 1024},     {-1027, -1028},
      {16383, 16352}, {16384, 16384}, {16447, 16384}, {32767, 32704}, {-32768, -32768}, {-16385, -16448},
      {-100, -100},   {2000, 2000},   {2001, 2000},   {2003, 2000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToDacFormat(c.in), c.out) << "input " << c.in;
  }
}

// ---------------------------------------------------------------------------------------
// Paths

// These tests run a second time with KORVALE_OPL2_SCALAR=1; that run must really be on the
// scalar path, or the path the page and other CPUs use goes unchecked.
TEST(Opl2Path, ScalarPathWhenAsked) {
  const char* scalar = std::getenv("KORVALE_OPL2_SCALAR");
  if (!scalar || std::string(scalar) != "1") return;
  if constexpr (kWideBuilt) {
    EXPECT_FALSE(WideSupported());
  }
}

}  // namespace
}  // namespace platform::opl2
