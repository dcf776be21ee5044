// A modulator's output as its feedback chain keeps it in the block path, so that a sample's
// position takes two adds and a shift: with the phase in the top 10 bits of a word,
//   (phase << 22) + value(o1) + value(o2) >> 22
// is the phase plus the feedback (o1 + o2) >> (9 - feedback), wrapped to 10 bits.
#pragma once

#include <cstdint>

namespace platform::opl2 {

// 2^(13 + feedback), 0 without feedback.
constexpr uint32_t ChainScale(int feedback) { return feedback ? uint32_t{1} << (13 + feedback) : 0; }

// o x ChainScale, wrapping, plus o's low 13 bits. The two low parts sum below bit 14 and
// never carry into the shifted parts, which start at bit 14 or above; the wrap only drops
// what lies above the position.
constexpr uint32_t ChainValue(int32_t o, uint32_t scale) {
  return static_cast<uint32_t>(o) * scale + (static_cast<uint32_t>(o) & 0x1FFF);
}

// The output back from its chain value: the low 13 bits, sign-extended.
constexpr int32_t ChainOutput(uint32_t value) { return static_cast<int32_t>(value << 19) >> 19; }

static_assert(ChainOutput(ChainValue(-4085, ChainScale(7))) == -4085);
static_assert(ChainOutput(ChainValue(4084, ChainScale(1))) == 4084);
static_assert(((100u << 22) + ChainValue(-3, ChainScale(3)) + ChainValue(-1, ChainScale(3))) >> 22 == 99);
static_assert(((0u << 22) + ChainValue(-4085, ChainScale(7)) + ChainValue(-4085, ChainScale(7))) >> 22 ==
              ((-8170 >> 2) & 0x3FF));
static_assert(((5u << 22) + ChainValue(-7, 0) + ChainValue(-9, 0)) >> 22 == 5);

}  // namespace platform::opl2
