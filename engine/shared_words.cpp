#include "engine/shared_words.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

// Large arrays (up to 400 MB) are laid out in 2 MiB pages where the system offers them: touching
// them the first time then costs one fault per 2 MiB instead of one per 4 KiB. Below 32 MiB, the
// largest block the C library keeps for reuse, a freed array usually comes back without faults.
constexpr size_t HugePage = size_t{2} << 20;
constexpr size_t HugeArray = size_t{32} << 20;

}  // namespace

TIntArray::TIntArray(size_t n) : Size_(n) {
  if (n == 0) return;
  if (n > SIZE_MAX / sizeof(TWord) - HugePage) throw std::bad_alloc();
  const size_t bytes = n * sizeof(TWord);
  void* data = nullptr;
  if (bytes >= HugeArray) {
    data = std::aligned_alloc(HugePage, (bytes + HugePage - 1) / HugePage * HugePage);
    if (data != nullptr) madvise(data, bytes, MADV_HUGEPAGE);
  } else {
    data = std::malloc(bytes);
  }
  if (data == nullptr) throw std::bad_alloc();
  Data_.reset(static_cast<TWord*>(data));
}

void TIntArray::TFree::operator()(TWord* data) const {
  std::free(data);
}
