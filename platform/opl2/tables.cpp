// Tables built at first use from the ROM formulas, so no magic numbers need checking.
#include "platform/opl2/tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::opl2 {
namespace {

// Fraction of the hi >= 12 steps that take the larger class, by lo and counter bits 1-0.
constexpr bool kHighRatePattern[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}};

// Classes for hi 12 to 15 come from the pattern alone, apart from hi 12, which also steps whenever
// the counter advances. Slower rates step only on an advance, and only for certain trailing-zero
// counts.
uint8_t StepClass(int rate, bool advanced, int trailing_zeros, int counter_low) {
  if (rate < 4) return 0;  // only a 4-bit rate of 0 gets here: frozen
  const int hi = rate >> 2;
  const int lo = rate & 3;
  const bool big = kHighRatePattern[lo][counter_low];
  switch (hi) {
    case 15:
      return 3;
    case 14:
      return big ? 3 : 2;
    case 13:
      return big ? 2 : 1;
    case 12:
      return (advanced || big) ? 1 : 0;
    default:
      break;
  }
  if (!advanced || trailing_zeros > 12) return 0;
  // With hi 11, sum 12 is every odd counter (1/2), sum 13 adds 1/4 if lo has bit 1, and sum 14
  // adds 1/8 if lo has bit 0, so rate 47 steps on 7 of 8 counter values.
  const int sum = hi + trailing_zeros + 1;
  return (sum == 12 || (sum == 13 && (lo & 2)) || (sum == 14 && (lo & 1))) ? 1 : 0;
}

Tables Build() {
  Tables t{};
  for (int x = 0; x < 256; ++x) {
    // The half-step offset keeps the sine above 0, so the logarithm stays finite: entry 0 is 2137.
    const double s = std::sin((x + 0.5) * std::numbers::pi / 512.0);
    t.log_sin[x] = static_cast<uint16_t>(std::lround(-std::log2(s) * 256.0));
    t.exp[x] = static_cast<uint16_t>(std::lround((std::exp2(x / 256.0) - 1.0) * 1024.0));
  }
  for (int x = 0; x < 256; ++x) t.magnitude[x] = static_cast<uint16_t>((t.exp[255 - x] + 1024) * 2);
  // The largest index is 4095 + 8 * 511 = 8183, below 2000h, so the sum never carries into the
  // sign bit. At the clamp, 2048 >> 15 gives 0.
  for (int x = 0; x < kNegativeHalf; ++x) {
    const int a = std::min<int>(x, kMaxAttenuation);
    const int magnitude = t.magnitude[a & 255] >> (a >> 8);
    t.output[x] = static_cast<int16_t>(magnitude);
    t.output[x | kNegativeHalf] = static_cast<int16_t>(~magnitude);
  }
  for (int p = 0; p < 1024; ++p) {
    const bool negative = p & 512;
    const bool falling = p & 256;
    const uint16_t sine = t.log_sin[falling ? 255 - (p & 255) : (p & 255)];
    t.wave[0][p] = sine | (negative ? kNegativeHalf : 0);
    t.wave[1][p] = negative ? kMaxAttenuation : sine;
    t.wave[2][p] = sine;
    t.wave[3][p] = falling ? kMaxAttenuation : t.log_sin[p & 255];
  }
  for (int row = 0; row < 60; ++row) {
    const bool advanced = row >= 4;
    // Undoes EnvelopeClassRow(): counter 2 on an odd sample is row 10, giving one trailing zero
    // and low bits 2.
    const int trailing_zeros = advanced ? row / 4 - 1 : 0;
    for (int rate = 0; rate < 64; ++rate) {
      t.env_class[row][rate] = StepClass(rate, advanced, trailing_zeros, row & 3);
    }
  }
  return t;
}

}  // namespace

const Tables& GetTables() {
  static const Tables tables = Build();
  return tables;
}

}  // namespace platform::opl2
