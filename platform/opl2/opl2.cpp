// The YM3812 core: register decoding, the 18 operator slots of one sample, the mix, timers.
//
// The register map is at the top of opl2.h.
//
// Choices where the chip's descriptions disagree:
// - Modulation comes from the same sample's modulator; the one-sample lag the chip is known
//   for is modelled where the die has it: channel registers reach the modulators of channels
//   0-2 one sample late, the feedback field of channels 3-5 likewise, and the carriers of
//   channels 6-8 enter the mix one sample late.
// - WSE clear: waveform writes are dropped and stored waveforms kept. The gate looks at WSE
//   as it is when the write arrives, not as it was at the start of the sample: on a real bus
//   two writes are always more than a sample apart, so "01h then E0h" must be accepted even
//   when a caller issues both before the same sample.
// - Top-cymbal phase constant 100h and noise stepped once per slot (18 times a sample), as
//   the YM3812 die does; the four-operator successor chip differs here.
// - Operators at the silence threshold are left out of the sum (they would add -1 in the
//   negative half of the sine otherwise).
// - NTS = 0 takes F-number bit 9 into the key scale number, NTS = 1 bit 8, as the chip
//   measures, though it is often described the other way round.
// - Status bits 2-1 read high (06h), as boards read; software only tests the top three.
// - Test register bits other than WSE have no effect.
// - The CSM key pulse comes from timer-1 overflows and also from starting timer 1: the die
//   loads the preset through its overflow reload path, so the pulse lasts the sample after
//   the starting write, as after an overflow. The pulse reads the CSM bit in its own sample:
//   CSM set right after an overflow still keys, CSM cleared right after does not.
// - A timer overflow reloads the preset at the end of the next sample (the die's reload
//   comes one clock after the overflow), so a preset written in the sample right after an
//   overflow is the one reloaded.
// - A timer tick (at the end of every 4th or 16th sample) goes by the start bit as it was
//   before that sample's writes, since the die latches it once per cycle: a start does not
//   count the tick at the end of its own sample, a stop still counts it, and an overflow
//   there still raises the flag and the CSM pulse. The die shows this for timer 1; timer 2
//   is built the same way.
// - In rhythm mode the hi-hat and tom-tom (the modulators of channels 7 and 8) leave their
//   channels' feedback history alone: it keeps the last melodic outputs, and feedback goes
//   on from them when rhythm mode is switched off, as on the die.
// - Vibrato adds its positive offsets to the F-number without wrapping (3FFh + 3 is 402h and
//   the pitch goes up); only a negative offset wraps at 10 bits. So does the die.
// - An attack step needs the key still on: in the sample the key goes off, the die takes no
//   attack step before turning to release.
// - The envelope counter is 18 bits and keeps its carry out for its next advance, so it runs
//   0, 2, 3, ... after each wrap: a song longer than 2^19 samples (10.5 s) drifts against a
//   counter taken from the sample count, as the die shows.
#include "platform/opl2/opl2.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "platform/opl2/chain.h"
#include "platform/opl2/tables.h"
#include "platform/opl2/wide.h"

