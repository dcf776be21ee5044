// Lookup tables of the chip, computed once from the formulas of its ROMs.
#pragma once

#include <cstdint>

namespace opl2 {

struct Tables {
  // Log-sin ROM: attenuation of the first sine quarter in 1/256-octave units.
  uint16_t log_sin[256];
  // Exp ROM: fractional part of 2^(x/256), 10 bits.
  uint16_t exp[256];
  // Per waveform and 10-bit phase: log attenuation in bits 0-12 and the sign in bit 15.
  // Muted parts of a waveform hold an attenuation that drives the magnitude to 0.
  uint16_t wave[4][1024];
  // Magnitude for a total log attenuation 0..4095.
  uint16_t magnitude[4096];
  // Envelope step class (0 = no step, 1/2/3) per effective rate 0..63, for each of the 60
  // counter situations selected by EnvelopeClassRow().
  uint8_t env_class[60][64];
};

const Tables& GetTables();

// Row of Tables::env_class for sample n: depends on whether the envelope counter advanced
// (odd n), its trailing zeros and its low two bits.
int EnvelopeClassRow(uint32_t n);

// Key scale level ROM indexed by F-number bits 9-6, in 0.75 dB units.
inline constexpr uint8_t kKslRom[16] = {0, 32, 40, 45, 48, 51, 53, 55, 56, 58, 59, 60, 61, 62, 63, 64};

// Multiplier field to doubled multiplier (0 means x0.5).
inline constexpr uint8_t kMultX2[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};

}  // namespace opl2
