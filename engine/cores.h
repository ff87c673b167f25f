// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

// Work that splits into two independent halves, run on both cores: the second half on a helper
// thread while the first runs on the caller, so that the window's tick at a hundred million
// elements uses both cores (the sort's worker sleeps most of the time). The helper is made at the
// first call and waits, asleep, for the next one.
//
// Runs part(0) on the calling thread and part(1) on the helper, and returns when both have
// returned; whatever part(1) wrote is then visible to the caller, and what part(0) threw reaches
// the caller once part(1) has returned. part(1) must not throw. Runs both halves on the caller
// when there is no helper (no thread, or no memory for one, could be had) and when called from
// within a part, on either thread. One caller at a time: the helper serves one call (debug builds
// assert it). (A function and its context rather than a std::function, which can allocate: a tick
// allocates nothing.)
void RunOnTwoCores(void (*part)(void* context, int part), void* context);

template <class TPart>
void RunOnTwoCores(TPart& part) {
  RunOnTwoCores([](void* context, int which) { (*static_cast<TPart*>(context))(which); }, &part);
}

// Runs batch(part, b) for every b = 0 .. batches - 1 on both cores, which take the batches in turn,
// so that the core the sort's worker leaves more of does more; part is the core's, 0 the caller's
// and 1 the helper's, and no batch runs twice. batch must not throw.
template <class TBatch>
void RunBatchesOnTwoCores(int batches, TBatch& batch) {
  std::atomic<int> next{0};
  auto part = [&](int which) {
    for (int b; (b = next.fetch_add(1, std::memory_order_relaxed)) < batches;)
      batch(which, b);
  };
  RunOnTwoCores(part);
}