namespace platform::opl2 {
namespace {

constexpr int kSilentLevel = 504;  // from here on (outside attack) the envelope is off
constexpr uint32_t kNoiseSeed = 0x5DEF17;
constexpr uint32_t kTremoloPeriod = 13440;
constexpr size_t kShortRun = 4;

// Advances the noise register by `steps` (at most 9) single steps at once: each step shifts
// in bit 22 xor bit 8, and for up to 9 steps all tapped bits are still original ones.
constexpr uint32_t StepNoise(uint32_t r, int steps) {
  const uint32_t mask = (1u << steps) - 1;
  const uint32_t in = ((r >> (23 - steps)) ^ (r >> (9 - steps))) & mask;
  return ((r << steps) | in) & 0x7FFFFF;
}

// A block's noise: the register with 23 older bits below it, bit 0 the newest. The step
// b[t] = b[t-23] ^ b[t-9] taken twice is b[t] = b[t-46] ^ b[t-18], whose taps are all known
// for 18 new bits: a sample's steps at once. Bits above 45 are never read.
// Older bit i is bit i - 23 xor bit i - 14, nine of them at once while the taps are known.
constexpr uint64_t NoiseHistory(uint32_t r) {
  uint64_t h = r;
  h |= ((h ^ h >> 9) & 0x1FF) << 23;
  h |= ((h >> 9 ^ h >> 18) & 0x1FF) << 32;
  h |= ((h >> 18 ^ h >> 27) & 0x1F) << 41;
  return h;
}
constexpr uint64_t StepNoiseHistory(uint64_t h) { return h << 18 | ((h >> 28 ^ h) & 0x3FFFF); }
static_assert(StepNoiseHistory(NoiseHistory(kNoiseSeed)) % (1u << 23) == StepNoise(StepNoise(kNoiseSeed, 9), 9));

// The noise register is only heard through the drums, so outside rhythm mode it is left
// behind and brought up to date in one jump when the drums need it. The step is linear:
// the register after 2^k samples is a matrix over the bits, kept as its columns (what each
// single bit becomes).
struct NoiseJumps {
  uint32_t column[64][23];
};

uint32_t ApplyColumns(const uint32_t* column, uint32_t r) {
  uint32_t out = 0;
  for (int j = 0; j < 23; ++j) out ^= column[j] & -(r >> j & 1);
  return out;
}

const NoiseJumps& GetNoiseJumps() {
  static const NoiseJumps jumps = [] {
    NoiseJumps t{};
    for (int j = 0; j < 23; ++j) t.column[0][j] = StepNoise(StepNoise(1u << j, 9), 9);
    for (int k = 1; k < 64; ++k) {
      for (int j = 0; j < 23; ++j) t.column[k][j] = ApplyColumns(t.column[k - 1], t.column[k - 1][j]);
    }
    return t;
  }();
  return jumps;
}

// The noise register `samples` samples on.
uint32_t JumpNoise(uint32_t r, uint64_t samples) {
  const NoiseJumps& jumps = GetNoiseJumps();
  for (int k = 0; samples; ++k, samples >>= 1) {
    if (samples & 1) r = ApplyColumns(jumps.column[k], r);
  }
  return r;
}

// The first envelope-counter value from `c` on at which an effective rate of 4..47 steps:
// one with exactly 11 - hi trailing zeros, or 12 - hi when lo has bit 1, 13 - hi with bit 0.
constexpr uint32_t NextSteppingCount(uint32_t c, int rate) {
  const int hi = rate >> 2;
  const auto at = [c](int zeros) { return c + (((1u << zeros) - c) & ((2u << zeros) - 1)); };
  uint32_t next = at(11 - hi);
  if (rate & 2) next = std::min(next, at(12 - hi));
  if (rate & 1) next = std::min(next, at(13 - hi));
  return next;
}

// ChannelOfSlot() as a table: the block's slot loops look it up instead of dividing.
constexpr auto kChannelOf = [] {
  std::array<uint8_t, kSlots> t{};
  for (int s = 0; s < kSlots; ++s) t[s] = static_cast<uint8_t>(ChannelOfSlot(s));
  return t;
}();

// ModulatorSlot() likewise, for the one-sample path's channel loop.
constexpr auto kModulatorOf = [] {
  std::array<uint8_t, kChannels> t{};
  for (int c = 0; c < kChannels; ++c) t[c] = static_cast<uint8_t>(ModulatorSlot(c));
  return t;
}();

// Bit z set when one of the `advances` envelope-counter values from `c` on has exactly z
// trailing zeros (z < 13): a rate below 48 steps only at such values (NextSteppingCount).
constexpr uint32_t TrailingZeroCounts(uint32_t c, uint32_t advances) {
  uint32_t zeros = 0;
  for (int z = 0; z < 13; ++z) {
    if ((((1u << z) - c) & ((2u << z) - 1)) < advances) zeros |= 1u << z;
  }
  return zeros;
}

// Tremolo triangle 0..105..0, one step per 64 samples.
constexpr int TremoloValue(uint32_t pos) {
  const int m = static_cast<int>((pos + 63) / 64 % 210);
  return m <= 105 ? m : 210 - m;
}

}  // namespace

Opl2::Opl2() : tables_(&GetTables()) { Reset(); }

void Opl2::Reset() {
  for (Operator& op : op_) {
    op = Operator{};
    op.wave = tables_->wave[0];
  }
  for (ChannelRegs& c : chan_) c = ChannelRegs{};
  for (ChannelRegs& c : lagged_) c = ChannelRegs{};
  lag_pending_ = 0;
  wse_ = nts_ = csm_ = dam_ = dvb_ = rhythm_ = false;
  rhythm_keys_ = 0;
  vib_counter_ = 0;
  eg_counter_ = eg_carry_ = 0;
  eg_odd_ = false;
  tremolo_pos_ = 0;
  tremolo_value_ = 0;
  noise_ = kNoiseSeed;
  noise_behind_ = 0;
  vib_pos_ = 0;
  tc_bits_ = 0;
  late_mix_ = 0;
  timer1_pulse_ = false;
  timer1_started_ = false;
  timer_[0] = timer_[1] = Timer{};
  flags_ = 0;
  prescaler_ = 0;
  dirty_ = (1u << kSlots) - 1;
}

void Opl2::Write(uint8_t reg, uint8_t value) {
  switch (reg & 0xE0) {
    case 0x00:
      switch (reg) {
        case kRegTest:
          wse_ = value & kTestWse;
          break;
        case kRegTimer1:
          timer_[0].preset = value;
          break;
        case kRegTimer2:
          timer_[1].preset = value;
          break;
        case kRegTimerControl:
          WriteTimerControl(value);
          break;
        case kRegCsmNts:
          csm_ = value & kCsm;
          if (nts_ != bool(value & kNts)) dirty_ = (1u << kSlots) - 1;
          nts_ = value & kNts;
          break;
        default:
          break;
      }
      return;
    case kRegOpFlagsMult:
    case kRegOpKslTl:
    case kRegOpAttackDecay:
    case kRegOpSustainRelease:
    case kRegOpWaveform: {
      const int slot = SlotOfOffset(reg & 0x1F);
      if (slot < 0) return;
      WriteOperator(slot, reg & 0xE0, value);
      return;
    }
    case kRegFnumLow:
      if (reg == kRegRhythm) {
        dam_ = value & kTremoloDepth;
        if (dvb_ != bool(value & kVibratoDepth)) dirty_ = (1u << kSlots) - 1;
        dvb_ = value & kVibratoDepth;
        rhythm_ = value & kRhythmMode;
        rhythm_keys_ = value & (kRhythmBassDrum | kRhythmSnare | kRhythmTom | kRhythmCymbal | kRhythmHiHat);
        return;
      }
      [[fallthrough]];
    case kRegFeedbackConnection:
      if ((reg & 0x0F) > 8 || (reg & 0xF0) == 0xD0) return;
      WriteChannel(reg & 0x0F, reg & 0xF0, value);
      return;
    default:
      return;
  }
}

void Opl2::WriteOperator(int slot, uint8_t reg_base, uint8_t value) {
  Operator& op = op_[slot];
  switch (reg_base) {
    case kRegOpFlagsMult:
      op.am = value & kOpAm;
      op.vib = value & kOpVib;
      op.sustain_hold = value & kOpEgt;
      op.ksr = value & kOpKsr;
      op.mult_x2 = kMultX2[value & 0x0F];
      break;
    case kRegOpKslTl:
      op.ksl = value >> 6;
      op.tl = value & 0x3F;
      break;
    case kRegOpAttackDecay:
      op.ar = value >> 4;
      op.dr = value & 0x0F;
      break;
    case kRegOpSustainRelease:
      op.sl = value >> 4;
      op.rr = value & 0x0F;
      break;
    case kRegOpWaveform:
      if (wse_) {
        op.waveform = value & 3;
        op.wave = tables_->wave[op.waveform];
      }
      return;
    default:
      return;
  }
  dirty_ |= 1u << slot;
}

void Opl2::WriteChannel(int channel, uint8_t reg_base, uint8_t value) {
  ChannelRegs& c = chan_[channel];
  switch (reg_base) {
    case kRegFnumLow:
      c.fnum = static_cast<uint16_t>((c.fnum & 0x300) | value);
      break;
    case kRegKeyBlockFnumHigh:
      c.fnum = static_cast<uint16_t>((c.fnum & 0xFF) | ((value & 3) << 8));
      c.block = (value >> 2) & 7;
      c.key = value & kKeyOn;
      break;
    case kRegFeedbackConnection:
      c.feedback = (value >> 1) & 7;
      c.additive = value & kConnectionAdditive;
      break;
    default:
      return;
  }
  dirty_ |= 1u << CarrierSlot(channel);
  if (channel >= 3) dirty_ |= 1u << ModulatorSlot(channel);
  if (channel < 6) lag_pending_ |= 1u << channel;
}

void Opl2::WriteTimerControl(uint8_t value) {
  if (value & kTimerIrqReset) {
    flags_ = 0;
    return;
  }
  timer_[0].mask = value & kTimerMask1;
  timer_[1].mask = value & kTimerMask2;
  if (timer_[0].mask) flags_ &= ~kStatusTimer1;
  if (timer_[1].mask) flags_ &= ~kStatusTimer2;
  const bool run[2] = {bool(value & kTimerStart1), bool(value & kTimerStart2)};
  if (run[0] && !timer_[0].run) timer1_started_ = true;
  for (int t = 0; t < 2; ++t) {
    if (run[t] && !timer_[t].run) timer_[t].count = timer_[t].preset;
    timer_[t].run = run[t];
  }
}

uint8_t Opl2::ReadStatus() const { return static_cast<uint8_t>((flags_ ? kStatusIrq : 0) | flags_ | kStatusHighBits); }

inline bool Opl2::StepTimer(Timer& t, bool tick) {
  if (t.reload) {
    t.count = t.preset;
    t.reload = false;
  }
  t.reload = tick && t.counting && ++t.count > 255;
  t.counting = t.run;
  return t.reload;
}

// The envelope counter steps every second sample and keeps its carry past a wrap.
inline void Opl2::StepEnvelopeAndTremolo() {
  if (eg_odd_) {
    eg_counter_ += 1 + eg_carry_;
    eg_carry_ = eg_counter_ >> 18;
    eg_counter_ &= 0x3FFFF;
  }
  eg_odd_ = !eg_odd_;
  tremolo_pos_ = tremolo_pos_ + 1 == kTremoloPeriod ? 0 : tremolo_pos_ + 1;
  if ((tremolo_pos_ & 63) == 1) tremolo_value_ = static_cast<uint8_t>(TremoloValue(tremolo_pos_));
}

inline void Opl2::StepTimers() {
  prescaler_ = (prescaler_ + 1) & 15;
  // A start loads the preset through the overflow's reload path, so it pulses as well.
  timer1_pulse_ = timer1_started_;
  timer1_started_ = false;
  if (StepTimer(timer_[0], (prescaler_ & 3) == 0)) {
    if (!timer_[0].mask) flags_ |= kStatusTimer1;
    timer1_pulse_ = true;
  }
  if (StepTimer(timer_[1], prescaler_ == 0) && !timer_[1].mask) flags_ |= kStatusTimer2;
}

void Opl2::Refresh(int slot) {
  Operator& op = op_[slot];
  const int channel = ChannelOfSlot(slot);
  const ChannelRegs& r = (IsModulator(slot) && channel < 3) ? lagged_[channel] : chan_[channel];
  const int fnum = r.fnum;
  const int block = r.block;

  int f = fnum;
  if (op.vib) {
    // 0, +small, +large, +small, 0, -small, -large, -small over the eight positions, taken
    // from the F-number's top bits (twice as deep with DVB).
    static constexpr int kShape[8] = {0, 1, 2, 1, 0, -1, -2, -1};
    const int depth[3] = {0, fnum >> (dvb_ ? 8 : 9), fnum >> (dvb_ ? 7 : 8)};
    const int s = kShape[vib_pos_];
    f = s < 0 ? (fnum - depth[-s]) & 0x3FF : fnum + depth[s];
  }
  op.increment = static_cast<uint32_t>((((f << block) >> 1) * op.mult_x2) >> 1);

  const int k = std::max(0, kKslRom[fnum >> 6] - 8 * (8 - block));
  static constexpr int kKslScale[4] = {0, 2, 1, 4};  // field 1 = 3 dB/oct, 2 = 1.5, 3 = 6
  op.base_att = static_cast<uint16_t>(4 * op.tl + kKslScale[op.ksl] * k);

  const int ksn = 2 * block + ((fnum >> (nts_ ? 8 : 9)) & 1);
  const int scale = op.ksr ? ksn : ksn >> 2;
  const auto effective = [scale](int rate) -> uint8_t {
    return static_cast<uint8_t>(rate ? std::min(63, 4 * rate + scale) : 0);
  };
  const uint8_t attack = effective(op.ar);
  op.instant_attack = attack >= 60;
  op.rate[static_cast<int>(EgState::kAttack)] = op.instant_attack ? 0 : attack;
  op.rate[static_cast<int>(EgState::kDecay)] = effective(op.dr);
  op.rate[static_cast<int>(EgState::kRelease)] = effective(op.rr);
  op.rate[static_cast<int>(EgState::kSustain)] = op.sustain_hold ? 0 : effective(op.rr);
  op.sustain_level = op.sl == 15 ? 31 : op.sl;
  op.am_mask = op.am ? -1 : 0;
}

// A step from the state before the update; key-on has been handled by the caller.
[[gnu::always_inline]] inline void Opl2::StepEnvelope(Operator& op, bool key, const uint8_t* env_class) {
  static constexpr int kIncrement[4] = {0, 1, 2, 4};
  int level = op.level;
  const EgState state = op.state;
  if (state == EgState::kAttack) {
    const int c = env_class[op.rate[static_cast<int>(state)]];
    if (level == 0) {
      op.state = EgState::kDecay;
    } else if (c && key) {
      level += (~level) >> (4 - c);
    }
  } else if (level >= kSilentLevel) {
    level = 511;
  } else {
    const int c = env_class[op.rate[static_cast<int>(state)]];
    if (state == EgState::kDecay && (level >> 4) == op.sustain_level) {
      op.state = EgState::kSustain;
    } else {
      level += kIncrement[c];
    }
  }
  op.level = static_cast<int16_t>(level);
  if (!key) op.state = EgState::kRelease;
}

// The phase and envelope after an operator's sample. A key-on is accepted only from release,
// where its sample takes no envelope step of its own.
[[gnu::always_inline]] inline void Opl2::EndOperatorSample(Operator& op, bool key, bool key_on,
                                                           const uint8_t* env_class) {
  if (key_on) {
    op.phase = op.increment;
    op.state = EgState::kAttack;
    if (op.instant_attack) op.level = 0;
  } else {
    op.phase = (op.phase + op.increment) & 0x7FFFF;
    StepEnvelope(op, key, env_class);
  }
}

[[gnu::always_inline]] inline int32_t Opl2::RunOperator(Operator& op, uint32_t phase, bool key, int tremolo,
                                                        const uint8_t* env_class, int32_t* heard) {
  const EgState state = op.state;
  const int level = op.level;
  const bool key_on = key & (state == EgState::kRelease);
  const bool audible = (state == EgState::kAttack) | (level < kSilentLevel) | key_on;

  const int att = std::min(511, level + op.base_att + (tremolo & op.am_mask));
  const uint16_t w = op.wave[phase & 0x3FF];
  const int32_t out = tables_->output[w + att * 8];
  *heard = out & -static_cast<int32_t>(audible);

  EndOperatorSample(op, key, key_on, env_class);
  return out;
}

[[gnu::always_inline]] inline int32_t Opl2::RunPair(Operator& mod, Operator& car, int feedback, bool additive,
                                                    bool mod_key, bool car_key, int tremolo, const uint8_t* env_class,
                                                    int32_t* mod_heard) {
  const int32_t fb_phase = ((mod.out1 + mod.out2) >> (9 - feedback)) & -static_cast<int32_t>(feedback != 0);
  int32_t heard;
  const int32_t m =
      RunOperator(mod, (mod.phase >> 9) + static_cast<uint32_t>(fb_phase), mod_key, tremolo, env_class, &heard);
  mod.out2 = mod.out1;
  mod.out1 = m;
  // The connection is read at the modulator's slot: it routes the output either into the
  // carrier's phase or into the mix.
  const int32_t additive_mask = -static_cast<int32_t>(additive);
  *mod_heard = heard & additive_mask;
  const uint32_t mod_phase = static_cast<uint32_t>(m & ~additive_mask);
  RunOperator(car, (car.phase >> 9) + mod_phase, car_key, tremolo, env_class, &heard);
  return heard;
}

// Out of line and called in a loop: the one-sample path runs a few times between blocks,
// and nine inlined copies of it cost more in cold code than the calls do.
void Opl2::RunChannel(int c, bool csm, int tremolo, const uint8_t* env_class, int32_t* mix, int32_t* late) {
  const ChannelRegs& now = chan_[c];
  const ChannelRegs& seen = c < 3 ? lagged_[c] : now;
  const int fb = c < 6 ? lagged_[c].feedback : now.feedback;
  const int mod = kModulatorOf[c];
  int32_t mod_heard;
  const int32_t car_heard =
      RunPair(op_[mod], op_[mod + 3], fb, seen.additive, seen.key | csm, now.key | csm, tremolo, env_class, &mod_heard);
  *mix += mod_heard;
  *(c < 6 ? mix : late) += car_heard;
}

void Opl2::CatchUpNoise() {
  if (noise_behind_) noise_ = JumpNoise(noise_, noise_behind_);
  noise_behind_ = 0;
}

void Opl2::RunRhythm(bool csm, int tremolo, const uint8_t* env_class, int32_t* mix, int32_t* late) {
  CatchUpNoise();
  // Noise bit 22 as the hi-hat and the snare see it.
  uint32_t noise = StepNoise(StepNoise(noise_, 9), 4);
  const uint32_t noise_hh = noise >> 22;
  noise = StepNoise(noise, 3);
  const uint32_t noise_sd = noise >> 22;

  // The hi-hat and snare share channel 7's key, the tom-tom and cymbal channel 8's.
  const bool key7 = chan_[ChannelOfSlot(kHiHatSlot)].key || csm;
  const bool key8 = chan_[ChannelOfSlot(kTomSlot)].key || csm;
  int32_t heard;

  // Bass drum: an ordinary pair, only the carrier is heard, at double level.
  const ChannelRegs& bd = chan_[kBassDrumChannel];
  const bool bd_key = bd.key || csm || (rhythm_keys_ & kRhythmBassDrum);
  *late += 2 * RunPair(op_[ModulatorSlot(kBassDrumChannel)], op_[CarrierSlot(kBassDrumChannel)], bd.feedback,
                       bd.additive, bd_key, bd_key, tremolo, env_class, &heard);

  // Hi-hat, snare, tom-tom and top cymbal: no modulation, no feedback, double level; the
  // hi-hat and tom-tom leave their channels' feedback history alone. The hi-hat and cymbal
  // phases mix bits of both operators' phases; the hi-hat sees the cymbal bits of the
  // previous rhythm sample, since its slot comes first.
  Operator& hh = op_[kHiHatSlot];
  Operator& tom = op_[kTomSlot];
  Operator& sd = op_[kSnareSlot];
  Operator& tc = op_[kCymbalSlot];
  const uint32_t hp = hh.phase >> 9;
  const uint32_t tp = tc.phase >> 9;
  const uint32_t h2 = (hp >> 2) & 1, h3 = (hp >> 3) & 1, h7 = (hp >> 7) & 1, h8 = (hp >> 8) & 1;
  uint32_t t3 = tc_bits_ & 1, t5 = tc_bits_ >> 1;
  uint32_t x = (h2 ^ h7) | (h3 ^ t5) | (t3 ^ t5);
  RunOperator(hh, (x << 9) | ((x ^ noise_hh) ? 0xD0 : 0x34), key7 || (rhythm_keys_ & kRhythmHiHat), tremolo, env_class,
              &heard);
  *mix += 2 * heard;

  RunOperator(tom, tom.phase >> 9, key8 || (rhythm_keys_ & kRhythmTom), tremolo, env_class, &heard);
  *mix += 2 * heard;

  RunOperator(sd, (h8 << 9) | ((h8 ^ noise_sd) << 8), key7 || (rhythm_keys_ & kRhythmSnare), tremolo, env_class,
              &heard);
  *late += 2 * heard;

  t3 = (tp >> 3) & 1;
  t5 = (tp >> 5) & 1;
  tc_bits_ = static_cast<uint8_t>(t3 | (t5 << 1));
  x = (h2 ^ h7) | (h3 ^ t5) | (t3 ^ t5);
  RunOperator(tc, (x << 9) | 0x100, key8 || (rhythm_keys_ & kRhythmCymbal), tremolo, env_class, &heard);
  *late += 2 * heard;
}

void Opl2::BeginSample() {
  const uint8_t vib_pos = static_cast<uint8_t>(vib_counter_ >> 10);
  if (vib_pos != vib_pos_) {
    vib_pos_ = vib_pos;
    for (int s = 0; s < kSlots; ++s) {
      if (op_[s].vib) dirty_ |= 1u << s;
    }
  }
  for (uint32_t d = dirty_; d; d &= d - 1) Refresh(std::countr_zero(d));
  dirty_ = 0;
}

[[gnu::always_inline]] inline void Opl2::EndSample() {
  if (rhythm_) {
    noise_ = StepNoise(StepNoise(noise_, 9), 9);
  } else {
    ++noise_behind_;
  }
  for (uint32_t p = lag_pending_; p; p &= p - 1) {
    const int c = std::countr_zero(p);
    lagged_[c] = chan_[c];
    if (c < 3) dirty_ |= 1u << ModulatorSlot(c);
  }
  lag_pending_ = 0;
  vib_counter_ = (vib_counter_ + 1) & 0x1FFF;
  StepEnvelopeAndTremolo();
  StepTimers();
}

int16_t Opl2::Sample() {
  BeginSample();
  const int tremolo = dam_ ? tremolo_value_ >> 2 : tremolo_value_ >> 4;
  const uint8_t* env_class = tables_->env_class[EnvelopeClassRow(eg_counter_, eg_odd_)];
  const bool csm = csm_ && timer1_pulse_;

  int32_t mix = 0;
  int32_t late = 0;
  const int melodic = rhythm_ ? kBassDrumChannel : kChannels;
  for (int c = 0; c < melodic; ++c) RunChannel(c, csm, tremolo, env_class, &mix, &late);
  if (rhythm_) RunRhythm(csm, tremolo, env_class, &mix, &late);

  // Channels 6-8's carriers reach the accumulator one sample late.
  const int32_t total = std::clamp(mix + late_mix_, -32768, 32767);
  late_mix_ = late;
  EndSample();
  return static_cast<int16_t>(total);
}

namespace {

// What a block's att8 rows hold: 8 x the attenuation at `base` (envelope level plus the
// operator's own part), with the tremolo where `am` is -1.
constexpr uint16_t Att8(int base, int tremolo, int32_t am) {
  return static_cast<uint16_t>(std::min(511, base + (tremolo & am)) * 8);
}

// std::fill_n, sixteen values per store: it may write up to 15 values past the end,
// which the envelope's later samples overwrite (the rows of att8 have room for them).
void Fill(uint16_t* p, int n, uint16_t v) {
  using U16x16 = uint16_t __attribute__((vector_size(32)));
  const U16x16 pattern = U16x16{} + v;
  for (int i = 0; i < n; i += 16) std::memcpy(p + i, &pattern, sizeof pattern);
}

}  // namespace

inline const uint8_t* Opl2::EnvClass(const Block& block, int i) {
  if (!block.counter_steady) return block.env_class[i];
  const uint32_t at = static_cast<uint32_t>(i + block.first_odd);
  return block.rows[EnvelopeClassRow(block.counter + at / 2, at & 1)];
}

// From 48 on a rate steps every sample or every advance; below, only at counter values with
// 11 - hi trailing zeros, or 12 - hi with lo bit 1, 13 - hi with lo bit 0.
inline bool Opl2::MayStep(const Block& block, int rate) {
  static constexpr uint32_t kZerosByLo[4] = {1, 1 | 4, 1 | 2, 1 | 2 | 4};
  if (rate >= 48) return true;
  return rate && (block.step_zeros >> (11 - (rate >> 2)) & kZerosByLo[rate & 3]);
}

inline bool Opl2::EnvelopeIdle(EgState state, int level, bool key, int sustain_level) {
  if (!key) return state == EgState::kRelease && (level < kSilentLevel || level == 511);
  if (state == EgState::kAttack) return level != 0;
  if (level >= kSilentLevel) return level == 511;
  return state != EgState::kDecay || (level >> 4) != sustain_level;
}

// Run by run of equal tremolo.
inline void Opl2::FillAttenuation(uint16_t* att8, const Block& block, int from, int to, int base, int32_t am) {
  if (!am) {
    Fill(att8 + from, to - from, Att8(base, 0, 0));
    return;
  }
  for (int r = 0; r < block.runs && from < to; ++r) {
    const int end = std::min(to, block.run_end[r]);
    if (end > from) {
      Fill(att8 + from, end - from, Att8(base, block.tremolo[from], am));
      from = end;
    }
  }
}

// Most operators take no step in a block: they are done here, in the slot loop, and their
// rows filled together after it (FillLevels); the others in EnvelopeSteps().
[[gnu::always_inline]] inline bool Opl2::EnvelopeBlock(Operator& op, bool key, const Block& block, uint16_t* att8,
                                                       int* muted_from, LevelRows& levels) {
  const EgState state = op.state;
  const int level = op.level;
  const bool key_on = key & (state == EgState::kRelease);
  const bool frozen = level == 511 && state != EgState::kAttack;
  if (key_on || !EnvelopeIdle(state, level, key, op.sustain_level) ||
      (!frozen && MayStep(block, op.rate[static_cast<int>(state)]))) {
    return EnvelopeSteps(op, key, block, att8, muted_from, 0);
  }
  const int k = levels.n++;
  levels.row[k] = att8;
  levels.base[k] = static_cast<uint16_t>(level + op.base_att);
  levels.am[k] = static_cast<uint8_t>(op.am_mask);
  *muted_from = state != EgState::kAttack && level >= kSilentLevel ? 0 : block.count;
  return false;
}

// All in one call on the AVX-512 path.
void Opl2::FillLevels(const LevelRows& levels, const Block& block) {
  if constexpr (kWideBuilt) {
    if (WideSupported()) return WideFillLevels(levels, block.tremolo, block.count);
  }
  for (int k = 0; k < levels.n; ++k) {
    FillAttenuation(levels.row[k], block, 0, block.count, levels.base[k], static_cast<int8_t>(levels.am[k]));
  }
}

bool Opl2::EnvelopeSteps(Operator& op, bool key, const Block& block, uint16_t* att8, int* muted_from, int first) {
  const int count = block.count;
  *muted_from = count;
  int i = first;
  const bool key_on = key & (op.state == EgState::kRelease);
  if (key_on) {
    // As in EndOperatorSample; with the key held, no later sample of the block can key on again.
    att8[i] = Att8(op.level + op.base_att, block.tremolo[i], op.am_mask);
    op.state = EgState::kAttack;
    if (op.instant_attack) op.level = 0;
    ++i;
  }
  while (i < count) {
    const EgState state = op.state;
    const int level = op.level;
    const int rate = op.rate[static_cast<int>(state)];
    const int base = level + op.base_att;
    const int32_t am = op.am_mask;
    // Once muted without a key-on (which only the first sample can see), an operator stays
    // muted: its level only rises until an attack.
    if (state != EgState::kAttack && level >= kSilentLevel && *muted_from == count) *muted_from = i;
    if (EnvelopeIdle(state, level, key, op.sustain_level)) {
      if (rate == 0 || (level == 511 && state != EgState::kAttack)) {
        FillAttenuation(att8, block, i, count, base, am);  // nothing can change for the rest of the block
        break;
      }
      // Unchanged up to the next sample that steps this rate.
      int next = i;
      if (rate < 48) {
        // Below 48 only the samples after which the counter advances can step.
        next += 1 ^ (i & 1) ^ block.first_odd;
        if (block.counter_steady) {
          const uint32_t c = block.counter + static_cast<uint32_t>(next + block.first_odd) / 2;
          next += 2 * static_cast<int>(NextSteppingCount(c, rate) - c);
        } else {
          while (next < count && EnvClass(block, next)[rate] == 0) next += 2;
        }
        next = std::min(next, count);
      } else {
        while (next < count && EnvClass(block, next)[rate] == 0) ++next;
      }
      FillAttenuation(att8, block, i, next, base, am);
      i = next;
      if (i == count) break;
    }
    att8[i] = Att8(base, block.tremolo[i], am);
    StepEnvelope(op, key, EnvClass(block, i));
    ++i;
  }
  return key_on;
}

// As RunOperator() without the output: the modulator's first sample from the registers it
// still sees; the rest of the block it sees the new ones. Muted in the first sample only, it
// counts as heard there, which changes nothing without the additive connection.
bool Opl2::LaggedModulator(int channel, const Block& block, BlockOutputs& out, int* muted_from) {
  const int slot = ModulatorSlot(channel);
  Operator& op = op_[slot];
  const bool key = lagged_[channel].key;
  const EgState state = op.state;
  const int level = op.level;
  const bool key_on = key & (state == EgState::kRelease);
  const bool audible = (state == EgState::kAttack) | (level < kSilentLevel) | key_on;
  out.att8[slot][0] = Att8(level + op.base_att, block.tremolo[0], op.am_mask);
  out.phase[slot][0] = static_cast<uint16_t>(op.phase >> 9);
  EndOperatorSample(op, key, key_on, EnvClass(block, 0));
  lagged_[channel] = chan_[channel];
  lag_pending_ &= ~(1u << channel);
  Refresh(slot);
  const bool keyed = EnvelopeSteps(op, chan_[channel].key, block, out.att8[slot], muted_from, 1);
  if (!audible && *muted_from == 1) *muted_from = 0;
  return keyed;
}

namespace {

// Phase positions: `count` samples of the top 10 bits of a phase kept in the top 19 bits,
// eight at a time: two vectors of four, whose low halves (little-endian) are packed. The
// AVX-512 path takes WidePhaseRun() instead (StepPhases).
void PhaseRun(uint32_t phase, uint32_t increment, uint16_t* positions, int count) {
  using U32x4 = uint32_t __attribute__((vector_size(16)));
  using U16x8 = uint16_t __attribute__((vector_size(16)));
  U32x4 p = phase + increment * U32x4{0, 1, 2, 3};
  const uint32_t step = increment * 4;
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const U32x4 low = p >> 22;
    const U32x4 high = (p + step) >> 22;
    const U16x8 v = __builtin_shufflevector(U16x8(low), U16x8(high), 0, 2, 4, 6, 8, 10, 12, 14);
    std::memcpy(positions + i, &v, sizeof v);
    p += 2 * step;
  }
  for (int k = 0; i < count; ++i, ++k)
    positions[i] = static_cast<uint16_t>((p[0] + static_cast<uint32_t>(k) * increment) >> 22);
}

}  // namespace

