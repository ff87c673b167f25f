// SPDX-License-Identifier: GPL-3.0-or-later
#include "allocation_hook.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Replaces the global operator new and delete: every form of new ends in Allocate, which may
// refuse the request and otherwise counts it and takes the memory from the C heap, and every form
// of delete ends in free. Two independent switches make it refuse: a countdown that belongs to one
// thread and fires once, and a process-wide flag that lasts until it is turned off. The counters
// are shared by all threads, hence atomic.
std::atomic<size_t> Allocations{0};
std::atomic<size_t> Bytes{0};
thread_local int Countdown = -1;  // allocations left before the one that fails; -1: none fails
thread_local bool Failed = false;
std::atomic<bool> OthersFail{false};
thread_local bool SparedFromOthersFailing = false;

}  // namespace

// Clearing Failed ties a later AllocationFailed to this choice; both variables are the calling
// thread's own.
void FailAllocation(int after) {
  Countdown = after;
  Failed = false;
}

// Turn it off on the thread that turned it on: the exemption is thread-local, so no other thread
// can clear it.
void FailAllocationsOnOtherThreads(bool on) {
  SparedFromOthersFailing = on;
  OthersFail.store(on, std::memory_order_relaxed);
}

// Failed stays as it is, so the outcome can still be asked for afterwards.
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

namespace {

// One allocation of the program's: counted, failed when it is the chosen one.
void* Allocate(size_t size, size_t alignment) {
  // From 2, two calls pass (2, then 1); the third sees 0, leaves -1 and throws, so the countdown
  // disarms itself.
  if (Countdown >= 0 && Countdown-- == 0) {
    Failed = true;
    throw std::bad_alloc();
  }
  // Refusals here leave Failed alone, and like the one above they are not counted.
  if (OthersFail.load(std::memory_order_relaxed) && !SparedFromOthersFailing)
    throw std::bad_alloc();
  Allocations.fetch_add(1, std::memory_order_relaxed);
  Bytes.fetch_add(size, std::memory_order_relaxed);
  // malloc(0) may return null, which would be taken for exhausted memory below.
  if (size == 0) size = 1;
  // aligned_alloc gets a multiple of the alignment: 100 bytes at 64 become 128. The plain forms
  // pass 0 and take malloc.
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// Turns chosen and real failures alike into the null that the nothrow forms must return.
void* AllocateOrNull(size_t size, size_t alignment) noexcept {
  try {
    return Allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// Every form of operator new and delete, so that all memory of the process's C++ code, ours and the
// libraries', comes from malloc and goes back to free (AddressSanitizer checks that they pair).
void* operator new(size_t size) {
  return Allocate(size, 0);
}
void* operator new[](size_t size) {
  return Allocate(size, 0);
}
void* operator new(size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, 0);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, 0);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, static_cast<size_t>(alignment));
}

// free takes memory from malloc and aligned_alloc alike, so the forms below can ignore size and
// alignment.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
