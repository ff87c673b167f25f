// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

// Memory for the large arrays: a run's elements and the window's snapshot, up to 400 MB each.
// Throws std::bad_alloc when the memory is not there.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* data) noexcept;

// A fixed-length array whose elements are left uninitialised: the owner writes every one of them
// before reading it. Default-constructed, it is empty.
template <class T>
class TLargeArray {
 public:
  TLargeArray() = default;
  TLargeArray(TLargeArray&& other) noexcept
      : Data_(std::move(other.Data_)), Size_(std::exchange(other.Size_, 0)) {}
  TLargeArray& operator=(TLargeArray&& other) noexcept {
    Data_ = std::move(other.Data_);
    Size_ = std::exchange(other.Size_, 0);
    return *this;
  }
  explicit TLargeArray(size_t n) : Size_(n) {
    if (n == 0) return;
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    Data_.reset(static_cast<T*>(AllocateLarge(n * sizeof(T))));
  }

  T& operator[](size_t i) { return Data_[i]; }
  const T& operator[](size_t i) const { return Data_[i]; }
  size_t size() const { return Size_; }
  bool empty() const { return Size_ == 0; }

  T* data() { return Data_.get(); }
  const T* data() const { return Data_.get(); }
  T* begin() { return Data_.get(); }
  T* end() { return Data_.get() + Size_; }
  const T* begin() const { return Data_.get(); }
  const T* end() const { return Data_.get() + Size_; }

 private:
  struct TFree {
    void operator()(T* data) const { FreeLarge(data); }
  };
  std::unique_ptr<T[], TFree> Data_;
  size_t Size_ = 0;
};