// A muted modulator has no magnitude left: it outputs -1 in the sine's negative half and 0
// elsewhere and with the other waveforms. Its feedback (-1 while either of the last two
// outputs is) moves the position by at most one, which changes the output only at positions
// 0 and 512.
void Opl2::QuietModulator(const Voice& x, uint32_t scale, const uint16_t* phase, uint32_t* mod_out, int from,
                          int to) const {
  using U16x8 = uint16_t __attribute__((vector_size(16)));
  using U32x8 = uint32_t __attribute__((vector_size(32)));
  const bool sine = x.wave[0] == tables_->wave[0];
  if (!sine) {
    std::fill(mod_out + from, mod_out + to, 0u);
    return;
  }
  const uint32_t minus_one = ChainValue(-1, scale);
  // Eight at a time: -1 in the negative half; any position 0 or 512 is looked at after.
  U16x8 edge = {};
  int i = from;
  for (; i + 8 <= to; i += 8) {
    U16x8 p;
    std::memcpy(&p, phase + i, sizeof p);
    const U32x8 o = __builtin_convertvector(-(p >> 9), U32x8) & minus_one;
    std::memcpy(mod_out + i, &o, sizeof o);
    edge |= (p & 0x1FF) == 0;
  }
  bool edges = false;
  for (int k = 0; k < 8; ++k) edges |= edge[k] != 0;
  for (; i < to; ++i) {
    mod_out[i] = phase[i] >> 9 ? minus_one : 0;
    edges |= (phase[i] & 0x1FF) == 0;
  }
  if (edges && x.fb_scale) {
    for (int k = from; k < to; ++k) {
      if ((phase[k] & 0x1FF) == 0 && (mod_out[k - 1] | mod_out[k - 2])) {
        mod_out[k] = (phase[k] - 1) >> 9 & 1 ? minus_one : 0;
      }
    }
  }
}

