// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sfmt.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Makes a generator's first state from a seed or a key, and steps a state on by one whole block.
// Both initialisers overwrite all of State_, mark it as used up through Index_, and finish with
// CertifyPeriod, which may still flip one bit. MakeBlock exists once for SSE2 and once in plain
// C++; both compute the same recursion and must give the same words.
constexpr int Pos1 = 122;
constexpr int Sl1 = 18;
constexpr int Sl2 = 1;  // in bytes
constexpr int Sr1 = 11;
constexpr int Sr2 = 1;  // in bytes
constexpr uint32_t Msk[4] = {0xdfffffefU, 0xddfecb7fU, 0xbffaffffU, 0xbffffff6U};
constexpr uint32_t Parity[4] = {0x00000001U, 0x00000000U, 0x00000000U, 0x13c9e684U};

#ifndef __SSE2__
struct TW128 {
  uint32_t U[4];
};

// Shifts the 128-bit value left by whole bytes (the SSE2 pslldq of the reference).
inline TW128 ShiftLeft128(const TW128& in, int bytes) {
  const uint64_t th = (uint64_t{in.U[3]} << 32) | in.U[2];
  const uint64_t tl = (uint64_t{in.U[1]} << 32) | in.U[0];
  // The byte that leaves the low half enters the high half here. bytes must be 1 to 7, since 0 or
  // 8 would shift a 64-bit value by 64, which is undefined.
  const uint64_t oh = (th << (bytes * 8)) | (tl >> (64 - bytes * 8));
  const uint64_t ol = tl << (bytes * 8);
  return {{static_cast<uint32_t>(ol), static_cast<uint32_t>(ol >> 32), static_cast<uint32_t>(oh),
           static_cast<uint32_t>(oh >> 32)}};
}

inline TW128 ShiftRight128(const TW128& in, int bytes) {
  const uint64_t th = (uint64_t{in.U[3]} << 32) | in.U[2];
  const uint64_t tl = (uint64_t{in.U[1]} << 32) | in.U[0];
  const uint64_t oh = th >> (bytes * 8);
  const uint64_t ol = (tl >> (bytes * 8)) | (th << (64 - bytes * 8));
  return {{static_cast<uint32_t>(ol), static_cast<uint32_t>(ol >> 32), static_cast<uint32_t>(oh),
           static_cast<uint32_t>(oh >> 32)}};
}

inline void Recursion(uint32_t* r, const uint32_t* a, const uint32_t* b, const uint32_t* c,
                      const uint32_t* d) {
  // In a refill in place r and a are the same words, so both byte shifts, which carry bits across
  // the four lanes, are taken before the first r[k] is written.
  const TW128 x = ShiftLeft128({{a[0], a[1], a[2], a[3]}}, Sl2);
  const TW128 y = ShiftRight128({{c[0], c[1], c[2], c[3]}}, Sr2);
  for (int k = 0; k < 4; ++k) {
    r[k] = a[k] ^ x.U[k] ^ ((b[k] >> Sr1) & Msk[k]) ^ y.U[k] ^ (d[k] << Sl1);
  }
}
#endif

// Folds the top five bits onto the lowest five first, because a multiplication carries differences
// only upwards.
uint32_t Func1(uint32_t x) {
  return (x ^ (x >> 27)) * 1664525U;
}
uint32_t Func2(uint32_t x) {
  return (x ^ (x >> 27)) * 1566083941U;
}

}  // namespace

#ifdef __SSE2__

// The same recursion on SSE2 registers, as the published generator does it.
void TSfmt19937::MakeBlock(const uint32_t* previous, uint32_t* next) {
  const auto* p = reinterpret_cast<const __m128i*>(previous);
  auto* s = reinterpret_cast<__m128i*>(next);
  const __m128i mask = _mm_set_epi32(static_cast<int>(Msk[3]), static_cast<int>(Msk[2]),
                                     static_cast<int>(Msk[1]), static_cast<int>(Msk[0]));
  auto recursion = [mask](__m128i a, __m128i b, __m128i c, __m128i d) {
    __m128i z = _mm_xor_si128(a, _mm_slli_si128(a, Sl2));
    z = _mm_xor_si128(z, _mm_and_si128(_mm_srli_epi32(b, Sr1), mask));
    z = _mm_xor_si128(z, _mm_srli_si128(c, Sr2));
#if defined(__GNUC__)
    // Kept whole, so that the word just made (d) enters last: from one word to the next the chain
    // is then one shift and one xor. Left to itself, the compiler regroups the xors with d first,
    // which makes a refill take nearly twice as long.
    asm("" : "+x"(z));
#endif
    return _mm_xor_si128(z, _mm_slli_epi32(d, Sl1));
  };
  __m128i r1 = _mm_load_si128(p + N - 2);
  __m128i r2 = _mm_load_si128(p + N - 1);
  int i = 0;
  // For the first 34 words the partner Pos1 ahead still lies in previous: i = 33 reads word 155,
  // the last.
  for (; i < N - Pos1; ++i) {
    const __m128i r = recursion(_mm_load_si128(p + i), _mm_load_si128(p + i + Pos1), r1, r2);
    _mm_store_si128(s + i, r);
    r1 = r2;
    r2 = r;
  }
  // From here the partner index wraps into the new block: i = 34 reads word 0 of next, which the
  // first loop has already stored.
  for (; i < N; ++i) {
    const __m128i r = recursion(_mm_load_si128(p + i), _mm_load_si128(s + i + Pos1 - N), r1, r2);
    _mm_store_si128(s + i, r);
    r1 = r2;
    r2 = r;
  }
}

