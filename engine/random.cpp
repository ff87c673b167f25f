// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/random.h"

#include <stdexcept>

#include "engine/sfmt.h"

namespace {

// Turns the outputs of one process-wide generator into numbers within a range. Draws check for a
// seed, then advance the shared state, so their order decides the results. A copy taken out must
// be put back, or later draws repeat its outputs.
TSfmt19937 Generator;
bool Seeded = false;

void RequireSeed() {
  if (!Seeded) throw std::runtime_error("Random number generator not initialized!");
}

double NextUnitDouble() {
  return UnitDouble(Generator.Next64());
}

}  // namespace

void SeedRandom(int32_t seed) {
  Seeded = true;
  Generator.InitGenRand(static_cast<uint32_t>(seed));
}

double RandomUnitDouble() {
  RequireSeed();
  return NextUnitDouble();
}

int32_t RandomInt(int32_t min, int32_t max) {
  RequireSeed();
  return IntFromOutput(Generator.Next64(), min, max);
}

TSfmt19937 TakeGenerator() {
  RequireSeed();
  return Generator;
}

void PutGenerator(const TSfmt19937& generator) {
  // Seeded stays as it is: putting a generator back does not count as seeding.
  Generator = generator;
}

int64_t RandomLong(int64_t min, int64_t max) {
  RequireSeed();
  const int64_t d = static_cast<int64_t>(static_cast<uint64_t>(max) - static_cast<uint64_t>(min));
  const double u = NextUnitDouble();
  if (d > 0) {
    const auto span = static_cast<int64_t>(static_cast<uint64_t>(d) + 1);
    return min + static_cast<int64_t>(u * static_cast<double>(span));
  }
  // Equal or swapped bounds: for (5, 2), d is -3 and span 4, giving 2 to 5.
  const auto span = static_cast<int64_t>(1 - static_cast<uint64_t>(d));
  return max + static_cast<int64_t>(u * static_cast<double>(span));
}

double RandomDouble(double min, double max) {
  RequireSeed();
  const bool ascending = max > min;  // false also when a bound is not a number
  const double lower = ascending ? min : max;
  const double upper = ascending ? max : min;
  return lower + NextUnitDouble() * (upper - lower);
}

double RandomUnitFloat() {
  RequireSeed();
  // Output 0 gives 2^-33 and the largest 1 - 2^-33, both exact in a double.
  return (static_cast<double>(Generator.Next32()) + 0.5) * 0x1p-32;
}