template <int C0, int N, typename All>
[[gnu::always_inline]] inline void Opl2::Chains(All all, BlockOutputs& out, uint32_t chained, int from, int to) {
  const int16_t* output = tables_->output;
  // Two samples per pass: the newest output takes the place of the older one of the two, so
  // the history is never moved.
  int32_t older[N], newer[N];
  for (int k = 0; k < N; ++k) {
    older[k] = ChainOutput(mod_out_[C0 + k][kChainHistory + from - 2]);
    newer[k] = ChainOutput(mod_out_[C0 + k][kChainHistory + from - 1]);
  }
  const auto step = [&](int i, int32_t* replaced) {
#pragma GCC unroll 9
    for (int k = 0; k < N; ++k) {
      if (!all && !(chained >> (C0 + k) & 1)) continue;
      const int mod = ModulatorSlot(C0 + k);
      const Voice& x = out.voice[C0 + k];
      const int32_t fb = (older[k] + newer[k]) * x.fb_scale >> 9;
      const int32_t m =
          output[uint32_t{x.wave[0][(out.phase[mod][i] + static_cast<uint32_t>(fb)) & 0x3FF]} + out.att8[mod][i]];
      replaced[k] = m;
      mod_out_[C0 + k][kChainHistory + i] = ChainValue(m, 0);
    }
  };
  int i = from;
  for (; i + 2 <= to; i += 2) {
    step(i, older);
    step(i + 1, newer);
  }
  if (i < to) step(i, older);
}

