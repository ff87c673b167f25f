// SPDX-License-Identifier: GPL-3.0-or-later
#include "allocation_hook.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> Allocations{0};
std::atomic<size_t> Bytes{0};
thread_local int Countdown = -1;  // allocations left before the one that fails; -1: none fails
thread_local bool Failed = false;

}  // namespace

void FailAllocation(int after) {
  Countdown = after;
  Failed = false;
}

void CancelFailingAllocation() {
  Countdown = -1;
}

bool AllocationFailed() {
  return Failed;
}

size_t AllocationsMade() {
  return Allocations.load(std::memory_order_relaxed);
}

size_t BytesAllocated() {
  return Bytes.load(std::memory_order_relaxed);
}

void* operator new(size_t size) {
  if (Countdown >= 0 && Countdown-- == 0) {
    Failed = true;
    throw std::bad_alloc();
  }
  Allocations.fetch_add(1, std::memory_order_relaxed);
  Bytes.fetch_add(size, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

// Replaced too, since the replaced deletes free what it gives: left to the sanitizer's own, memory
// from it would reach free as from new (Mesa's LLVM allocates so).
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  if (Countdown >= 0 && Countdown-- == 0) {
    Failed = true;
    return nullptr;
  }
  Allocations.fetch_add(1, std::memory_order_relaxed);
  Bytes.fetch_add(size, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
