// The AVX-512 parts; compiled for that instruction set only here, chosen at run time.
#include "platform/opl2/wide.h"

#if defined(__x86_64__) && defined(__GNUC__)
// GCC 12's widening and extracting intrinsics pass an undefined vector as their unused
// merge source, which it then reports as uninitialized. Clang has no such warning.
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstdlib>
#include <cstring>

namespace platform::opl2 {
namespace {

#define KORVALE_WIDE __attribute__((target("avx512f,avx512bw,avx512vl")))

// A 256-entry 16-bit table in eight registers of 32 entries.
struct Table256 {
  __m512i part[8];
};

KORVALE_WIDE inline Table256 LoadTable(const uint16_t* t) {
  Table256 r;
  for (int k = 0; k < 8; ++k) r.part[k] = _mm512_loadu_si512(t + 32 * k);
  return r;
}

// t[idx & 255] per lane: four two-register permutes on bits 0-5, then blends on bits 6, 7.
KORVALE_WIDE inline __m512i Lookup(__m512i idx, const Table256& t) {
  const __m512i r0 = _mm512_permutex2var_epi16(t.part[0], idx, t.part[1]);
  const __m512i r1 = _mm512_permutex2var_epi16(t.part[2], idx, t.part[3]);
  const __m512i r2 = _mm512_permutex2var_epi16(t.part[4], idx, t.part[5]);
  const __m512i r3 = _mm512_permutex2var_epi16(t.part[6], idx, t.part[7]);
  const __mmask32 b6 = _mm512_test_epi16_mask(idx, _mm512_set1_epi16(0x40));
  const __mmask32 b7 = _mm512_test_epi16_mask(idx, _mm512_set1_epi16(0x80));
  return _mm512_mask_blend_epi16(b7, _mm512_mask_blend_epi16(b6, r0, r1), _mm512_mask_blend_epi16(b6, r2, r3));
}

KORVALE_WIDE inline void AddTo(int32_t* p, __mmask16 k, __m512i v) {
  _mm512_mask_storeu_epi32(p, k, _mm512_add_epi32(_mm512_maskz_loadu_epi32(k, p), v));
}

KORVALE_WIDE void Run(const WideCarrier* carriers, int n, int shift, const Tables& tables, int32_t* acc, int from,
                      int to) {
  const Table256 log_sin = LoadTable(tables.log_sin);
  const Table256 magnitude = LoadTable(tables.magnitude);
  const __m512i position_mask = _mm512_set1_epi16(0x3FF);
  const __m512i max_att = _mm512_set1_epi16(kMaxAttenuation);
  const __m512i falling = _mm512_set1_epi16(0x100);
  const __m512i low8 = _mm512_set1_epi16(0xFF);
  const __m128i count = _mm_cvtsi32_si128(shift);
  for (int i = from; i < to; i += 32) {
    const int left = to - i;
    const __mmask32 k = left >= 32 ? ~__mmask32{0} : (__mmask32{1} << left) - 1;
    __m512i now[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
    __m512i late[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
    bool any_late = false;
    for (int c = 0; c < n; ++c) {
      const WideCarrier& x = carriers[c];
      const __m512i m = _mm512_maskz_loadu_epi16(k, x.mod + i);
      const __m512i phase = _mm512_maskz_loadu_epi16(k, x.phase + i);
      const __m512i position =
          _mm512_and_si512(_mm512_add_epi16(phase, _mm512_and_si512(m, _mm512_set1_epi16(x.fm))), position_mask);
      // The falling quarters read the table backwards; the quarter waveform mutes them anyway.
      const __mmask32 fall = _mm512_test_epi16_mask(position, falling);
      const __m512i index = _mm512_mask_blend_epi16(fall, position, _mm512_xor_si512(position, low8));
      __m512i att = Lookup(index, log_sin);
      att = _mm512_mask_mov_epi16(att, _mm512_test_epi16_mask(position, _mm512_set1_epi16(x.muted_bits)), max_att);
      att = _mm512_min_epu16(_mm512_add_epi16(att, _mm512_maskz_loadu_epi16(k, x.att8 + i)), max_att);
      __m512i o = _mm512_srlv_epi16(Lookup(att, magnitude), _mm512_srli_epi16(att, 8));
      o = _mm512_xor_si512(o, _mm512_movm_epi16(_mm512_test_epi16_mask(position, _mm512_set1_epi16(x.negative_bit))));
      o = _mm512_sll_epi16(_mm512_and_si512(o, _mm512_set1_epi16(x.car_heard)), count);
      const __m512i heard_m = _mm512_and_si512(m, _mm512_set1_epi16(x.mod_heard));
      const __m512i mine = x.late ? heard_m : _mm512_add_epi16(heard_m, o);
      now[0] = _mm512_add_epi32(now[0], _mm512_cvtepi16_epi32(_mm512_castsi512_si256(mine)));
      now[1] = _mm512_add_epi32(now[1], _mm512_cvtepi16_epi32(_mm512_extracti64x4_epi64(mine, 1)));
      if (x.late) {
        any_late = true;
        late[0] = _mm512_add_epi32(late[0], _mm512_cvtepi16_epi32(_mm512_castsi512_si256(o)));
        late[1] = _mm512_add_epi32(late[1], _mm512_cvtepi16_epi32(_mm512_extracti64x4_epi64(o, 1)));
      }
    }
    const __mmask16 k0 = static_cast<__mmask16>(k), k1 = static_cast<__mmask16>(k >> 16);
    AddTo(acc + i, k0, now[0]);
    AddTo(acc + i + 16, k1, now[1]);
    if (any_late) {
      AddTo(acc + i + 1, k0, late[0]);
      AddTo(acc + i + 17, k1, late[1]);
    }
  }
}

}  // namespace

// KORVALE_OPL2_SCALAR=1 keeps this CPU on the scalar path, which CPUs without AVX-512 and the
// web page run, so the tests can check both paths against the die on one machine.
bool WideSupported() {
  static const bool supported = [] {
    const char* scalar = std::getenv("KORVALE_OPL2_SCALAR");
    if (scalar && std::strcmp(scalar, "1") == 0) return false;
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  }();
  return supported;
}

KORVALE_WIDE void WidePhaseRun(uint32_t phase, uint32_t increment, uint16_t* positions, int count) {
  const __m512i step = _mm512_set1_epi32(static_cast<int>(increment * 16));
  __m512i p =
      _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(phase)),
                       _mm512_mullo_epi32(_mm512_set1_epi32(static_cast<int>(increment)),
                                          _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)));
  for (int i = 0; i < count; i += 16) {
    const int left = count - i;
    const __mmask16 k = left >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
    _mm512_mask_cvtepi32_storeu_epi16(positions + i, k, _mm512_srli_epi32(p, 22));
    p = _mm512_add_epi32(p, step);
  }
}

void RunWideCarriers(const WideCarrier* carriers, int n, int shift, const Tables& tables, int32_t* acc, int from,
                     int to) {
  Run(carriers, n, shift, tables, acc, from, to);
}

}  // namespace platform::opl2
#endif
