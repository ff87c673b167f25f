// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

// The worker writes the array and the markers while the window copies them on its timer. Every
// such word is read and written whole with relaxed atomic access: no ordering between the words is
// needed, and on x86-64 these are plain moves. Only the worker writes, so the compound assignments
// are a load and a store, not read-modify-write instructions.
class TWord {
 public:
  TWord() = default;  // uninitialised, like an int32_t
  TWord(int32_t value) { store(value); }
  TWord(const TWord& other) { store(other.load()); }
  TWord& operator=(const TWord& other) {
    store(other.load());
    return *this;
  }
  TWord& operator=(int32_t value) {
    store(value);
    return *this;
  }
  operator int32_t() const { return load(); }

  TWord& operator+=(int32_t delta) { return *this = load() + delta; }
  TWord& operator-=(int32_t delta) { return *this = load() - delta; }
  TWord& operator++() { return *this += 1; }
  TWord& operator--() { return *this -= 1; }

  int32_t load() const { return std::atomic_ref<int32_t>(Value_).load(std::memory_order_relaxed); }
  void store(int32_t value) {
    std::atomic_ref<int32_t>(Value_).store(value, std::memory_order_relaxed);
  }

 private:
  mutable int32_t Value_;
};

static_assert(sizeof(TWord) == sizeof(int32_t));
static_assert(std::atomic_ref<int32_t>::is_always_lock_free);
