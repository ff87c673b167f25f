// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/large_array.h"
#include "engine/shared_words.h"

// The run's array: a fixed-length array of 32-bit integers, each read and written whole (TWord),
// which knows which stretches of it were written since the window last looked, so that the window
// copies only those.
//
// A write stores the element, then marks its stretch: a byte per Stretch elements, stored with
// release. The window takes a mark by exchanging it for 0 with acquire and then reads the stretch,
// so it sees every write whose mark it took; a write whose mark it did not take has marked its
// stretch again after the exchange, and the next look takes it. The worker never waits and never
// reads a mark.
class TIntArray {
 public:
  static constexpr int StretchShift = 10;
  static constexpr size_t Stretch = size_t{1} << StretchShift;  // elements per mark

  // One element: a read loads it, a write stores it and marks its stretch.
  class TElement {
   public:
    TElement(TIntArray& array, size_t i) : Array_(array), I_(i) {}
    operator int32_t() const { return Array_.Words_[I_].load(); }
    TElement& operator=(int32_t value) {
      Array_.Write(I_, value);
      return *this;
    }
    TElement& operator=(const TElement& other) { return *this = static_cast<int32_t>(other); }

   private:
    TIntArray& Array_;
    size_t I_;
  };

  TIntArray() = default;
  // n elements, uninitialised, and no stretch marked. Throws std::bad_alloc without the memory.
  explicit TIntArray(size_t n);

  TElement operator[](size_t i) { return {*this, i}; }
  int32_t operator[](size_t i) const { return Words_[i].load(); }
  size_t size() const { return Words_.size(); }
  bool empty() const { return Words_.empty(); }
  const TWord* data() const { return Words_.data(); }
  const TWord* begin() const { return Words_.begin(); }
  const TWord* end() const { return Words_.end(); }

  // The elements to be written without marks, while nobody else looks at the array (it is being
  // made).
  TWord* Unmarked() { return Words_.data(); }

  // A number no other array of the process has: what the window follows.
  uint64_t Serial() const { return Serial_; }

  // Calls take(first, end) for every stretch of elements first .. end - 1 written since its mark
  // was last taken, in ascending order, each after taking its mark.
  template <class TTake>
  void TakeWritten(TTake take) {
    const size_t n = size();
    for (size_t s = 0; s < Marks_.size(); ++s) {
      if (Mark(s).load(std::memory_order_relaxed) == 0) continue;
      Mark(s).exchange(0, std::memory_order_acquire);
      take(s << StretchShift, std::min(n, (s + 1) << StretchShift));
    }
  }
  // Takes every mark: from here on only later writes count as written.
  void ForgetWritten() {
    TakeWritten([](size_t, size_t) {});
  }
  // Whether the stretches marked as written hold no more than elements elements, as far as the
  // marks show now.
  bool WrittenAtMost(size_t elements) {
    const size_t most = elements >> StretchShift;
    size_t marked = 0;
    for (size_t s = 0; s < Marks_.size(); ++s) {
      marked += Mark(s).load(std::memory_order_relaxed);
      if (marked > most) return false;
    }
    return true;
  }

 private:
  std::atomic_ref<uint8_t> Mark(size_t stretch) {
    return std::atomic_ref<uint8_t>(Marks_[stretch]);
  }

  void Write(size_t i, int32_t value) {
    Words_[i].store(value);
    Mark(i >> StretchShift).store(1, std::memory_order_release);
  }

  TLargeArray<TWord> Words_;
  TLargeArray<uint8_t> Marks_;
  uint64_t Serial_ = 0;
};
