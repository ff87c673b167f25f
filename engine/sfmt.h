// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

// SFMT19937, the SIMD-oriented Fast Mersenne Twister (Saito and Matsumoto) with period
// 2^19937 - 1, in its standard parameter set
// "SFMT-19937:122-18-1-11-1:dfffffef-ddfecb7f-bffaffff-bffffff6". This program's own code for the
// algorithm as published in M. Saito and M. Matsumoto, "SIMD-oriented Fast Mersenne Twister: a
// 128-bit Pseudorandom Number Generator", Monte Carlo and Quasi-Monte Carlo Methods 2006,
// Springer, 2008, pp. 607-622: 156 128-bit words, refilled a block at a time with SSE2 (plain C++
// where the processor has none).
class TSfmt19937 {
 public:
  static constexpr int N = 156;      // 128-bit words of state
  static constexpr int N32 = N * 4;  // 624 32-bit words
  static constexpr int N64 = N * 2;  // 312 64-bit words

  // The published initialisation from one 32-bit seed, with period certification.
  void InitGenRand(uint32_t seed);
  // The published initialisation from a key of several 32-bit words.
  void InitByArray(std::span<const uint32_t> key);

  uint32_t Next32() {
    if (Index_ >= N32) GenerateAll();
    return State_[Index_++];
  }

  // A 64-bit output is word[2k] | word[2k+1] << 32. After an odd number of 32-bit outputs the
  // unpaired word is skipped, so 64-bit outputs always start at an even position.
  uint64_t Next64() {
    Index_ += Index_ & 1;
    if (Index_ >= N32) GenerateAll();
    uint64_t out;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&out, &State_[static_cast<size_t>(Index_)], sizeof out);  // the pair at once
    } else {
      out = State_[Index_] | uint64_t{State_[Index_ + 1]} << 32;
    }
    Index_ += 2;
    return out;
  }

 private:
  void GenerateAll();
  void CertifyPeriod();

  alignas(16) std::array<uint32_t, N32> State_{};
  int Index_ = N32;
};
