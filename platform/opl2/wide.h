// Parts of the block path in AVX-512 registers, 32 samples at a time, on CPUs that have it.
// Carriers have no feedback, so their samples are independent; both lookups (log-sin, then
// exp) are done with in-register permutes over the 256-entry tables instead of loads.
#pragma once

#include <cstdint>

#include "platform/opl2/tables.h"

namespace platform::opl2 {

#if defined(__x86_64__) && defined(__GNUC__)
inline constexpr bool kWideBuilt = true;
#else
inline constexpr bool kWideBuilt = false;
#endif

// One carrier over a block: per sample its phase position, its modulator's output (as a
// chain value) and 8 x its attenuation; how its waveform reads the position; what reaches
// the mix.
struct WideCarrier {
  const uint16_t* phase;
  const uint32_t* mod;
  const uint16_t* att8;
  int16_t fm;             // -1: the modulator's output moves the phase
  uint16_t muted_bits;    // position bits that mute the waveform (half-sine 200h, quarters 100h)
  uint16_t negative_bit;  // position bit of the negative half (sine 200h, else 0)
  int16_t mod_heard;      // -1 while the modulator is heard (additive)
  int16_t car_heard;      // -1 while the carrier is heard
  bool late;              // the carrier reaches the mix one sample late
};

// The muted and negative bits of a waveform 0..3.
constexpr uint16_t WaveMutedBits(int waveform) { return waveform == 1 ? 0x200 : waveform == 3 ? 0x100 : 0; }
constexpr uint16_t WaveNegativeBit(int waveform) { return waveform == 0 ? 0x200 : 0; }

// True when this CPU runs the functions below and KORVALE_OPL2_SCALAR=1 is not set (checked once).
bool WideSupported();

// Attenuation rows that stay at one envelope level through a block: row k holds, per sample,
// 8 x min(511, base[k] + the sample's tremolo & am[k]).
struct LevelRows {
  int n = 0;  // at most one per slot
  uint16_t* row[18];
  uint16_t base[18];  // envelope level plus the operator's own attenuation
  uint8_t am[18];     // FFh where the operator has tremolo
};

// The rows of `levels` over `count` samples, with the block's tremolo per sample.
void WideFillLevels(const LevelRows& levels, const uint8_t* tremolo, int count);

// `count` positions (the top 10 bits) of a phase kept in the top 19 bits.
void WidePhaseRun(uint32_t phase, uint32_t increment, uint16_t* positions, int count);

// Where any of `n` rows of attenuations changes over samples from..to-1: bit j of `changes`
// (32 a word) is set when sample from + 1 + j differs from the one before in some row.
void WideAttenuationChanges(const uint16_t* const* att8, int n, int from, int to, uint32_t* changes);

// A modulator's chain values (see chain.h) for its 1024 positions at one attenuation.
// `muted_half_kept`: `values` holds a half sine's already, whose second half is muted.
void WideChainTable(int waveform, uint16_t att8, uint32_t scale, bool muted_half_kept, const Tables& tables,
                    uint32_t* values);

// Adds `n` carriers over samples from..to-1 to `acc` (the late ones to acc[i + 1]), each
// carrier's output shifted left by `shift`.
void RunWideCarriers(const WideCarrier* carriers, int n, int shift, const Tables& tables, int32_t* acc, int from,
                     int to);

}  // namespace platform::opl2
