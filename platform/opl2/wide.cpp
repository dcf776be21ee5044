// The AVX-512 parts; compiled for that instruction set only here, chosen at run time.
#include "platform/opl2/wide.h"

#if defined(__x86_64__) && defined(__GNUC__)
// GCC 12's widening and extracting intrinsics pass an undefined vector as their unused
// merge source, which it then reports as (maybe) uninitialized. Clang has no such warning.
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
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
  // Word 2j of the pair of registers, for j = 0..31.
  const __m512i low_words = _mm512_set_epi16(62, 60, 58, 56, 54, 52, 50, 48, 46, 44, 42, 40, 38, 36, 34, 32, 30, 28, 26,
                                             24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
  for (int i = from; i < to; i += 32) {
    const int left = to - i;
    const __mmask32 k = left >= 32 ? ~__mmask32{0} : (__mmask32{1} << left) - 1;
    const __mmask16 k0 = static_cast<__mmask16>(k), k1 = static_cast<__mmask16>(k >> 16);
    __m512i now[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
    __m512i late[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
    bool any_late = false;
    for (int c = 0; c < n; ++c) {
      const WideCarrier& x = carriers[c];
      // The outputs are the low 13 bits of the chain values: the position needs only 10.
      const __m512i values = x.mod ? _mm512_permutex2var_epi16(_mm512_maskz_loadu_epi32(k0, x.mod + i), low_words,
                                                               _mm512_maskz_loadu_epi32(k1, x.mod + i + 16))
                                   : _mm512_setzero_si512();
      const __m512i phase = _mm512_maskz_loadu_epi16(k, x.phase + i);
      const __m512i position =
          _mm512_and_si512(_mm512_add_epi16(phase, _mm512_and_si512(values, _mm512_set1_epi16(x.fm))), position_mask);
      // The falling quarters read the table backwards; the quarter waveform mutes them anyway.
      const __mmask32 fall = _mm512_test_epi16_mask(position, falling);
      const __m512i index = _mm512_mask_blend_epi16(fall, position, _mm512_xor_si512(position, low8));
      __m512i att = Lookup(index, log_sin);
      att = _mm512_mask_mov_epi16(att, _mm512_test_epi16_mask(position, _mm512_set1_epi16(x.muted_bits)), max_att);
      att = _mm512_min_epu16(_mm512_add_epi16(att, _mm512_maskz_loadu_epi16(k, x.att8 + i)), max_att);
      __m512i o = _mm512_srlv_epi16(Lookup(att, magnitude), _mm512_srli_epi16(att, 8));
      o = _mm512_xor_si512(o, _mm512_movm_epi16(_mm512_test_epi16_mask(position, _mm512_set1_epi16(x.negative_bit))));
      o = _mm512_sll_epi16(_mm512_and_si512(o, _mm512_set1_epi16(x.car_heard)), count);
      const __m512i heard_m = x.mod_heard ? _mm512_srai_epi16(_mm512_slli_epi16(values, 3), 3) : _mm512_setzero_si512();
      const __m512i mine = x.late ? heard_m : _mm512_add_epi16(heard_m, o);
      now[0] = _mm512_add_epi32(now[0], _mm512_cvtepi16_epi32(_mm512_castsi512_si256(mine)));
      now[1] = _mm512_add_epi32(now[1], _mm512_cvtepi16_epi32(_mm512_extracti64x4_epi64(mine, 1)));
      if (x.late) {
        any_late = true;
        late[0] = _mm512_add_epi32(late[0], _mm512_cvtepi16_epi32(_mm512_castsi512_si256(o)));
        late[1] = _mm512_add_epi32(late[1], _mm512_cvtepi16_epi32(_mm512_extracti64x4_epi64(o, 1)));
      }
    }
    AddTo(acc + i, k0, now[0]);
    AddTo(acc + i + 16, k1, now[1]);
    if (any_late) {
      AddTo(acc + i + 1, k0, late[0]);
      AddTo(acc + i + 17, k1, late[1]);
    }
  }
}

// ChainValue() of 16 outputs, the scale given as its shift.
KORVALE_WIDE inline void StoreChainValues(uint32_t* to, __m512i o, __m512i shift) {
  _mm512_storeu_si512(to,
                      _mm512_add_epi32(_mm512_sllv_epi32(o, shift), _mm512_and_si512(o, _mm512_set1_epi32(0x1FFF))));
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

KORVALE_WIDE void WideAttenuationChanges(const uint16_t* const* att8, int n, int from, int to, uint32_t* changes) {
  for (int i = from + 1, w = 0; i < to; i += 32, ++w) {
    const int left = to - i;
    const __mmask32 k = left >= 32 ? ~__mmask32{0} : (__mmask32{1} << left) - 1;
    __mmask32 changed = 0;
    for (int r = 0; r < n; ++r) {
      changed |= _mm512_mask_cmpneq_epu16_mask(k, _mm512_maskz_loadu_epi16(k, att8[r] + i),
                                               _mm512_maskz_loadu_epi16(k, att8[r] + i - 1));
    }
    changes[w] = changed;
  }
}

KORVALE_WIDE void WideChainTable(int waveform, uint16_t att8, uint32_t scale, bool muted_half_kept,
                                 const Tables& tables, uint32_t* values) {
  // The first quarter, where every waveform reads the log-sin ROM as it is, as Tables::output
  // reads an entry; the rest by the waveforms' symmetries.
  const Table256 magnitude = LoadTable(tables.magnitude);
  const __m512i att = _mm512_set1_epi16(static_cast<int16_t>(att8));
  // The scale as a shift; one by 32 leaves nothing.
  const __m512i shift = _mm512_set1_epi32(scale ? std::countr_zero(scale) : 32);
  for (int p = 0; p < 256; p += 32) {
    const __m512i a = _mm512_min_epu16(_mm512_add_epi16(_mm512_loadu_si512(tables.log_sin + p), att),
                                       _mm512_set1_epi16(kMaxAttenuation));
    const __m512i o = _mm512_srlv_epi16(Lookup(a, magnitude), _mm512_srli_epi16(a, 8));
    StoreChainValues(values + p, _mm512_cvtepi16_epi32(_mm512_castsi512_si256(o)), shift);
    StoreChainValues(values + p + 16, _mm512_cvtepi16_epi32(_mm512_extracti64x4_epi64(o, 1)), shift);
  }
  // The second quarter mirrors the first (the quarter sine's is muted).
  const __m512i reverse = _mm512_set_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (int p = 256; p < 512; p += 16) {
    const __m512i mirrored = _mm512_permutexvar_epi32(reverse, _mm512_loadu_si512(values + (511 - 15 - p)));
    _mm512_storeu_si512(values + p, waveform == 3 ? _mm512_setzero_si512() : mirrored);
  }
  // The second half: the sine's is negative, ~o, whose chain value is ~ChainValue(o) +
  // 2000h - scale; the half sine's is muted (and kept); the others repeat the first half.
  if (waveform == 1) {
    if (!muted_half_kept) std::memset(values + 512, 0, 512 * sizeof *values);
    return;
  }
  const __m512i negative = _mm512_set1_epi32(waveform == 0 ? static_cast<int>(0x2000u - scale) : 0);
  const __m512i flip = _mm512_set1_epi32(waveform == 0 ? -1 : 0);
  for (int p = 512; p < 1024; p += 16) {
    _mm512_storeu_si512(values + p,
                        _mm512_add_epi32(_mm512_xor_si512(_mm512_loadu_si512(values + p - 512), flip), negative));
  }
}

KORVALE_WIDE void WideFillLevels(const LevelRows& levels, const uint8_t* tremolo, int count) {
  const __m512i most = _mm512_set1_epi16(511);
  for (int i = 0; i < count; i += 32) {
    const int left = count - i;
    const __mmask32 k = left >= 32 ? ~__mmask32{0} : (__mmask32{1} << left) - 1;
    const __m512i t = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(k, tremolo + i));
    for (int r = 0; r < levels.n; ++r) {
      const __m512i am = _mm512_and_si512(t, _mm512_set1_epi16(levels.am[r]));
      const __m512i att =
          _mm512_min_epu16(_mm512_add_epi16(am, _mm512_set1_epi16(static_cast<int16_t>(levels.base[r]))), most);
      _mm512_mask_storeu_epi16(levels.row[r] + i, k, _mm512_slli_epi16(att, 3));
    }
  }
}

void RunWideCarriers(const WideCarrier* carriers, int n, int shift, const Tables& tables, int32_t* acc, int from,
                     int to) {
  Run(carriers, n, shift, tables, acc, from, to);
}

}  // namespace platform::opl2
#endif
