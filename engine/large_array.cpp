// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/large_array.h"

#include <sys/mman.h>

#include <cstdlib>

#include "engine/platform.h"

namespace {

// Large arrays are laid out in 2 MiB pages where the system offers them: touching them the first
// time then costs one fault per 2 MiB instead of one per 4 KiB (BM_Fill measures the filling).
// Below 32 MiB, the largest block the C library keeps for reuse, a freed array usually comes back
// without any faults.
constexpr size_t HugePage = size_t{2} << 20;
constexpr size_t HugeArray = size_t{32} << 20;

// What a large array leaves to the rest of the program at the least. Where the address space is
// limited (ulimit -v), an array that takes the last of it leaves the libraries under the window
// without memory for the next paint, and they do not survive that: Mesa's software rasteriser
// crashes in its generated code, GLib aborts. Such an array counts as one without memory.
constexpr size_t Headroom = size_t{64} << 20;

// Whether Headroom bytes can still be had: taken and given back at once, untouched. Without a
// limit the system hands out address space for the asking, and a probe would only cost time
// (under ThreadSanitizer, clearing the shadow of 64 MiB at every array).
bool HeadroomLeft() {
  if (!AddressSpaceLimit()) return true;
  void* probe = std::malloc(Headroom);
  std::free(probe);
  return probe != nullptr;
}

}  // namespace

void* AllocateLarge(size_t bytes) {
  void* data = nullptr;
  if (bytes >= HugeArray && bytes <= SIZE_MAX - HugePage) {
    data = std::aligned_alloc(HugePage, (bytes + HugePage - 1) / HugePage * HugePage);
    if (data != nullptr) madvise(data, bytes, MADV_HUGEPAGE);
  } else {
    data = std::malloc(bytes);
  }
  if (data != nullptr && !HeadroomLeft()) {
    std::free(data);
    data = nullptr;
  }
  if (data == nullptr) throw std::bad_alloc();
  return data;
}

void FreeLarge(void* data) noexcept {
  std::free(data);
}
