// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "engine/shared_words.h"

// Four values as unsigned 32-bit lanes, which every x86-64 processor adds and compares at once:
// for the passes over arrays of a hundred million elements.
using TLanes = uint32_t __attribute__((vector_size(16)));

inline bool AnySignSet(TLanes lanes) {
#if defined(__SSE2__)
  return _mm_movemask_ps(reinterpret_cast<__m128>(lanes)) != 0;
#else
  return ((lanes[0] | lanes[1] | lanes[2] | lanes[3]) >> 31) != 0;
#endif
}

inline bool AnyDiffer(TLanes a, TLanes b) {
  const TLanes differ = a != b;  // all ones where they differ
  return AnySignSet(differ);
}

inline TLanes LoadLanes(const int32_t* v) {
  TLanes lanes;
  std::memcpy(&lanes, v, sizeof lanes);
  return lanes;
}

// Four words of the run's live array, each read once and whole.
inline TLanes LoadLanes(const TWord* live) {
  return TLanes{static_cast<uint32_t>(live[0].load()), static_cast<uint32_t>(live[1].load()),
                static_cast<uint32_t>(live[2].load()), static_cast<uint32_t>(live[3].load())};
}

inline void StoreLanes(int32_t* v, TLanes lanes) {
  std::memcpy(v, &lanes, sizeof lanes);
}
