// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/large_array.h"
#include "engine/shared_words.h"

// The run's array: a fixed-length array of 32-bit integers, each read and written whole (TWord),
// which knows which stretches of it were written since the window last looked, so that the window
// copies only those. The worker writes through the array itself; the window reads through a
// TIntArrayReader, which can claim the marks and cannot write, so that the worker stays the marks'
// only writer.
//
// A write stores the element, then marks its stretch of 16 elements (a cache line): a bit in a
// word of 64 such marks, stored with release. A stretch no longer than a line keeps what scattered
// writes mark to the lines they wrote (a heap's sifts, whose writes lie further apart at every
// level). The window claims a word of marks by exchanging it for 0 with acquire and then reads
// their stretches, so it sees every write whose mark it took. The worker alone writes marks, by a
// load and a store, not by an atomic read-modify-write, which would cost every write far more:
// where the window's exchange falls between the two, the store brings back marks the window has
// claimed, whose stretches the next look copies again to no effect, and never loses the worker's
// own; a write whose mark the window did not claim has marked its stretch after the exchange, and
// the next look claims it. The worker never waits.
class TIntArray {
 public:
  static constexpr int StretchShift = 4;
  static constexpr size_t Stretch = size_t{1} << StretchShift;  // elements per mark
  static constexpr int WordShift = StretchShift + 6;            // 2^10 elements per word of marks

  // One element: a read loads it, a write stores it and marks its stretch. Always inlined, as is
  // the step: GCC otherwise leaves some of them as calls in the algorithms' loops (a Quicksort's
  // exchange, a Mergesort's step), with the element's reference made in memory for each.
  class TElement {
   public:
    [[gnu::always_inline]] TElement(TIntArray& array, size_t i) : Array_(array), I_(i) {}
    [[gnu::always_inline]] operator int32_t() const { return Array_.Words_[I_].load(); }
    [[gnu::always_inline]] TElement& operator=(int32_t value) {
      Array_.Write(I_, value);
      return *this;
    }
    [[gnu::always_inline]] TElement& operator=(const TElement& other) {
      return *this = static_cast<int32_t>(other);
    }

   private:
    TIntArray& Array_;
    size_t I_;
  };

  TIntArray() = default;
  // n elements, uninitialised, and no stretch marked. Throws std::bad_alloc without the memory.
  explicit TIntArray(size_t n);

  [[gnu::always_inline]] TElement operator[](size_t i) { return {*this, i}; }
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

  // The elements stored through the array since it was made or since this count was last reset.
  // Every store of an element goes through Write or Exchange, so that none goes uncounted. The
  // count is the writer's own, a plain word that only the writing thread reads: the run hands it to
  // the window with its other counts.
  uint64_t Writes() const { return Writes_; }
  void ResetWrites() { Writes_ = 0; }

  // Exchanges the elements at i and j: two writes, counted at once.
  [[gnu::always_inline]] void Exchange(size_t i, size_t j) {
    const int32_t v = Words_[i].load();
    Words_[i].store(Words_[j].load());
    Words_[j].store(v);
    Writes_ += 2;
    Mark(i);
    Mark(j);
  }

 private:
  friend class TIntArrayReader;

  std::atomic_ref<uint64_t> Marks(size_t word) { return std::atomic_ref<uint64_t>(Marks_[word]); }

  [[gnu::always_inline]] void Write(size_t i, int32_t value) {
    Words_[i].store(value);
    ++Writes_;
    Mark(i);
  }
  // Marks the stretch of the element at i as written, after the element's store.
  [[gnu::always_inline]] void Mark(size_t i) {
    std::atomic_ref<uint64_t> marks = Marks(i >> WordShift);
    const uint64_t mark = uint64_t{1} << (i >> StretchShift & 63);
    marks.store(marks.load(std::memory_order_relaxed) | mark, std::memory_order_release);
  }

  TLargeArray<TWord> Words_;
  TLargeArray<uint64_t> Marks_;
  uint64_t Serial_ = 0;
  uint64_t Writes_ = 0;
};

// The window's face of the run's array: it reads the elements and claims the marks of the stretches
// written, and has no way to write either.
class TIntArrayReader {
 public:
  // Implicit, so that wherever the window is handed the run's array it has this face of it.
  TIntArrayReader(TIntArray& array) : Array_(array) {}  // NOLINT(google-explicit-constructor)

  int32_t operator[](size_t i) const { return Array_.Words_[i].load(); }
  size_t size() const { return Array_.size(); }
  const TWord* data() const { return Array_.data(); }
  // A number no other array of the process has: what the window follows.
  uint64_t Serial() const { return Array_.Serial(); }

  // The words of marks: word w holds the marks of the 64 stretches from element w * 2^WordShift
  // on, bit b the stretch from element w * 2^WordShift + b * Stretch.
  size_t MarkWords() const { return Array_.Marks_.size(); }
  // Calls claimed(w, marks) for every word of marks that holds any, in ascending order, with the
  // marks it held as it was claimed (set to none): the stretches written since they were last
  // claimed. The caller has every write whose mark it takes.
  template <class TClaimed>
  void ClaimMarks(TClaimed claimed) {
    for (size_t w = 0; w < Array_.Marks_.size(); ++w) {
      if (Array_.Marks(w).load(std::memory_order_relaxed) == 0) continue;
      if (const uint64_t marks = Array_.Marks(w).exchange(0, std::memory_order_acquire); marks != 0)
        claimed(w, marks);
    }
  }
  // Claims every mark: from here on only later writes count as written.
  void ForgetWritten() {
    for (size_t w = 0; w < Array_.Marks_.size(); ++w) {
      if (Array_.Marks(w).load(std::memory_order_relaxed) != 0)
        Array_.Marks(w).exchange(0, std::memory_order_acquire);
    }
  }

 private:
  TIntArray& Array_;
};
