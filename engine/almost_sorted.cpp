// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/almost_sorted.h"

#include <algorithm>
#include <bit>

#include "engine/sfmt.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define TAUSCHWERK_QUICK_ENDS 1
#endif

namespace {

// The pair's first output ends an element: IntOf0To3IsNotZero(c) is false.
bool Ends(const uint32_t* words, int pair) {
  return !IntOf0To3IsNotZero(TSfmt19937::Output64(words, static_cast<size_t>(2 * pair)));
}

#ifdef TAUSCHWERK_QUICK_ENDS

// IntOf0To3IsNotZero(c) is c >= 2^62 - 2^8, that is c >> 8 >= 2^54 - 1, and IntOf0To1(s) is
// s >= 2^63 - 2^9, s >> 9 >= 2^54 - 1: below, these differences are negative.
const __m128i Step = _mm_set1_epi64x((int64_t{1} << 54) - 1);

// Of pairs j and j + 1: the first outputs (c) and the second ones.
__m128i FirstOutputs(const uint32_t* words, int j) {
  return _mm_unpacklo_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * j)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * j + 4)));
}
__m128i SecondOutputs(const uint32_t* words, int j) {
  return _mm_unpackhi_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * j)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * j + 4)));
}
// Negative in the lanes whose c ends an element.
__m128i Ending(__m128i c) {
  return _mm_sub_epi64(_mm_srli_epi64(c, 8), Step);
}
uint64_t EndBits(__m128i ending, int j) {
  return static_cast<uint64_t>(_mm_movemask_pd(_mm_castsi128_pd(ending))) << j;
}
// All ones in the 64-bit lanes whose sign bit is set: each lane's high 32-bit word, shifted
// arithmetically, copied over its low one (words 3, 3, 1, 1 from the top).
constexpr int HighWordsTwice = 3 << 6 | 3 << 4 | 1 << 2 | 1;
__m128i SignMask(__m128i v) {
  return _mm_shuffle_epi32(_mm_srai_epi32(v, 31), HighWordsTwice);
}

#endif

// The mask of the element ends among count pairs.
uint64_t EndsOf(const uint32_t* words, int count) {
  uint64_t mask = 0;
  int j = 0;
#ifdef TAUSCHWERK_QUICK_ENDS
  for (; j + 1 < count; j += 2)
    mask |= EndBits(Ending(FirstOutputs(words, j)), j);
#endif
  for (; j < count; ++j)
    mask |= static_cast<uint64_t>(Ends(words, j)) << j;
  return mask;
}

}  // namespace

TAlmostSorted::TAlmostSorted(TIntArray& a, int32_t first)
    : A_(a), N_(static_cast<int32_t>(a.size())), Addition_(N_ / 100, 1), I_(first) {}

size_t TAlmostSorted::Make(const uint32_t* words, size_t pairs, int32_t until) {
  TEnds ends;
  size_t taken = 0;
  while (taken < pairs && I_ < until) {
    const int count = static_cast<int>(std::min<size_t>(pairs - taken, Group));
    const uint32_t* group = words + 4 * taken;  // two outputs of two words each per pair
    if (count < Group || !FindEndsQuickly(group, ends)) FindEnds(group, count, ends);
    taken += static_cast<size_t>(PlaceEnded(group, ends, count, until));
  }
  return 2 * taken;
}

size_t TAlmostSorted::Skip(const uint32_t* words, size_t pairs, int32_t until) {
  size_t taken = 0;
  while (taken < pairs && I_ < until) {
    const int count = static_cast<int>(std::min<size_t>(pairs - taken, Group));
    uint64_t mask = EndsOf(words + 4 * taken, count);
    const int ended = std::popcount(mask);
    if (ended < until - I_) {
      I_ += ended;
      taken += static_cast<size_t>(count);
      continue;
    }
    for (int before = until - I_ - 1; before > 0; --before)
      mask &= mask - 1;
    I_ = until;
    Run_ = 0;
    taken += static_cast<size_t>(std::countr_zero(mask) + 1);
  }
  return 2 * taken;
}

void TAlmostSorted::FindEnds(const uint32_t* words, int count, TEnds& ends) const {
  ends.Mask = EndsOf(words, count);
  int64_t before = 0;
  for (int j = 0; j < count; ++j) {
    ends.Before[j] = before;
    if ((ends.Mask >> j & 1) == 0)
      before += Addition_(TSfmt19937::Output64(words, static_cast<size_t>(2 * j + 1)));
  }
  ends.Before[count] = before;
}

