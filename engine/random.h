#pragma once

#include <cstdint>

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
double UnitDouble(uint64_t v);