#else

void TSfmt19937::MakeBlock(const uint32_t* previous, uint32_t* next) {
  const uint32_t* p = previous;
  uint32_t* s = next;
  const uint32_t* r1 = p + 4 * (N - 2);
  const uint32_t* r2 = p + 4 * (N - 1);
  int i = 0;
  for (; i < N - Pos1; ++i) {
    Recursion(s + 4 * i, p + 4 * i, p + 4 * (i + Pos1), r1, r2);
    // Only pointers move on, so from the third word both point at words written in this call.
    r1 = r2;
    r2 = s + 4 * i;
  }
  for (; i < N; ++i) {
    Recursion(s + 4 * i, p + 4 * i, s + 4 * (i + Pos1 - N), r1, r2);
    r1 = r2;
    r2 = s + 4 * i;
  }
}

#endif

void TSfmt19937::CertifyPeriod() {
  uint32_t inner = 0;
  for (int i = 0; i < 4; ++i)
    inner ^= State_[i] & Parity[i];
  // Folds all 32 bits into bit 0, which ends as their parity: 6, with two bits set, ends as 4, so
  // bit 0 is 0.
  for (int shift = 16; shift > 0; shift >>= 1)
    inner ^= inner >> shift;
  if ((inner & 1) == 1) return;
  for (int i = 0; i < 4; ++i) {
    uint32_t work = 1;
    for (int j = 0; j < 32; ++j, work <<= 1) {
      // Flipping one bit that Parity covers turns the even parity odd. Parity[0] is 1, so the
      // first bit tried, bit 0 of State_[0], is the one flipped.
      if ((work & Parity[i]) != 0) {
        State_[i] ^= work;
        return;
      }
    }
  }
}

void TSfmt19937::InitGenRand(uint32_t seed) {
  State_[0] = seed;
  for (int i = 1; i < N32; ++i) {
    // Adding i keeps a seed of 0 from leaving the state all zero: State_[1] is then 1.
    State_[i] = 1812433253U * (State_[i - 1] ^ (State_[i - 1] >> 30)) + static_cast<uint32_t>(i);
  }
  Index_ = N32;
  CertifyPeriod();
}

void TSfmt19937::InitByArray(std::span<const uint32_t> key) {
  constexpr int Size = N32;
  constexpr int Lag = 11;  // for a state of 624 words
  constexpr int Mid = (Size - Lag) / 2;
  const int keyLength = static_cast<int>(key.size());

  std::fill(State_.begin(), State_.end(), 0x8b8b8b8bU);
  // The step at index 0 below counts as the first, so count - 1 remain, enough for every key word.
  // A key of 4 words gives 4 keyed steps and 619 without a key.
  const int count = std::max(keyLength + 1, Size);

  uint32_t r = Func1(State_[0] ^ State_[Mid] ^ State_[Size - 1]);
  State_[Mid] += r;
  r += static_cast<uint32_t>(keyLength);
  State_[Mid + Lag] += r;
  State_[0] = r;

  int i = 1;
  int j = 0;
  for (; j < count - 1 && j < keyLength; ++j) {
    r = Func1(State_[i] ^ State_[(i + Mid) % Size] ^ State_[(i + Size - 1) % Size]);
    State_[(i + Mid) % Size] += r;
    r += key[static_cast<size_t>(j)] + static_cast<uint32_t>(i);
    State_[(i + Mid + Lag) % Size] += r;
    State_[i] = r;
    i = (i + 1) % Size;
  }
  for (; j < count - 1; ++j) {
    r = Func1(State_[i] ^ State_[(i + Mid) % Size] ^ State_[(i + Size - 1) % Size]);
    State_[(i + Mid) % Size] += r;
    r += static_cast<uint32_t>(i);
    State_[(i + Mid + Lag) % Size] += r;
    State_[i] = r;
    i = (i + 1) % Size;
  }
  // i goes on from where the key passes left it, while j only counts, so each of the 624 words is
  // replaced once.
  for (j = 0; j < Size; ++j) {
    r = Func2(State_[i] + State_[(i + Mid) % Size] + State_[(i + Size - 1) % Size]);
    State_[(i + Mid) % Size] ^= r;
    r -= static_cast<uint32_t>(i);
    State_[(i + Mid + Lag) % Size] ^= r;
    State_[i] = r;
    i = (i + 1) % Size;
  }
  Index_ = N32;
  CertifyPeriod();
}
