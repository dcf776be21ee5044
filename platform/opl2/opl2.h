// Software YM3812 (OPL2): 9 two-operator FM channels, rhythm mode, timers and status.
// The core knows nothing of time: the caller decides how many samples pass between writes.
//
// Register map (address port value -> meaning):
//   01        b5 WSE (waveform select enable); the other bits are LSI test bits, ignored
//   02        timer 1 preset (ticks of 4 samples, 80 us)
//   03        timer 2 preset (ticks of 16 samples, 320 us)
//   04        b7 IRQ reset (rest of the write ignored) | b6 mask T1 | b5 mask T2 | b1 ST2 | b0 ST1
//   08        b7 CSM | b6 NTS (key scale note select)
//   20-35     per operator: b7 AM | b6 VIB | b5 EGT | b4 KSR | b3-0 MULT
//   40-55     per operator: b7-6 KSL | b5-0 TL
//   60-75     per operator: b7-4 AR | b3-0 DR
//   80-95     per operator: b7-4 SL | b3-0 RR
//   A0-A8     per channel: F-number bits 7-0
//   B0-B8     per channel: b5 KEY-ON | b4-2 BLOCK | b1-0 F-number bits 9-8
//   BD        b7 tremolo depth | b6 vibrato depth | b5 rhythm | b4 BD b3 SD b2 TOM b1 TC b0 HH
//   C0-C8     per channel: b3-1 feedback | b0 connection (1 = additive)
//   E0-F5     per operator: b1-0 waveform, written only while WSE is set
// Operator offsets 00-05, 08-0D, 10-15 are slots 0-17; 06, 07, 0E, 0F, 16-1F address nothing.
// Channel c has its modulator at slot (c / 3) * 6 + c % 3 and its carrier three slots later.
// In rhythm mode channel 6 is the bass drum (both slots), slot 13 (channel 7's modulator) the
// hi-hat, slot 16 (its carrier) the snare, slot 14 (channel 8's modulator) the tom-tom and
// slot 17 (its carrier) the top cymbal.
//
// Status port: b7 IRQ (either flag set) | b6 timer-1 flag | b5 timer-2 flag | b2-1 read high.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::opl2 {

// Register addresses, and the bases of the per-operator and per-channel groups.
inline constexpr uint8_t kRegTest = 0x01;
inline constexpr uint8_t kRegTimer1 = 0x02;
inline constexpr uint8_t kRegTimer2 = 0x03;
inline constexpr uint8_t kRegTimerControl = 0x04;
inline constexpr uint8_t kRegCsmNts = 0x08;
inline constexpr uint8_t kRegOpFlagsMult = 0x20;
inline constexpr uint8_t kRegOpKslTl = 0x40;
inline constexpr uint8_t kRegOpAttackDecay = 0x60;
inline constexpr uint8_t kRegOpSustainRelease = 0x80;
inline constexpr uint8_t kRegFnumLow = 0xA0;
inline constexpr uint8_t kRegKeyBlockFnumHigh = 0xB0;
inline constexpr uint8_t kRegRhythm = 0xBD;
inline constexpr uint8_t kRegFeedbackConnection = 0xC0;
inline constexpr uint8_t kRegOpWaveform = 0xE0;

// Register bits.
inline constexpr uint8_t kTestWse = 0x20;
inline constexpr uint8_t kTimerIrqReset = 0x80;
inline constexpr uint8_t kTimerMask1 = 0x40;
inline constexpr uint8_t kTimerMask2 = 0x20;
inline constexpr uint8_t kTimerStart2 = 0x02;
inline constexpr uint8_t kTimerStart1 = 0x01;
inline constexpr uint8_t kCsm = 0x80;
inline constexpr uint8_t kNts = 0x40;
inline constexpr uint8_t kOpAm = 0x80;
inline constexpr uint8_t kOpVib = 0x40;
inline constexpr uint8_t kOpEgt = 0x20;
inline constexpr uint8_t kOpKsr = 0x10;
inline constexpr uint8_t kKeyOn = 0x20;
inline constexpr uint8_t kConnectionAdditive = 0x01;
inline constexpr uint8_t kTremoloDepth = 0x80;
inline constexpr uint8_t kVibratoDepth = 0x40;
inline constexpr uint8_t kRhythmMode = 0x20;
inline constexpr uint8_t kRhythmBassDrum = 0x10;
inline constexpr uint8_t kRhythmSnare = 0x08;
inline constexpr uint8_t kRhythmTom = 0x04;
inline constexpr uint8_t kRhythmCymbal = 0x02;
inline constexpr uint8_t kRhythmHiHat = 0x01;

