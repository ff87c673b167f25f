// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/large_array.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

// Large arrays are laid out in 2 MiB pages where the system offers them: touching them the first
// time then costs one fault per 2 MiB instead of one per 4 KiB (400 MB: 65 ms instead of 1 s).
// Below 32 MiB, the largest block the C library keeps for reuse, a freed array usually comes back
// without any faults.
constexpr size_t HugePage = size_t{2} << 20;
constexpr size_t HugeArray = size_t{32} << 20;

}  // namespace

void* AllocateLarge(size_t bytes) {
  void* data = nullptr;
  if (bytes >= HugeArray && bytes <= SIZE_MAX - HugePage) {
    data = std::aligned_alloc(HugePage, (bytes + HugePage - 1) / HugePage * HugePage);
    if (data != nullptr) madvise(data, bytes, MADV_HUGEPAGE);
  } else {
    data = std::malloc(bytes);
  }
  if (data == nullptr) throw std::bad_alloc();
  return data;
}

void FreeLarge(void* data) noexcept {
  std::free(data);
}
