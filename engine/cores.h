// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

// Work split into independent parts, run on several cores: the first part on the calling thread,
// each other part on a helper thread of its own, so that the window's tick at a hundred million
// elements does not wait for one core (the sort's worker sleeps most of the time, or takes a core
// of its own). Each helper is made at the first call that needs it and waits, asleep, for the next
// one.
//
// Runs part(0) on the calling thread and part(1) .. part(parts - 1) (parts at most MostParts) on
// helpers 1 .. parts - 1, and returns when every part has returned; whatever a helper's part wrote
// is then visible to the caller, and what part(0) threw reaches the caller once the helpers' parts
// have returned. Only part(0) may throw. A part whose helper could not be had (no thread, or no
// memory for one) runs on the caller after part(0); every part runs on the caller when called from
// within a part, on any thread. One caller at a time: the helpers serve one call (debug builds
// assert it). (A function and its context rather than a std::function, which can allocate: a tick
// allocates nothing.)
inline constexpr int MostParts = 3;
void RunOnCores(int parts, void (*part)(void* context, int part), void* context);

template <class TPart>
void RunOnCores(int parts, TPart& part) {
  RunOnCores(
      parts, [](void* context, int which) { (*static_cast<TPart*>(context))(which); }, &part);
}

// Two halves, on the caller and helper 1.
template <class TPart>
void RunOnTwoCores(TPart& part) {
  RunOnCores(2, part);
}

// The threads that share batches: as many as leave the sort's worker a processor of its own, two at
// the least and MostParts at the most, from the processors the process may run on when first asked.
// Two on two processors: a third thread there would not shorten the work, only take the worker's
// time while the worker is busy.
int BatchParts();

// Runs batch(part, b) for every b = 0 .. batches - 1 on BatchParts() threads, the caller and
// helpers, which take the batches in turn, so that a thread the scheduler gives more of a
// processor does more; part is the thread's, 0 the caller's, and no batch runs twice. batch must
// not throw.
template <class TBatch>
void RunBatchesOnCores(int batches, TBatch& batch) {
  std::atomic<int> next{0};
  auto part = [&](int which) {
    for (int b; (b = next.fetch_add(1, std::memory_order_relaxed)) < batches;)
      batch(which, b);
  };
  RunOnCores(BatchParts(), part);
}