// Status port bits.
inline constexpr uint8_t kStatusIrq = 0x80;
inline constexpr uint8_t kStatusTimer1 = 0x40;
inline constexpr uint8_t kStatusTimer2 = 0x20;
inline constexpr uint8_t kStatusHighBits = 0x06;

inline constexpr int kChannels = 9;
inline constexpr int kSlots = 18;

// The slot an operator offset (register & 1Fh) addresses, or -1.
constexpr int SlotOfOffset(int offset) {
  return (offset & 7) >= 6 || offset >= 0x16 ? -1 : offset / 8 * 6 + (offset & 7);
}
constexpr int ModulatorSlot(int channel) { return channel / 3 * 6 + channel % 3; }
constexpr int CarrierSlot(int channel) { return ModulatorSlot(channel) + 3; }
constexpr int ChannelOfSlot(int slot) { return slot / 6 * 3 + slot % 3; }
constexpr bool IsModulator(int slot) { return slot % 6 < 3; }

// The rhythm instruments' channels and slots.
inline constexpr int kBassDrumChannel = 6;
inline constexpr int kHiHatSlot = ModulatorSlot(7);
inline constexpr int kSnareSlot = CarrierSlot(7);
inline constexpr int kTomSlot = ModulatorSlot(8);
inline constexpr int kCymbalSlot = CarrierSlot(8);

struct Tables;
struct LevelRows;

constexpr int kSampleRateHz = 49716;  // 3579545 Hz / 72 clocks per sample

class Opl2 {
 public:
  // Powered on and reset, as after a pulse on the IC reset line.
  Opl2();

  // The reset line: every register 0, envelopes released at 511, counters and timers cleared.
  void Reset();

  // One register write (address port then data port). Takes effect before the next
  // generated sample. Registers that address nothing are ignored.
  void Write(uint8_t reg, uint8_t value);

  // The status port, as in the map above.
  uint8_t ReadStatus() const;

  // Produces `count` samples of the chip's digital mix at kSampleRateHz, clamped to 16 bits.
  // Timers advance with the samples.
  void Generate(int16_t* samples, size_t count);

 private:
  enum class EgState : uint8_t { kAttack, kDecay, kSustain, kRelease };

  struct ChannelRegs {
    uint16_t fnum = 0;  // 10 bits
    uint8_t block = 0;
    uint8_t feedback = 0;
    bool key = false;
    bool additive = false;  // CON
  };

  struct Timer {
    uint8_t preset = 0;
    uint16_t count = 0;
    bool run = false;       // the start bit as written
    bool counting = false;  // the start bit before this sample's writes: the tick goes by it
    bool reload = false;    // overflowed: the preset is loaded at the end of the next sample
    bool mask = false;
  };

  struct Operator {
    // Register fields.
    bool am = false;
    bool vib = false;
    bool sustain_hold = false;  // EGT
    bool ksr = false;
    uint8_t mult_x2 = 1;  // doubled multiplier
    uint8_t ksl = 0;
    uint8_t tl = 0;
    uint8_t ar = 0, dr = 0, sl = 0, rr = 0;
    uint8_t waveform = 0;

    // Derived from the fields and the channel's frequency, refreshed when either changes.
    uint32_t increment = 0;  // phase step per sample, 19-bit accumulator units
    uint16_t base_att = 0;   // 4*TL + key scale level, envelope units
    // Effective rate 0..63 per EgState (0 = frozen); an attack at high part 15 is instant
    // at key-on and otherwise frozen, so it is stored as 0 with `instant_attack` set.
    uint8_t rate[4] = {0, 0, 0, 0};
    bool instant_attack = false;
    int32_t am_mask = 0;  // -1 when AM is on
    const uint16_t* wave = nullptr;
    uint8_t sustain_level = 0;  // compared with level >> 4