// Where a modulator's attenuation holds still, its chain values by position make one lookup
// a sample of two. A table costs about what a hundred samples gain, but modulators mostly
// hold their attenuation for hundreds of samples, and the tables stay from block to block.
template <int C0, int N, typename All>
[[gnu::always_inline]] inline void Opl2::ChainsInSteadyRuns(All all, BlockOutputs& out, uint32_t chained, int from,
                                                            int to) {
  // Shorter runs of steady attenuations build no tables.
  constexpr int kMinSteadyRun = 8;
  const uint16_t* att8[N];
  int n = 0;
  for (int k = 0; k < N; ++k) {
    if (all || (chained >> (C0 + k) & 1)) att8[n++] = out.att8[ModulatorSlot(C0 + k)];
  }
  uint32_t changes[kMaxBlock / 32];
  WideAttenuationChanges(att8, n, from, to, changes);
  int at = from;
  while (at < to) {
    // The next change after `at`: bit j of `changes` is sample from + 1 + j.
    int end = to;
    for (int w = (at - from) / 32; w < (to - from + 30) / 32; ++w) {
      const uint32_t bits = changes[w] & (w == (at - from) / 32 ? ~0u << ((at - from) % 32) : ~0u);
      if (bits) {
        end = std::min(to, from + 1 + 32 * w + std::countr_zero(bits));
        break;
      }
    }
    SteadyChains<C0, N>(all, out, chained, at, end, end - at >= kMinSteadyRun);
    at = end;
  }
}

