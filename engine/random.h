// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "engine/sfmt.h"

// The process-wide random service over SFMT19937. It must be seeded before the first draw; every
// draw before that throws std::runtime_error("Random number generator not initialized!").
// Draws must not overlap: at any time either the GUI thread (while a run is created) or the run's
// worker (Bozosort) uses it, never both.

// Seeds the generator with the seed's unsigned 32-bit pattern; the same seed gives the same draws.
void SeedRandom(int32_t seed);

// Uniform over the inclusive range between the two arguments, in either order. One 64-bit output.
int32_t RandomInt(int32_t min, int32_t max);
int64_t RandomLong(int64_t min, int64_t max);
// lower + u * (upper - lower) with u = RandomUnitDouble(); exactly lower when both are equal.
double RandomDouble(double min, double max);
// u = v * 2^-64 for one 64-bit output v, in [0, 1).
double RandomUnitDouble();
// (x + 0.5) * 2^-32 for one 32-bit output x, strictly between 0 and 1.
double RandomUnitFloat();

// The unit double of a 64-bit output v: v * 2^-64, or the largest double below 1 for the few
// largest outputs, whose product rounds to 1.
inline double UnitDouble(uint64_t v) {
  // v as a double, rounded to nearest like a direct conversion. The two halves convert exactly and
  // their sum rounds once; this avoids the branch on the top bit that the direct unsigned
  // conversion costs on x86-64, taken at random by half of all outputs.
  const double d = static_cast<double>(static_cast<uint32_t>(v >> 32)) * 0x1p32 +
                   static_cast<double>(static_cast<uint32_t>(v));
  const double u = d * 0x1p-64;
  return u < 1.0 ? u : 0x1.fffffffffffffp-1;
}

// RandomInt(min, max) as a function of the 64-bit output, its arithmetic on the range done once:
// the lower bound plus the unit double times the range's width, truncated.
class TIntRange {
 public:
  TIntRange(int32_t min, int32_t max) {
    // The difference is formed in 32 bits; ranges wider than that are never asked for.
    const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min));
    Base_ = d > 0 ? min : max;
    Width_ = d > 0 ? static_cast<double>(d) + 1.0 : 1.0 - static_cast<double>(d);
  }
  int32_t operator()(uint64_t v) const {
    return Base_ + static_cast<int32_t>(UnitDouble(v) * Width_);
  }

  int32_t Base() const { return Base_; }  // the lower bound
  // How many values: 1 to 2^31 + 1, exactly a double.
  int64_t Width() const { return static_cast<int64_t>(Width_); }

 private:
  int32_t Base_;
  double Width_;
};

inline int32_t IntFromOutput(uint64_t v, int32_t min, int32_t max) {
  return TIntRange(min, max)(v);
}

// IntFromOutput(v, 0, 3) != 0 and IntFromOutput(v, 0, 1), without floating point: u * 4 (u * 2)
// reaches 1 exactly when v, rounded to 53 bits, reaches 2^62 (2^63), that is from 2^62 - 2^8
// (2^63 - 2^9) on, half an ulp below, where a tie rounds up to the even power of two.
inline bool IntOf0To3IsNotZero(uint64_t v) {
  return v >= (uint64_t{1} << 62) - (uint64_t{1} << 8);
}
inline int32_t IntOf0To1(uint64_t v) {
  return v >= (uint64_t{1} << 63) - (uint64_t{1} << 9) ? 1 : 0;
}

// For a long series of draws on one thread (filling an array): the service's generator, taken out
// and put back, so that the draws in between run on a copy the compiler can keep in registers.
// They are the draws the functions above would make. TakeGenerator throws like a draw when the
// service is not seeded.
TSfmt19937 TakeGenerator();
void PutGenerator(const TSfmt19937& generator);