    // Running state.
    uint32_t phase = 0;  // 19 bits
    int16_t level = 511;
    EgState state = EgState::kRelease;
    int32_t out1 = 0, out2 = 0;  // last two outputs, for feedback
  };

  void WriteOperator(int slot, uint8_t reg_base, uint8_t value);
  void WriteChannel(int channel, uint8_t reg_base, uint8_t value);
  void WriteTimerControl(uint8_t value);
  // Recomputes an operator's derived values from its fields and its channel's frequency.
  void Refresh(int slot);
  // A timer at the end of a sample, with `tick` on its prescaler's ticks; true on overflow.
  static bool StepTimer(Timer& t, bool tick);
  void StepTimers();
  // The envelope counter and the tremolo position, one sample on.
  void StepEnvelopeAndTremolo();
  // Before a sample: the increments follow the vibrato, written operators are refreshed.
  void BeginSample();
  // After a sample: noise, lagged channel registers, counters, timers.
  void EndSample();
  // One sample: the 18 slots from the state before this sample's update, then the mix.
  int16_t Sample();
  // `count` samples (at most kMaxBlock) at once: the envelopes operator by operator, then
  // the outputs; in rhythm mode with the drums. Only without CSM pulses, with no pending lags
  // but those BlockTakesLags() allows, and within one vibrato step.
  template <bool kRhythm>
  void RenderBlock(int16_t* samples, int count);
  // The key a slot's envelope follows: its channel's, or in rhythm mode also its drum's bit.
  template <bool kRhythm>
  bool KeyOf(int slot) const;
  // What the envelopes of a block need per sample: the step classes and the tremolo, with
  // the ends of the runs of equal tremolo.
  static constexpr int kMaxBlock = 256;
  static constexpr int kFillSpill = 32;  // 16 would do for the fills; 32 keeps att8 rows whole lines
  struct Block {
    int count = 0;
    int first_odd = 0;                    // 1 when the counter advances after the first sample
    uint32_t counter = 0;                 // the envelope counter in the first sample
    bool counter_steady = false;          // it goes up by one per advance through the block (no wrap)
    uint32_t step_zeros = 0;              // TrailingZeroCounts() of the block, all while not steady
    const uint8_t (*rows)[64] = nullptr;  // Tables::env_class
    const uint8_t* env_class[kMaxBlock];  // only when the counter is not steady
    uint8_t tremolo[kMaxBlock];
    int runs = 0;
    int run_end[kMaxBlock];
  };
  // Sample i's step classes: from the counter while it is steady, else from env_class.
  static const uint8_t* EnvClass(const Block& block, int i);
  // What the outputs of a block need: per slot and sample the phase position (10 bits) and
  // 8 x the attenuation; per channel its pair's fields and feedback history; per sample the
  // noise bits the hi-hat (bit 0) and snare (bit 1) see; the mix, one sample longer for the
  // late slots. The modulators' outputs are in mod_out_.
  struct Voice {
    const uint16_t* wave[2];
    int32_t out1, out2;
    int32_t fb_scale;  // 2^feedback, 0 without: the feedback is the last two outputs x fb_scale >> 9
    int32_t additive;
    int32_t fm;        // ~additive: the modulator's output goes into the carrier's phase
    int32_t heard[2];  // -1 while the operator is heard in the mix
  };
  // Its rows start on 64-byte lines, as the AVX-512 loads and stores like them.
  struct alignas(64) BlockOutputs {
    uint16_t phase[kSlots][kMaxBlock];
    uint16_t att8[kSlots][kMaxBlock + kFillSpill];
    Voice voice[kChannels];
    uint8_t noise[kMaxBlock];
    alignas(64) int32_t acc[kMaxBlock + 1];
  };
  // Channels C0 .. C0 + N - 1 over samples from..to-1 into the mix; the bass drum's carrier
  // counts double and its modulator is never heard.
  template <int C0, int N>
  void RunModulators(BlockOutputs& out, uint32_t active, uint32_t quiet, int from, int to);
  // The feedback chains of the modulators in `chained` (all of C0 .. C0 + N - 1 with `all`)
  // side by side, each from its last two outputs in mod_out_, stored as chain values without
  // the scale (the scalar path).
  template <int C0, int N, typename All>
  void Chains(All all, BlockOutputs& out, uint32_t chained, int from, int to);
  // As Chains() with the full chain values (the AVX-512 path), in the runs of samples in
  // which no modulator's attenuation changes.
  template <int C0, int N, typename All>
  void ChainsInSteadyRuns(All all, BlockOutputs& out, uint32_t chained, int from, int to);
  // One such run, through the chain tables that fit it, and with `build` all of them fit.
  template <int C0, int N, typename All>
  void SteadyChains(All all, BlockOutputs& out, uint32_t chained, int from, int to, bool build);
  // A modulator muted over samples from..to-1 (`quiet` in RunModulators), from its phase
  // positions, into its chain values at `scale`.
  void QuietModulator(const Voice& x, uint32_t scale, const uint16_t* phase, uint32_t* mod_out, int from, int to) const;
  template <int C0, int N, bool kBassDrum>
  void RunCarriers(BlockOutputs& out, uint32_t active, uint32_t quiet, int from, int to) const;
  // The feedback history of a modulator muted for a whole block of `count` samples from
  // `phase` (in the top 19 bits), without rendering the block.
  void SilentHistory(Voice& x, uint32_t phase, uint32_t increment, const uint16_t* att8, int count) const;
  // The parts of RenderBlock, in order.
  void BlockEnvelopeCounter(Block& block);
  void BlockTremolo(Block& block);
  template <bool kRhythm>
  void StepBlockCounters(Block& block, uint8_t* noise_bits);
  template <bool kRhythm>
  static uint32_t ActiveChannels(const int* muted_from);
  template <bool kRhythm>
  void StepPhases(BlockOutputs& out, uint32_t key_on, uint32_t lagged, uint32_t active, int count,
                  uint32_t* start_phase);
  void LoadVoices(Voice* voices) const;
  template <bool kRhythm>
  void RunOutputs(BlockOutputs& out, const int* muted_from, uint32_t active, int count);
  template <bool kRhythm>
  void StoreVoices(BlockOutputs& out, uint32_t active, const uint32_t* start_phase, int count);
  // The hi-hat, tom-tom, snare and top cymbal over samples from..to-1, `heard` in that order.
  void RunDrums(BlockOutputs& out, const bool heard[4], int from, int to);
  // The envelope of one operator over a block: writes 8 x its attenuation per sample (or, if
  // it takes no step, leaves its row to `levels`) and the first sample from which it is
  // muted to the end (count if none), steps it, and tells whether it keyed on in the first
  // sample.
  static bool EnvelopeBlock(Operator& op, bool key, const Block& block, uint16_t* att8, int* muted_from,
                            LevelRows& levels);
  // The rows EnvelopeBlock() left to `levels`.
  static void FillLevels(const LevelRows& levels, const Block& block);
  // EnvelopeBlock() for an operator that keys on or may step or change state in the block,
  // from sample `first` on (the one it tells a key-on in).
  static bool EnvelopeSteps(Operator& op, bool key, const Block& block, uint16_t* att8, int* muted_from, int first);
  // EnvelopeBlock() and the first phase position for the modulator of a channel (0-2) with
  // a pending lag; tells whether it keyed on in the second sample.
  bool LaggedModulator(int channel, const Block& block, BlockOutputs& out, int* muted_from);
  // Whether RenderBlock() can take the pending lags.
  bool BlockTakesLags() const;
  // Whether an effective rate may step somewhere in the block.
  static bool MayStep(const Block& block, int rate);
  // True when a step of class 0 would change nothing: no state change or level snap is due.
  static bool EnvelopeIdle(EgState state, int level, bool key, int sustain_level);
  // 8 x the attenuation over samples from..to-1 at an envelope level plus the operator's own
  // part (`base`), with the tremolo when `am` is -1.
  static void FillAttenuation(uint16_t* att8, const Block& block, int from, int to, int base, int32_t am);
  // One operator slot: its output in this sample from the state before the update, with
  // `phase` as the 10-bit waveform position, then the phase and envelope update. `heard`
  // receives what the slot adds to the mix: the output, or 0 while the envelope is off.
  int32_t RunOperator(Operator& op, uint32_t phase, bool key, int tremolo, const uint8_t* env_class, int32_t* heard);
  static void StepEnvelope(Operator& op, bool key, const uint8_t* env_class);
  // The phase and envelope update after an operator's sample, `key_on` as RunOperator() found it.
  static void EndOperatorSample(Operator& op, bool key, bool key_on, const uint8_t* env_class);
  // A channel's two slots: the modulator with its feedback, its output into the carrier's
  // phase or, additive, beside it. Returns what the carrier adds to the mix; `mod_heard`
  // receives what the modulator adds (0 unless additive).
  int32_t RunPair(Operator& mod, Operator& car, int feedback, bool additive, bool mod_key, bool car_key, int tremolo,
                  const uint8_t* env_class, int32_t* mod_heard);
  // Both slots of melodic channel c; adds the modulator (additive) to `mix` and the carrier
  // to `mix` or, for channels 6-8, to `late`.
  void RunChannel(int c, bool csm, int tremolo, const uint8_t* env_class, int32_t* mix, int32_t* late);
  void RunRhythm(bool csm, int tremolo, const uint8_t* env_class, int32_t* mix, int32_t* late);
  // Clears the pending lags of channels whose lagging fields were written unchanged.
  void DropUnchangedLags();
  // Steps the noise register by the samples it was left behind.
  void CatchUpNoise();