template <int C0, int N, typename All>
[[gnu::always_inline]] inline void Opl2::SteadyChains(All all, BlockOutputs& out, uint32_t chained, int from, int to,
                                                      bool build) {
  bool tabled[N];
  bool all_tabled = true;
  for (int k = 0; k < N; ++k) {
    tabled[k] = false;
    if (!all && !(chained >> (C0 + k) & 1)) continue;
    const Voice& x = out.voice[C0 + k];
    const uint16_t att8 = out.att8[ModulatorSlot(C0 + k)][from];
    const uint32_t waveform = static_cast<uint32_t>((x.wave[0] - tables_->wave[0]) / 1024);
    const uint32_t key = uint32_t{att8} << 16 | waveform << 8 | static_cast<uint32_t>(x.fb_scale);
    if (chain_key_[C0 + k] != key && build) {
      const bool muted_half_kept = waveform == 1 && (chain_key_[C0 + k] >> 8 & 0xFF) == 1;
      chain_key_[C0 + k] = key;
      WideChainTable(static_cast<int>(waveform), att8, static_cast<uint32_t>(x.fb_scale) << 13, muted_half_kept,
                     *tables_, chain_table_[C0 + k]);
    }
    tabled[k] = chain_key_[C0 + k] == key;
    all_tabled &= tabled[k];
  }
  if (!all_tabled) {
    // A few samples: the channels without a table look their outputs up as Chains() does.
    const int16_t* output = tables_->output;
    for (int i = from; i < to; ++i) {
      for (int k = 0; k < N; ++k) {
        if (!all && !(chained >> (C0 + k) & 1)) continue;
        const Voice& x = out.voice[C0 + k];
        const int mod = ModulatorSlot(C0 + k);
        uint32_t* m = mod_out_[C0 + k] + kChainHistory;
        const uint32_t position = ((uint32_t{out.phase[mod][i]} << 22) + m[i - 2] + m[i - 1]) >> 22;
        m[i] = tabled[k] ? chain_table_[C0 + k][position]
                         : ChainValue(output[uint32_t{x.wave[0][position]} + out.att8[mod][i]],
                                      static_cast<uint32_t>(x.fb_scale) << 13);
      }
    }
    return;
  }
  uint32_t newer[N];
  for (int k = 0; k < N; ++k) newer[k] = mod_out_[C0 + k][kChainHistory + from - 1];
#pragma GCC unroll 2
  for (int i = from; i < to; ++i) {
#pragma GCC unroll 9
    for (int k = 0; k < N; ++k) {
      if (!all && !(chained >> (C0 + k) & 1)) continue;
      uint32_t* m = mod_out_[C0 + k] + kChainHistory;
      const uint32_t position = ((uint32_t{out.phase[ModulatorSlot(C0 + k)][i]} << 22) + m[i - 2] + newer[k]) >> 22;
      newer[k] = chain_table_[C0 + k][position];
      m[i] = newer[k];
    }
  }
}

template <int C0, int N>
[[gnu::always_inline]] inline void Opl2::RunModulators(BlockOutputs& out, uint32_t active, uint32_t quiet, int from,
                                                       int to) {
  // The history before the run as chain values, where the chains read it. Chains() keeps
  // its outputs in registers and stores them without the scale.
  bool wide = false;
  if constexpr (kWideBuilt) wide = WideSupported();
  for (int k = 0; k < N; ++k) {
    if (!(active >> (C0 + k) & 1)) continue;
    const Voice& x = out.voice[C0 + k];
    const uint32_t scale = wide ? static_cast<uint32_t>(x.fb_scale) << 13 : 0;
    uint32_t* m = mod_out_[C0 + k] + kChainHistory;
    m[from - 2] = ChainValue(x.out2, scale);
    m[from - 1] = ChainValue(x.out1, scale);
    if (quiet >> (C0 + k) & 1) QuietModulator(x, scale, out.phase[ModulatorSlot(C0 + k)], m, from, to);
  }
  const uint32_t chained = active & ~quiet;
  const auto run = [&](auto all) {
    if constexpr (kWideBuilt) {
      if (wide) return ChainsInSteadyRuns<C0, N>(all, out, chained, from, to);
    }
    Chains<C0, N>(all, out, chained, from, to);
  };
  // Without a test per channel when all of them run.
  if (chained == ((1u << N) - 1) << C0) {
    run(std::true_type{});
  } else if (chained) {
    run(std::false_type{});
  }
  for (int k = 0; k < N; ++k) {
    if (!(active >> (C0 + k) & 1)) continue;
    const uint32_t* m = mod_out_[C0 + k] + kChainHistory;
    out.voice[C0 + k].out1 = ChainOutput(m[to - 1]);
    out.voice[C0 + k].out2 = ChainOutput(m[to - 2]);
  }
}

template <int C0, int N, bool kBassDrum>
[[gnu::always_inline]] inline void Opl2::RunCarriers(BlockOutputs& out, uint32_t active, uint32_t quiet, int from,
                                                     int to) const {
  if constexpr (kWideBuilt) {
    if (WideSupported()) {
      WideCarrier carriers[N];
      int n = 0;
      for (int k = 0; k < N; ++k) {
        if (!(active >> (C0 + k) & 1)) continue;
        const int car = CarrierSlot(C0 + k);
        const Voice& x = out.voice[C0 + k];
        const int waveform = static_cast<int>((x.wave[1] - tables_->wave[0]) / 1024);
        // A muted modulator outputs only zeros but with the sine.
        const bool silent = quiet >> (C0 + k) & 1 && x.wave[0] != tables_->wave[0];
        carriers[n++] = {out.phase[car],
                         silent ? nullptr : mod_out_[C0 + k] + kChainHistory,
                         out.att8[car],
                         static_cast<int16_t>(x.fm),
                         WaveMutedBits(waveform),
                         WaveNegativeBit(waveform),
                         static_cast<int16_t>(x.heard[0]),
                         static_cast<int16_t>(x.heard[1]),
                         C0 + k >= 6};
      }
      RunWideCarriers(carriers, n, kBassDrum, *tables_, out.acc, from, to);
      return;
    }
  }
  const int16_t* output = tables_->output;
  for (int i = from; i < to; ++i) {
    int32_t now = 0, late = 0;
#pragma GCC unroll 9
    for (int k = 0; k < N; ++k) {
      if (!(active >> (C0 + k) & 1)) continue;
      const int car = CarrierSlot(C0 + k);
      const Voice& x = out.voice[C0 + k];
      // The position needs only the low 10 bits of the output.
      const uint32_t m = mod_out_[C0 + k][kChainHistory + i];
      const int32_t o = output[uint32_t{x.wave[1][(out.phase[car][i] + (m & static_cast<uint32_t>(x.fm))) & 0x3FF]} +
                               out.att8[car][i]];
      if (x.heard[0]) now += ChainOutput(m);
      (C0 + k < 6 ? now : late) += (o & x.heard[1]) << kBassDrum;
    }
    out.acc[i] += now;
    if (C0 + N > 6) out.acc[i + 1] += late;
  }
}

void Opl2::RunDrums(BlockOutputs& out, const bool heard[4], int from, int to) {
  // As in RunRhythm.
  const int16_t* output = tables_->output;
  const uint16_t* hh = op_[kHiHatSlot].wave;
  const uint16_t* tom = op_[kTomSlot].wave;
  const uint16_t* sd = op_[kSnareSlot].wave;
  const uint16_t* tc = op_[kCymbalSlot].wave;
  const int32_t hh_heard = -int32_t{heard[0]}, tom_heard = -int32_t{heard[1]};
  const int32_t sd_heard = -int32_t{heard[2]}, tc_heard = -int32_t{heard[3]};
  uint32_t tc_bits = tc_bits_;
  for (int i = from; i < to; ++i) {
    const uint32_t hp = out.phase[kHiHatSlot][i];
    const uint32_t tp = out.phase[kCymbalSlot][i];
    const uint32_t h2 = (hp >> 2) & 1, h3 = (hp >> 3) & 1, h7 = (hp >> 7) & 1, h8 = (hp >> 8) & 1;
    uint32_t x = (h2 ^ h7) | (h3 ^ (tc_bits >> 1)) | ((tc_bits & 1) ^ (tc_bits >> 1));
    const uint32_t noise_hh = out.noise[i] & 1, noise_sd = out.noise[i] >> 1;
    int32_t now = output[hh[(x << 9) | ((x ^ noise_hh) ? 0xD0 : 0x34)] + out.att8[kHiHatSlot][i]] & hh_heard;
    now += output[tom[out.phase[kTomSlot][i]] + out.att8[kTomSlot][i]] & tom_heard;
    int32_t late = output[sd[(h8 << 9) | ((h8 ^ noise_sd) << 8)] + out.att8[kSnareSlot][i]] & sd_heard;
    const uint32_t t3 = (tp >> 3) & 1, t5 = (tp >> 5) & 1;
    tc_bits = t3 | (t5 << 1);
    x = (h2 ^ h7) | (h3 ^ t5) | (t3 ^ t5);
    late += output[tc[(x << 9) | 0x100] + out.att8[kCymbalSlot][i]] & tc_heard;
    out.acc[i] += 2 * now;
    out.acc[i + 1] += 2 * late;
  }
  tc_bits_ = static_cast<uint8_t>(tc_bits);
}

