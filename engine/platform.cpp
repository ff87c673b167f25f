// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/platform.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <thread>

namespace {

timespec TimespecOf(int64_t ns) {
  return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

// The word's own 32 bits, which the kernel compares and queues waiters on: a lock-free
// std::atomic<uint32_t> is exactly its value.
uint32_t* FutexOf(const std::atomic<uint32_t>& word) {
  static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
                std::atomic<uint32_t>::is_always_lock_free);
  return reinterpret_cast<uint32_t*>(const_cast<std::atomic<uint32_t>*>(&word));
}

// How late the system wakes a sleeping thread, tracked as a running median per thread: each sleep
// moves it a little towards the latest lateness.
thread_local int64_t WakeLatencyNs = 0;
constexpr int64_t LatencyStepNs = 2000;
constexpr int64_t MaxLatencyNs = 200000;

}  // namespace

uint32_t MillisecondsSinceBoot() {
  return static_cast<uint32_t>(NanosecondsSinceBoot() / 1000000);
}

int64_t NanosecondsSinceBoot() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

void WaitOnWord(const std::atomic<uint32_t>& word, uint32_t seen,
                std::optional<int64_t> deadlineNs) {
  // FUTEX_WAIT_BITSET takes an absolute time on CLOCK_MONOTONIC, so a wait woken early and begun
  // again keeps its deadline. The kernel returns at once when the word no longer holds seen.
  if (deadlineNs) {
    const timespec until = TimespecOf(*deadlineNs);
    syscall(SYS_futex, FutexOf(word), FUTEX_WAIT_BITSET_PRIVATE, seen, &until, nullptr,
            FUTEX_BITSET_MATCH_ANY);
  } else {
    syscall(SYS_futex, FutexOf(word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
  }
}

void WakeWordWaiters(const std::atomic<uint32_t>& word) {
  syscall(SYS_futex, FutexOf(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void SleepOneMillisecond() {
  // The sleep asks to be woken early by the usual lateness, so that it lasts 1 ms, not 1 ms plus
  // the wake-up latency, which stays even with 1 us of timer slack (BM_PassStep measures the step).
  const int64_t wake = NanosecondsSinceBoot() + 1000000 - WakeLatencyNs;
  const timespec until = TimespecOf(wake);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
  const int64_t late = NanosecondsSinceBoot() - wake;
  if (late > WakeLatencyNs && WakeLatencyNs < MaxLatencyNs) {
    WakeLatencyNs += LatencyStepNs;
  } else if (late < WakeLatencyNs && WakeLatencyNs > 0) {
    WakeLatencyNs -= LatencyStepNs;
  }
}

namespace {

// The default timer slack of a Linux thread is 50 us; prctl reports the current value.
unsigned long PreviousTimerSlack = 0;

void EndTimerResolution() {
  if (PreviousTimerSlack != 0) prctl(PR_SET_TIMERSLACK, PreviousTimerSlack);
}

}  // namespace

void BeginTimerResolution() {
  const int previous = prctl(PR_GET_TIMERSLACK);
  if (prctl(PR_SET_TIMERSLACK, 1UL) != 0) return;
  if (PreviousTimerSlack == 0 && previous > 0) {
    PreviousTimerSlack = static_cast<unsigned long>(previous);
    std::atexit(EndTimerResolution);
  }
}

std::optional<size_t> AddressSpaceLimit() {
  std::optional<size_t> least;
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) continue;
    const auto bytes = static_cast<size_t>(limit.rlim_cur);
    if (!least || bytes < *least) least = bytes;
  }
  return least;
}

unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
  return std::max(1U, std::thread::hardware_concurrency());
}

struct TThread::TImpl {
  pthread_t Handle{};
  bool Held = false;  // a thread exists and has been neither waited for nor released
};

TThread::TThread(std::unique_ptr<TImpl> impl) : Impl_(std::move(impl)) {}

std::unique_ptr<TThread> TThread::Create(TEntry entry, void* argument, size_t stackSize) {
  // Everything that can throw happens before the thread exists: once it runs, it owns argument.
  std::unique_ptr<TThread> thread(new TThread(std::make_unique<TImpl>()));
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error == 0) {
    error = pthread_attr_setstacksize(&attributes, stackSize);
    if (error == 0) error = pthread_create(&thread->Impl_->Handle, &attributes, entry, argument);
    pthread_attr_destroy(&attributes);
  }
  if (error != 0) throw std::system_error(error, std::generic_category(), "worker thread");
  thread->Impl_->Held = true;
  return thread;
}

TThread::~TThread() {
  if (Impl_->Held) pthread_detach(Impl_->Handle);
}

void TThread::WaitFor() {
  if (!Impl_->Held) return;
  pthread_join(Impl_->Handle, nullptr);
  Impl_->Held = false;
}
