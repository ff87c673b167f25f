// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// The few operating-system services the program needs: a millisecond clock, a 1 ms sleep, the
// request for 1 ms timer resolution, a wait on a word, and a worker thread.

// Milliseconds since the system started, in 32 bits (wraps after about 49.7 days).
uint32_t MillisecondsSinceBoot();

// Nanoseconds since the system started, on the clock that never jumps.
int64_t NanosecondsSinceBoot();

// Sleeps for one millisecond; with the timer resolution requested this lasts about 1 ms.
void SleepOneMillisecond();

// Asks the system for 1 ms timer resolution for this process. On Linux that is the timer slack
// of the calling thread, which threads created later inherit, so it is called on the main thread
// before any worker exists. The previous value is restored when the process exits.
void BeginTimerResolution();

// Waits, asleep, while word holds seen: until another thread changes it and wakes its waiters,
// until deadlineNs (on NanosecondsSinceBoot's clock) when one is given, or for no reason (a
// signal); the caller looks again. Returns at once when the word no longer holds seen. No lock is
// taken.
void WaitOnWord(const std::atomic<uint32_t>& word, uint32_t seen,
                std::optional<int64_t> deadlineNs = std::nullopt);
// Wakes every thread waiting on word; called after the change that they are to see.
void WakeWordWaiters(const std::atomic<uint32_t>& word);

// The address space the process may take when it is limited (ulimit -v, or the limit of the data
// segment, which counts the heap and every private mapping): the smaller of the two; nothing when
// neither is.
std::optional<size_t> AddressSpaceLimit();

// The processors this process may run on (its affinity, as taskset sets it).
unsigned UsableProcessors();

// A thread running entry(argument). The entry owns its argument. A thread that is neither waited
// for nor released is released when its handle is destroyed.
class TThread {
 public:
  using TEntry = void* (*)(void* argument);

  // The usual Linux default, set here so that it does not depend on the user's stack limit. The
  // recursive algorithms need a few KiB of it at a million elements.
  static constexpr size_t WorkerStackSize = size_t{8} << 20;

  // Throws std::system_error when the thread cannot be created; the entry then never runs.
  static std::unique_ptr<TThread> Create(TEntry entry, void* argument,
                                         size_t stackSize = WorkerStackSize);

  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  ~TThread();

  // Waits until the thread has ended and releases it. Never called by the thread itself.
  void WaitFor();

 private:
  struct TImpl;
  explicit TThread(std::unique_ptr<TImpl> impl);
  std::unique_ptr<TImpl> Impl_;
};
