// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

// The worker writes the array, the markers and the counts while the window reads them on its
// timer. Every such word is read and written whole with relaxed atomic access: no ordering between
// the words is needed, and on x86-64 these are plain moves. Only the worker writes, so the compound
// assignments are a load and a store, not read-modify-write instructions.
template <class T>
class TSharedWord {
 public:
  TSharedWord() = default;  // uninitialised, like a T
  TSharedWord(T value) { store(value); }
  TSharedWord(const TSharedWord& other) { store(other.load()); }
  TSharedWord& operator=(const TSharedWord& other) {
    store(other.load());
    return *this;
  }
  TSharedWord& operator=(T value) {
    store(value);
    return *this;
  }
  operator T() const { return load(); }

  TSharedWord& operator+=(T delta) { return *this = load() + delta; }
  TSharedWord& operator-=(T delta) { return *this = load() - delta; }
  TSharedWord& operator++() { return *this += 1; }
  TSharedWord& operator--() { return *this -= 1; }

  T load() const { return std::atomic_ref<T>(Value_).load(std::memory_order_relaxed); }
  void store(T value) { std::atomic_ref<T>(Value_).store(value, std::memory_order_relaxed); }

 private:
  mutable T Value_;
  static_assert(std::atomic_ref<T>::is_always_lock_free);
};

using TWord = TSharedWord<int32_t>;    // an element or a marker
using TCount = TSharedWord<uint64_t>;  // a count of what the worker has done

static_assert(sizeof(TWord) == sizeof(int32_t));
static_assert(sizeof(TCount) == sizeof(uint64_t));
