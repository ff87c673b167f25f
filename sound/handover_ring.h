// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// A fixed ring that one thread fills and another empties, neither ever waiting for the other: a
// push into a full ring fails at once, and a take finds what is there. The items are plain data,
// published by the count of pushes (release) and given back by the count of takes (release).
// Successive producers (one worker after another) are fine as long as each has ended, and been
// waited for, before the next begins.
template <class T, size_t Capacity>
class THandoverRing {
  static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "a power of two");

 public:
  // Producer: whether a push would fail now.
  bool Full() noexcept {
    const uint64_t head = Head_.load(std::memory_order_relaxed);
    if (head - KnownTail_ < Capacity) return false;
    KnownTail_ = Tail_.load(std::memory_order_acquire);
    return head - KnownTail_ == Capacity;
  }
  // Producer: false, storing nothing, when the ring is full.
  bool Push(const T& item) noexcept {
    if (Full()) return false;
    const uint64_t head = Head_.load(std::memory_order_relaxed);
    Items_[head & (Capacity - 1)] = item;
    Head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // How many items have been pushed so far; any thread.
  uint64_t Pushed() const noexcept { return Head_.load(std::memory_order_acquire); }

  // Consumer: hands each item pushed before the end-th push to each, in order.
  template <class F>
  void TakeUpTo(uint64_t end, F&& each) {
    uint64_t tail = Tail_.load(std::memory_order_relaxed);
    const uint64_t head = Head_.load(std::memory_order_acquire);
    if (end > head) end = head;
    for (; tail < end; ++tail)
      each(Items_[tail & (Capacity - 1)]);
    Tail_.store(tail, std::memory_order_release);
  }
  // Consumer: hands every item there is to each, in order.
  template <class F>
  void Take(F&& each) {
    TakeUpTo(UINT64_MAX, each);
  }

 private:
  alignas(64) std::atomic<uint64_t> Head_{0};  // pushes so far: the producer's
  uint64_t KnownTail_ = 0;                     // the producer's last look at Tail_
  alignas(64) std::atomic<uint64_t> Tail_{0};  // takes so far: the consumer's
  alignas(64) std::array<T, Capacity> Items_{};
};
