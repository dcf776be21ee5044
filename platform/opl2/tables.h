// Lookup tables of the chip, computed once from the formulas of its ROMs.
#pragma once

#include <bit>
#include <cstdint>

namespace platform::opl2 {

inline constexpr uint16_t kMaxAttenuation = 4095;
inline constexpr uint16_t kNegativeHalf = 0x2000;

struct Tables {
  // Log-sin ROM: attenuation of the first sine quarter in 1/256-octave units.
  uint16_t log_sin[256];
  // Exp ROM: fractional part of 2^(x/256), 10 bits.
  uint16_t exp[256];
  // Operator magnitude before the shift by attenuation bits 8-11, per attenuation bits 0-7.
  uint16_t magnitude[256];
  // Per waveform and 10-bit phase: log attenuation in bits 0-11, kNegativeHalf for the
  // negative half. Muted parts of a waveform hold an attenuation that gives magnitude 0.
  uint16_t wave[4][1024];
  // Operator output for a wave entry plus 8 x an attenuation of 0..511: the total log
  // attenuation (bits 0-12, saturating at 4095) and kNegativeHalf give the ones'-complement
  // value, so that a silent negative half gives -1. No clamp is needed before the lookup.
  int16_t output[2 * kNegativeHalf];
  // Envelope step class (0 = no step, 1/2/3) per effective rate 0..63, for each of the 60
  // counter situations selected by EnvelopeClassRow().
  uint8_t env_class[60][64];
};

const Tables& GetTables();

// Row of Tables::env_class for a sample: depends on whether the envelope counter advances
// after it (odd samples), the counter's trailing zeros over 13 bits and its low two bits.
inline int EnvelopeClassRow(uint32_t eg_counter, bool odd) {
  const uint32_t counter = eg_counter & 0x1FFF;
  if (!odd) return static_cast<int>(counter & 3);
  const int trailing_zeros = counter ? std::countr_zero(counter) : 13;
  return (trailing_zeros + 1) * 4 + static_cast<int>(counter & 3);
}

// Key scale level ROM indexed by F-number bits 9-6, in 0.75 dB units.
inline constexpr uint8_t kKslRom[16] = {0, 32, 40, 45, 48, 51, 53, 55, 56, 58, 59, 60, 61, 62, 63, 64};

// Multiplier field to doubled multiplier (0 means x0.5).
inline constexpr uint8_t kMultX2[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};

}  // namespace platform::opl2