  const Tables* tables_;
  // Per channel, its modulator's chain values (chain.h) by position at one attenuation,
  // waveform and feedback (`chain_key_`; ~0 before the first), kept while these hold.
  alignas(64) uint32_t chain_table_[kChannels][1024];
  uint32_t chain_key_[kChannels] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
  // A block's modulator outputs as chain values, from row entry kChainHistory on (a line's
  // start), the two before it the history. Beside the tables rather than on the stack, where
  // the chains' stores would land a multiple of 4 KiB from their loads by chance, at a cost.
  static constexpr int kChainHistory = 16;
  alignas(64) uint32_t mod_out_[kChannels][kChainHistory + kMaxBlock];

  Operator op_[kSlots];
  ChannelRegs chan_[kChannels];
  // What the modulators of channels 0-5 still see: the channel registers as they were before
  // this sample's writes (channels 0-2 use all of it, channels 3-5 only the feedback).
  ChannelRegs lagged_[6];
  uint32_t lag_pending_ = 0;  // channels written since the last sample (bit per channel)
  uint32_t dirty_ = 0;        // operators whose derived values must be refreshed (bit per slot)

  bool wse_ = false;
  bool nts_ = false;
  bool csm_ = false;
  bool dam_ = false, dvb_ = false, rhythm_ = false;
  uint8_t rhythm_keys_ = 0;  // the kRhythm* key bits

