// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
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

  // A refill, for blocks of outputs made ahead elsewhere: makes the N32 words that follow the N32
  // words at previous into next (which may be previous itself), both 16-byte aligned. The words of
  // a refill are the state the next one starts from, and the outputs drawn meanwhile.
  static void MakeBlock(const uint32_t* previous, uint32_t* next);
  // 64-bit output k of the words of one or more refills.
  static uint64_t Output64(const uint32_t* words, size_t k) {
    uint64_t out;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&out, words + 2 * k, sizeof out);  // the pair at once
    } else {
      out = words[2 * k] | uint64_t{words[2 * k + 1]} << 32;
    }
    return out;
  }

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
    const uint64_t out = Output64(State_.data(), static_cast<size_t>(Index_ / 2));
    Index_ += 2;
    return out;
  }

  // The words of the last refill (before the first, the initial state) and how many of their 64-bit
  // outputs are drawn (all of them before the first refill, which the first draw makes).
  std::span<const uint32_t, N32> Block() const { return State_; }
  int Drawn64() const { return (Index_ + (Index_ & 1)) / 2; }
  // Continues as a generator whose last refill made block, with drawn of its 64-bit outputs drawn:
  // the 64-bit outputs that follow are the ones that generator would draw.
  void Resume(std::span<const uint32_t, N32> block, int drawn) {
    std::copy(block.begin(), block.end(), State_.begin());
    Index_ = 2 * drawn;
  }

 private:
  void GenerateAll() {
    MakeBlock(State_.data(), State_.data());
    Index_ = 0;
  }
  void CertifyPeriod();

  alignas(16) std::array<uint32_t, N32> State_{};
  int Index_ = N32;
};