#ifdef TAUSCHWERK_QUICK_ENDS

// The formula's addition is Base + trunc(p) with p = fl(u * W), u the output v rounded to 53 bits
// and scaled by 2^-64 (or moved below 1 for the top outputs), so |u * 2^64 - v| <= 2^11, and p off
// u * W by a relative 2^-53: |p - x| < W * 2^-52 for x = v * W / 2^64. Here x's integer part is the
// high word of the 128-bit product v * W, formed from 32-bit products as t = vh * W + (vl * W >>
// 32): the integer part is t >> 32, and t's low 32 bits tl are the top of the product's low word,
// x's fraction. When tl lies at least Mh = ceil(W / 2^20) from 0 and from 2^32, the fraction is at
// least W * 2^-52 from either, and trunc(p) is the integer part. Other outputs (about W * 2^-51 of
// them, for n = 10^8 one in two thousand million) leave the group to the formula.
bool TAlmostSorted::FindEndsQuickly(const uint32_t* words, TEnds& ends) const {
  const auto width = static_cast<uint64_t>(Addition_.Width());
  const auto margin = static_cast<int32_t>((width + (1 << 20) - 1) >> 20);  // Mh, at most 2^11 + 1
  const __m128i widths = _mm_set1_epi64x(static_cast<int64_t>(width));
  const __m128i base = _mm_set1_epi64x(Addition_.Base());
  // Near when tl - Mh, unsigned, is above 2^32 - 1 - 2 Mh: compared as signed numbers, both
  // shifted by 2^31.
  const __m128i shiftedMargins =
      _mm_set1_epi32(static_cast<int32_t>((uint32_t{1} << 31) - static_cast<uint32_t>(margin)));
  const __m128i nearFrom = _mm_set1_epi32(INT32_MAX - 2 * margin);
  __m128i near = _mm_setzero_si128();
  __m128i run = _mm_setzero_si128();  // the additions so far, in both lanes
  uint64_t mask = 0;
  for (int j = 0; j < Group; j += 2) {
    const __m128i ending = Ending(FirstOutputs(words, j));
    mask |= EndBits(ending, j);
    const __m128i x = SecondOutputs(words, j);
    const __m128i t = _mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(x, 32), widths),
                                    _mm_srli_epi64(_mm_mul_epu32(x, widths), 32));
    near = _mm_or_si128(near, _mm_cmpgt_epi32(_mm_add_epi32(t, shiftedMargins), nearFrom));
    const __m128i addition =
        _mm_andnot_si128(SignMask(ending), _mm_add_epi64(_mm_srli_epi64(t, 32), base));
    // Before pair j the run, before j + 1 the run and j's addition.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ends.Before + j),
                     _mm_add_epi64(run, _mm_slli_si128(addition, 8)));
    run = _mm_add_epi64(run, _mm_add_epi64(addition, _mm_shuffle_epi32(addition, 0x4e)));
  }
  ends.Before[Group] = _mm_cvtsi128_si64(run);
  ends.Mask = mask;
  // Only the low half of each lane holds a tl.
  near = _mm_and_si128(near, _mm_set_epi32(0, -1, 0, -1));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(near, _mm_setzero_si128())) == 0xffff;
}

#else

bool TAlmostSorted::FindEndsQuickly(const uint32_t*, TEnds&) const {
  return false;
}

#endif

int TAlmostSorted::PlaceEnded(const uint32_t* words, const TEnds& ends, int count, int32_t until) {
  TWord* a = A_.Unmarked();
  const int64_t last = N_ - 1;
  int32_t i = I_;
  int64_t before = -Run_;  // so that the first element counts its additions from earlier groups
  for (uint64_t mask = ends.Mask; mask != 0; mask &= mask - 1) {
    const int e = std::countr_zero(mask);
    const int64_t d = ends.Before[e] - before;
    before = ends.Before[e];
    // The pair's second output is the sign: all ones when it is negative.
    const int64_t negative =
        IntOf0To1(TSfmt19937::Output64(words, static_cast<size_t>(2 * e + 1))) - 1;
    const int64_t displaced = i + ((d ^ negative) - negative);
    a[i] = static_cast<int32_t>(std::max<int64_t>(std::min(displaced, last), 0));
    if (++i == until) {
      I_ = i;
      Run_ = 0;
      return e + 1;
    }
  }
  I_ = i;
  Run_ = ends.Before[count] - before;
  return count;
}