// A silent modulator's outputs are 0 or -1 (its attenuation leaves no magnitude), so its
// feedback is -1 or 0 and moves the position by at most one: only where that changes the
// output does the history carry on. The history after the block is rebuilt from the latest
// two samples that do not depend on it; a block without such a pair is run whole.
void Opl2::SilentHistory(Voice& x, uint32_t phase, uint32_t increment, const uint16_t* att8, int count) const {
  const int16_t* output = tables_->output;
  const auto at = [&](int n, int32_t fb) {
    const uint32_t position = ((phase + static_cast<uint32_t>(n) * increment) >> 22) + static_cast<uint32_t>(fb);
    return int32_t{output[x.wave[0][position & 0x3FF] + att8[n]]};
  };
  const auto fixed = [&](int n) { return !x.fb_scale || at(n, 0) == at(n, -1); };
  int start = 0;
  for (int n = count - 1; n >= 3; --n) {
    if (fixed(n) && fixed(n - 1)) {
      x.out2 = at(n - 1, 0);
      x.out1 = at(n, 0);
      start = n + 1;
      break;
    }
  }
  for (int n = start; n < count; ++n) {
    const int32_t fb = (x.out1 + x.out2) * x.fb_scale >> 9;
    x.out2 = x.out1;
    x.out1 = at(n, fb);
  }
}

namespace {

// The mix clamped to 16 bits, eight samples at a time.
void ClampToSamples(const int32_t* acc, int16_t* samples, int count) {
  using I32x8 = int32_t __attribute__((vector_size(32)));
  using I16x8 = int16_t __attribute__((vector_size(16)));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    I32x8 v;
    std::memcpy(&v, acc + i, sizeof v);
    v = v < -32768 ? -32768 : v;
    v = v > 32767 ? 32767 : v;
    const I16x8 o = __builtin_convertvector(v, I16x8);
    std::memcpy(samples + i, &o, sizeof o);
  }
  for (; i < count; ++i) samples[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
}

}  // namespace

// The envelope counter over a block, as EndSample() steps it: each sample's step classes
// where EnvClass() cannot tell them from the first counter.
void Opl2::BlockEnvelopeCounter(Block& block) {
  block.first_odd = eg_odd_;
  block.counter = eg_counter_;
  block.counter_steady = eg_carry_ == 0 && eg_counter_ + static_cast<uint32_t>(block.count) / 2 < 0x40000;
  block.rows = tables_->env_class;
  uint32_t counter = eg_counter_, carry = eg_carry_;
  const auto advance = [&] {
    counter += 1 + carry;
    carry = counter >> 18;
    counter &= 0x3FFFF;
  };
  block.step_zeros = 0x1FFF;
  if (block.counter_steady) {
    // All advances but the last go up by one; the last may wrap.
    const uint32_t advances = static_cast<uint32_t>(block.count + block.first_odd) / 2;
    block.step_zeros = TrailingZeroCounts(eg_counter_, advances);
    if (advances > 0) {
      counter += advances - 1;
      advance();
    }
    eg_odd_ = (block.count + block.first_odd) & 1;
    eg_counter_ = counter;
    eg_carry_ = carry;
    return;
  }
  const auto odd_sample = [&](int i) {
    block.env_class[i] = tables_->env_class[EnvelopeClassRow(counter, true)];
    advance();
  };
  // In pairs of an even and an odd sample, which see the same counter.
  int i = 0;
  if (eg_odd_) odd_sample(i++);
  for (; i + 2 <= block.count; i += 2) {
    block.env_class[i] = tables_->env_class[counter & 3];
    odd_sample(i + 1);
  }
  eg_odd_ = i < block.count;
  if (eg_odd_) block.env_class[i] = tables_->env_class[counter & 3];
  eg_counter_ = counter;
  eg_carry_ = carry;
}

// The tremolo over a block, as EndSample() steps it: it moves on when the position, one on
// after a sample, is 1 modulo 64 (the period is a multiple of 64).
void Opl2::BlockTremolo(Block& block) {
  const int shift = dam_ ? 2 : 4;
  block.runs = 0;
  for (int i = 0; i < block.count;) {
    const int until_step = static_cast<int>(-tremolo_pos_ & 63) + 1;
    const int n = std::min(until_step, block.count - i);
    const uint8_t value = static_cast<uint8_t>(tremolo_value_ >> shift);
    if (i > 0 && value != block.tremolo[i - 1]) block.run_end[block.runs++] = i;
    std::memset(block.tremolo + i, value, static_cast<size_t>(n));
    tremolo_pos_ = (tremolo_pos_ + static_cast<uint32_t>(n)) % kTremoloPeriod;
    if (n == until_step) tremolo_value_ = static_cast<uint8_t>(TremoloValue(tremolo_pos_));
    i += n;
  }
  block.run_end[block.runs++] = block.count;
}

// The counters over a block. The drums' noise bits go to `noise_bits` in rhythm mode.
template <bool kRhythm>
void Opl2::StepBlockCounters(Block& block, uint8_t* noise_bits) {
  BlockEnvelopeCounter(block);
  BlockTremolo(block);
  if (kRhythm) {
    CatchUpNoise();
    uint64_t noise = NoiseHistory(noise_);
    for (int i = 0; i < block.count; ++i) {
      // The hi-hat sees bit 22 after 13 steps, the snare after 16.
      noise_bits[i] = static_cast<uint8_t>((noise >> 9 & 1) | (noise >> 6 & 1) << 1);
      noise = StepNoiseHistory(noise);
    }
    noise_ = static_cast<uint32_t>(noise & 0x7FFFFF);
  } else {
    noise_behind_ += static_cast<uint64_t>(block.count);
  }
  vib_counter_ = (vib_counter_ + static_cast<uint32_t>(block.count)) & 0x1FFF;
  const auto stopped = [](const Timer& t) { return !t.run && !t.counting && !t.reload; };
  if (!timer1_started_ && stopped(timer_[0]) && stopped(timer_[1])) {
    // Stopped timers: only the prescaler moves.
    prescaler_ = static_cast<uint8_t>((prescaler_ + block.count) & 15);
    timer1_pulse_ = false;
  } else {
    for (int i = 0; i < block.count; ++i) StepTimers();
  }
}

// Channels whose two slots are muted for the whole block add nothing: they are advanced in
// one step (in rhythm mode the drums are always rendered).
template <bool kRhythm>
uint32_t Opl2::ActiveChannels(const int* muted_from) {
  uint32_t active = 0;
  for (int c = 0; c < (kRhythm ? kBassDrumChannel + 1 : kChannels); ++c) {
    if (muted_from[ModulatorSlot(c)] > 0 || muted_from[CarrierSlot(c)] > 0) active |= 1u << c;
  }
  return active;
}

// The phases as 10-bit waveform positions per sample: they depend on nothing else. The
// `lagged` slots have their first sample done (LaggedModulator). A key-on in the first
// sample left restarts the phase after it: it stores 0 + increment. `start_phase` receives
// each phase before the block (after the done sample), in the top 19 bits.
template <bool kRhythm>
void Opl2::StepPhases(BlockOutputs& out, uint32_t key_on, uint32_t lagged, uint32_t active, int count,
                      uint32_t* start_phase) {
  // The AVX-512 switch once for all slots rather than in each PhaseRun().
  auto* run = PhaseRun;
  if constexpr (kWideBuilt) {
    if (WideSupported()) run = WidePhaseRun;
  }
  for (int s = 0; s < kSlots; ++s) {
    Operator& op = op_[s];
    // In the top 19 bits, so that the accumulator wraps by itself.
    const uint32_t increment = op.increment << 13;
    uint32_t phase = op.phase << 13;
    start_phase[s] = phase;
    int from = lagged >> s & 1;
    if (key_on >> s & 1) {
      out.phase[s][from] = static_cast<uint16_t>(phase >> 22);
      phase = increment;
      ++from;
    }
    const int c = kChannelOf[s];
    if ((active >> c & 1) || (kRhythm && c > kBassDrumChannel)) {
      run(phase, increment, out.phase[s] + from, count - from);
    }
    op.phase = (phase + static_cast<uint32_t>(count - from) * increment) >> 13;
  }
}

