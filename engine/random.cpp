#include "engine/random.h"

#include <stdexcept>

#include "engine/sfmt.h"

namespace {

TSfmt19937 Generator;
bool Seeded = false;

void RequireSeed() {
  if (!Seeded) throw std::runtime_error("Random number generator not initialized!");
}

double NextUnitDouble() {
  return UnitDouble(Generator.Next64());
}

}  // namespace

double UnitDouble(uint64_t v) {
  // v as a double, rounded to nearest like a direct conversion. The two halves convert exactly and
  // their sum rounds once; this avoids the branch on the top bit that the direct unsigned
  // conversion costs on x86-64, taken at random by half of all outputs.
  const double d = static_cast<double>(static_cast<uint32_t>(v >> 32)) * 0x1p32 +
                   static_cast<double>(static_cast<uint32_t>(v));
  const double u = d * 0x1p-64;
  return u < 1.0 ? u : 0x1.fffffffffffffp-1;
}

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
  // The difference is formed in 32 bits; ranges wider than that are never asked for.
  const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min));
  const double u = NextUnitDouble();
  if (d > 0) return min + static_cast<int32_t>(u * (static_cast<double>(d) + 1.0));
  return max + static_cast<int32_t>(u * (1.0 - static_cast<double>(d)));
}

int64_t RandomLong(int64_t min, int64_t max) {
  RequireSeed();
  const int64_t d = static_cast<int64_t>(static_cast<uint64_t>(max) - static_cast<uint64_t>(min));
  const double u = NextUnitDouble();
  if (d > 0) {
    const auto span = static_cast<int64_t>(static_cast<uint64_t>(d) + 1);
    return min + static_cast<int64_t>(u * static_cast<double>(span));
  }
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
  return (static_cast<double>(Generator.Next32()) + 0.5) * 0x1p-32;
}