  uint32_t vib_counter_ = 0;  // samples since reset, mod 2^13
  // The envelope counter: 18 bits, advanced after every odd sample. Its carry out is kept and
  // added to the next advance, so after wrapping to 0 it goes on at 2.
  uint32_t eg_counter_ = 0;
  uint32_t eg_carry_ = 0;
  bool eg_odd_ = false;
  uint32_t tremolo_pos_ = 0;   // 0..13439
  uint8_t tremolo_value_ = 0;  // 0..105..0 triangle at tremolo_pos_
  uint32_t noise_ = 0;         // 23-bit noise register
  uint64_t noise_behind_ = 0;  // samples it has yet to step (outside rhythm mode)
  uint8_t vib_pos_ = 0;        // vibrato position the increments were computed for
  uint8_t tc_bits_ = 0;        // top-cymbal phase bits 3, 5 as bits 0-1
  int32_t late_mix_ = 0;       // slots 15-17 of the previous sample
  // Timer 1 overflowed or started in the last sample: with CSM on (as it is now) every
  // channel is keyed in this one.
  bool timer1_pulse_ = false;
  bool timer1_started_ = false;  // by a write before this sample

  Timer timer_[2];
  uint8_t flags_ = 0;      // kStatusTimer1 and kStatusTimer2
  uint8_t prescaler_ = 0;  // 0..15, free running
};

// What the YM3014B DAC outputs for a mix value: the serial float keeps 10 significant bits,
// so the low (exponent - 1) bits are cleared.
int16_t ToDacFormat(int16_t v);

}  // namespace platform::opl2
