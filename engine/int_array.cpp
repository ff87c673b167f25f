// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/int_array.h"

#include <cstring>

namespace {

// Sets up an array: marks zeroed, since their storage comes uninitialised, and a serial from 1 up,
// leaving 0 to default-constructed arrays.
std::atomic<uint64_t> ArraysMade{0};

}  // namespace

TIntArray::TIntArray(size_t n)
    : Words_(n),
      Marks_((n + (size_t{1} << WordShift) - 1) >> WordShift),
      Serial_(ArraysMade.fetch_add(1, std::memory_order_relaxed) + 1) {
  if (!Marks_.empty()) std::memset(Marks_.data(), 0, Marks_.size() * sizeof(uint64_t));
}
