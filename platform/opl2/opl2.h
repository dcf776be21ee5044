// Software YM3812 (OPL2): 9 two-operator FM channels, rhythm mode, timers and status.
// The core knows nothing of time: the caller decides how many samples pass between writes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::opl2 {

struct Tables;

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

  // The status port: bit 7 IRQ, bit 6 timer-1 flag, bit 5 timer-2 flag, bits 2-1 read high.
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
  void StepTimers();
  // Before a sample: the increments follow the vibrato, written operators are refreshed.
  void BeginSample();
  // After a sample: noise, lagged channel registers, counters, timers.
  void EndSample();
  // One sample: the 18 slots from the state before this sample's update, then the mix.
  int16_t Sample();
  // `count` samples (at most kMaxBlock) at once: the envelopes operator by operator, then
  // the outputs. Only for melodic mode without pending lagged registers or CSM pulses, and
  // within one vibrato step.
  void RenderBlock(int16_t* samples, int count);
  // What the envelopes of a block need per sample: the step classes and the tremolo, with
  // the ends of the runs of equal tremolo.
  static constexpr int kMaxBlock = 256;
  struct Block {
    int count = 0;
    int first_odd = 0;  // 1 when the counter advances after the first sample
    const uint8_t* env_class[kMaxBlock];
    uint8_t tremolo[kMaxBlock];
    int runs = 0;
    int run_end[kMaxBlock];
  };
  // The envelope of one operator over a block: writes 8 x its attenuation per sample and the
  // first sample from which it is muted to the end (count if none), steps it, and tells
  // whether it keyed on in the first sample.
  static bool EnvelopeBlock(Operator& op, bool key, const Block& block, int16_t* att8, int* muted_from);
  // One operator slot: its output in this sample from the state before the update, with
  // `phase` as the 10-bit waveform position, then the phase and envelope update. `heard`
  // receives what the slot adds to the mix: the output, or 0 while the envelope is off.
  int32_t RunOperator(Operator& op, uint32_t phase, bool key, int tremolo, const uint8_t* env_class, int32_t* heard);
  static void StepEnvelope(Operator& op, bool key, const uint8_t* env_class);
  // Both slots of melodic channel C; adds the modulator (additive) to `mix` and the carrier
  // to `mix` or, for channels 6-8, to `late`.
  template <int C>
  void RunChannel(bool csm, int tremolo, const uint8_t* env_class, int32_t* mix, int32_t* late);
  void RunRhythm(bool csm, int tremolo, const uint8_t* env_class, int32_t* mix, int32_t* late);

  const Tables* tables_;

  Operator op_[18];
  ChannelRegs chan_[9];
  // What the modulators of channels 0-5 still see: the channel registers as they were before
  // this sample's writes (channels 0-2 use all of it, channels 3-5 only the feedback).
  ChannelRegs lagged_[6];
  uint32_t lag_pending_ = 0;  // channels written since the last sample (bit per channel)
  uint32_t dirty_ = 0;        // operators whose derived values must be refreshed (bit per slot)

  bool wse_ = false;
  bool nts_ = false;
  bool csm_ = false;
  bool dam_ = false, dvb_ = false, rhythm_ = false;
  uint8_t rhythm_keys_ = 0;  // BD b4-b0

  uint32_t vib_counter_ = 0;  // samples since reset, mod 2^13
  // The envelope counter: 18 bits, advanced after every odd sample. Its carry out is kept and
  // added to the next advance, so after wrapping to 0 it goes on at 2.
  uint32_t eg_counter_ = 0;
  uint32_t eg_carry_ = 0;
  bool eg_odd_ = false;
  uint32_t tremolo_pos_ = 0;     // 0..13439
  uint8_t tremolo_value_ = 0;    // 0..105..0 triangle at tremolo_pos_
  uint32_t noise_ = 0;           // 23-bit noise register
  uint8_t vib_pos_ = 0;          // vibrato position the increments were computed for
  uint8_t tc_bits_ = 0;          // top-cymbal phase bits 3, 5 as bits 0-1
  int32_t late_mix_ = 0;         // slots 15-17 of the previous sample
  bool csm_pulse_ = false;       // key-on pulse for the next sample
  bool timer1_started_ = false;  // by a write before this sample: a CSM pulse follows

  uint8_t timer1_preset_ = 0, timer2_preset_ = 0;
  uint16_t timer1_count_ = 0, timer2_count_ = 0;
  bool timer1_run_ = false, timer2_run_ = false;
  bool timer1_mask_ = false, timer2_mask_ = false;
  uint8_t flags_ = 0;      // status bits 6 and 5
  uint8_t prescaler_ = 0;  // 0..15, free running
};

// What the YM3014B DAC outputs for a mix value: the serial float keeps 10 significant bits,
// so the low (exponent - 1) bits are cleared.
int16_t ToDacFormat(int16_t v);

}  // namespace platform::opl2