// Each channel's pair as the outputs need it.
void Opl2::LoadVoices(Voice* voices) const {
  for (int c = 0; c < kChannels; ++c) {
    Voice& x = voices[c];
    const int mod = ModulatorSlot(c);
    x.wave[0] = op_[mod].wave;
    x.wave[1] = op_[mod + 3].wave;
    x.out1 = op_[mod].out1;
    x.out2 = op_[mod].out2;
    x.fb_scale = chan_[c].feedback ? 1 << chan_[c].feedback : 0;
    x.additive = -static_cast<int32_t>(chan_[c].additive);
    x.fm = ~x.additive;
  }
}

// The outputs into out.acc, in runs of samples in which no operator's muting changes. In
// rhythm mode channel 6 is the bass drum and the slots of channels 7 and 8 are the four
// other drums.
template <bool kRhythm>
void Opl2::RunOutputs(BlockOutputs& out, const int* muted_from, uint32_t active, int count) {
  int bounds[kSlots + 1] = {count};
  int bound_count = 1;
  for (int s = 0; s < kSlots; ++s) {
    if (muted_from[s] > 0 && muted_from[s] < count) bounds[bound_count++] = muted_from[s];
  }
  std::sort(bounds, bounds + bound_count);
  int from = 0;
  for (int b = 0; b < bound_count; ++b) {
    const int to = bounds[b];
    if (to <= from) continue;
    uint32_t quiet = 0;
    for (int c = 0; c < kChannels; ++c) {
      Voice& x = out.voice[c];
      const int mod = ModulatorSlot(c);
      const bool mod_heard = !(kRhythm && c == kBassDrumChannel) && muted_from[mod] > from;
      x.heard[0] = x.additive & -static_cast<int32_t>(mod_heard);
      x.heard[1] = -static_cast<int32_t>(muted_from[mod + 3] > from);
      if ((active >> c & 1) && muted_from[mod] <= from) quiet |= 1u << c;
    }
    // The modulators first, their feedback chains side by side, then the carriers.
    if (kRhythm) {
      RunModulators<0, 7>(out, active, quiet, from, to);
      RunCarriers<0, 6, false>(out, active, quiet, from, to);
      RunCarriers<6, 1, true>(out, active, quiet, from, to);
      const bool heard[4] = {muted_from[kHiHatSlot] > from, muted_from[kTomSlot] > from, muted_from[kSnareSlot] > from,
                             muted_from[kCymbalSlot] > from};
      RunDrums(out, heard, from, to);
    } else {
      RunModulators<0, 9>(out, active, quiet, from, to);
      RunCarriers<0, 9, false>(out, active, quiet, from, to);
    }
    from = to;
  }
}

// The modulators' feedback history back into the operators; channels left out of the block
// get theirs from their silent outputs.
template <bool kRhythm>
void Opl2::StoreVoices(BlockOutputs& out, uint32_t active, const uint32_t* start_phase, int count) {
  for (int c = 0; c < (kRhythm ? kBassDrumChannel + 1 : kChannels); ++c) {
    const int mod = ModulatorSlot(c);
    if (!(active >> c & 1)) {
      SilentHistory(out.voice[c], start_phase[mod], op_[mod].increment << 13, out.att8[mod], count);
    }
    op_[mod].out1 = out.voice[c].out1;
    op_[mod].out2 = out.voice[c].out2;
  }
}

template <bool kRhythm>
inline bool Opl2::KeyOf(int slot) const {
  const bool key = chan_[kChannelOf[slot]].key;
  if (!kRhythm || slot < ModulatorSlot(kBassDrumChannel)) return key;
  static constexpr uint8_t kDrumKey[6] = {kRhythmBassDrum, kRhythmHiHat, kRhythmTom,
                                          kRhythmBassDrum, kRhythmSnare, kRhythmCymbal};
  return key || (rhythm_keys_ & kDrumKey[slot - ModulatorSlot(kBassDrumChannel)]);
}

template <bool kRhythm>
void Opl2::RenderBlock(int16_t* samples, int count) {
  BeginSample();
  Block block;
  block.count = count;
  BlockOutputs out;
  StepBlockCounters<kRhythm>(block, out.noise);
  // The envelopes first, operator by operator: they depend on nothing an operator outputs.
  // Pending lags are of channels 0-2, whose modulators are slots 0-2; they are rendered
  // as if active, since SilentHistory() knows one increment only.
  const uint32_t lagged = lag_pending_;
  int muted_from[kSlots];
  uint32_t key_on = 0;
  LevelRows levels;
  for (int s = 0; s < kSlots; ++s) {
    const bool keyed = lagged >> s & 1
                           ? LaggedModulator(s, block, out, &muted_from[s])
                           : EnvelopeBlock(op_[s], KeyOf<kRhythm>(s), block, out.att8[s], &muted_from[s], levels);
    if (keyed) key_on |= 1u << s;
  }
  FillLevels(levels, block);
  const uint32_t active = ActiveChannels<kRhythm>(muted_from) | lagged;
  uint32_t start_phase[kSlots];
  StepPhases<kRhythm>(out, key_on, lagged, active, count, start_phase);
  LoadVoices(out.voice);
  std::fill_n(out.acc, count + 1, 0);
  out.acc[0] = late_mix_;
  RunOutputs<kRhythm>(out, muted_from, active, count);
  StoreVoices<kRhythm>(out, active, start_phase, count);
  ClampToSamples(out.acc, samples, count);
  late_mix_ = out.acc[count];
}

// Written channels whose lagging modulators see no change need no sample of their own:
// those of channels 3-5 lag only in the feedback, those of 0-2 in every field.
void Opl2::DropUnchangedLags() {
  for (uint32_t p = lag_pending_; p; p &= p - 1) {
    const int c = std::countr_zero(p);
    const ChannelRegs& now = chan_[c];
    const ChannelRegs& seen = lagged_[c];
    const bool same =
        now.feedback == seen.feedback && (c >= 3 || (now.fnum == seen.fnum && now.block == seen.block &&
                                                     now.key == seen.key && now.additive == seen.additive));
    if (same) {
      lagged_[c] = now;
      lag_pending_ &= ~(1u << c);
    }
  }
}

// The block path runs a lagging modulator's first sample by itself, but not its feedback and
// connection: those must be as it sees them already.
bool Opl2::BlockTakesLags() const {
  for (uint32_t p = lag_pending_; p; p &= p - 1) {
    const int c = std::countr_zero(p);
    const ChannelRegs& now = chan_[c];
    const ChannelRegs& seen = lagged_[c];
    if (c >= 3 || now.feedback != seen.feedback || now.additive || seen.additive) return false;
  }
  return true;
}

void Opl2::Generate(int16_t* samples, size_t count) {
  if (lag_pending_) DropUnchangedLags();
  while (count > 0) {
    // In blocks while the channels meet only in the sum: no register writes still to reach
    // the lagging modulators but those a block takes (in a block of two samples at least,
    // the first being the lagging one), no CSM pulse; up to the next vibrato step. A few
    // samples cost less one at a time than a block's set-up.
    const int n = static_cast<int>(std::min<size_t>({count, kMaxBlock, 1024 - (vib_counter_ & 1023)}));
    if (count < kShortRun || (lag_pending_ && (n < 2 || !BlockTakesLags())) ||
        (csm_ && (timer1_pulse_ || timer_[0].run || timer_[0].counting || timer1_started_))) {
      *samples++ = Sample();
      --count;
      continue;
    }
    if (rhythm_) {
      RenderBlock<true>(samples, n);
    } else {
      RenderBlock<false>(samples, n);
    }
    samples += n;
    count -= static_cast<size_t>(n);
  }
}

int16_t ToDacFormat(int16_t v) {
  // Leading-bit count on the ones'-complement magnitude, as the chip's float encoder does.
  const int magnitude = v ^ (v >> 15);
  int exponent = 1;
  for (int e = 7; e >= 1; --e) {
    if (magnitude >= (1 << (8 + e))) {
      exponent = e + 1;
      break;
    }
  }
  return static_cast<int16_t>(v & ~((1 << (exponent - 1)) - 1));
}

}  // namespace platform::opl2
