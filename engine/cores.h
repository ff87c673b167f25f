// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

// Work split into independent parts, run on several cores: the first part on the calling thread,
// each other part on a helper thread of its own, so that the window's tick at a hundred million
// elements does not wait for one core. Each helper is made at the first call that needs it and
// waits, asleep, for the next one. Where the processors are few, the sort's worker lends its own to
// the batches instead (TLender, below).
//
// Runs part(0) on the calling thread and part(1) .. part(parts - 1) (parts at most MostParts) on
// helpers 1 .. parts - 1, and returns when every part has returned; whatever a helper's part wrote
// is then visible to the caller, and what part(0) threw reaches the caller once the helpers' parts
// have returned. Only part(0) may throw. A part whose helper could not be had (no thread, or no
// memory for one) runs on the caller after part(0); every part runs on the caller when called from
// within a part, on any thread. One caller at a time: the helpers serve one call (debug builds
// assert it). (A function and its context rather than a std::function, which can allocate: a tick
// allocates nothing.)
//
// Once part(0) has returned, a part not begun yet is waited for (Wait), or left out (Skip), then
// never running: for parts that take their work from what is left, which part(0) has left none
// of. A thread that has not come to its part in time then keeps nobody waiting. With lend (and
// Skip), the second part may go to the lender instead of helper 1 (TLender, below).
inline constexpr int MostParts = 3;
enum class EUnbegun { Wait, Skip };
void RunOnCores(int parts, void (*part)(void* context, int part), void* context,
                EUnbegun unbegun = EUnbegun::Wait, bool lend = false);

template <class TPart>
void RunOnCores(int parts, TPart& part, EUnbegun unbegun = EUnbegun::Wait, bool lend = false) {
  RunOnCores(
      parts, [](void* context, int which) { (*static_cast<TPart*>(context))(which); }, &part,
      unbegun, lend);
}

// One call of a part, between the caller and the thread that runs it. Call counts, not flags: a
// call is run once, by whoever takes it first, its thread or (leaving it out) its caller, and the
// caller waits for its own call's number. One caller at a time (debug builds assert it).
class TCallBox {
 public:
  // The caller: offers a call of part(context, which); its thread is to be told.
  void Offer(void (*part)(void*, int), void* context, int which);
  // The caller, after its own part: ends the call, waiting for it where it was begun or unbegun
  // is Wait, leaving it out where not.
  void End(EUnbegun unbegun);
  // The caller, after Offer: wakes a thread asleep in Await.
  void Notify();
  // The thread: waits, asleep, for a call after call number served; the number of the last one.
  uint32_t Await(uint32_t served);
  // The thread: runs call number call unless it was left out; whether it ran.
  bool Run(uint32_t call);

 private:
  friend class TLender;
  // Takes call number call for whoever asks first: every call before it has been taken, since a
  // caller offers its next call only once the last one was ended.
  bool Take(uint32_t call);

  std::atomic<uint32_t> Called_{0};
  std::atomic<uint32_t> Begun_{0};
  std::atomic<uint32_t> Done_{0};
  void (*Part_)(void*, int) = nullptr;  // written before Called_, read after it
  void* Context_ = nullptr;
  int Which_ = 0;
  std::atomic<bool> Serving_{false};  // a call is under way
};

// A thread that lends its processor to the batches (RunBatchesOnCores) while it does work of its
// own: the sort's worker, on a machine of two or three processors, where a helper would share the
// worker's processor and, woken there by the caller, most often the caller's. The lender looks for
// a call when woken and at its own pace; a call it has not begun by the time the caller ran out of
// batches is left out, so that a lender asleep or held keeps nobody waiting.
class TLender {
 public:
  virtual ~TLender() = default;
  // On the lending thread, once Wake has asked it to (after an acquire that saw Wake's release):
  // runs the call offered, unless its caller has left it out; whether it ran one.
  bool Serve();

 protected:
  // From the caller's thread, after the call is offered: asks the lending thread, with release,
  // to call Serve soon.
  virtual void Wake() = 0;

 private:
  friend void RunOnCores(int, void (*)(void*, int), void*, EUnbegun, bool);
  TCallBox Box_;
};

// From now on the batches are lent to lender, the last one made known; EndLending stops that,
// unless another one has been made known since. Either on any thread; a lender outlives the calls
// made while it was known (the sort's run outlives the ticks that show it).
void LendProcessor(TLender* lender);
void EndLending(TLender* lender);

// Two halves, on the caller and helper 1.
template <class TPart>
void RunOnTwoCores(TPart& part) {
  RunOnCores(2, part);
}

// The threads that share batches: as many as leave the sort's worker a processor of its own, two at
// the least and MostParts at the most, from the processors the process may run on when first asked.
// Two on two or three processors, where the second is the sort's worker while it lends its
// processor: a third thread there would not shorten the work, only take the worker's time.
int BatchParts();

// Runs batch(part, b) for every b = 0 .. batches - 1 on BatchParts() threads, the caller and
// helpers (or the lender), which take the batches in turn, so that a thread the scheduler gives
// more of a processor does more; part is the thread's, 0 the caller's, and no batch runs twice. A
// thread that has not begun when the caller has run out of batches is left out. With lend, the
// batches may be lent to the lender (worth its time only where they are many). batch must not
// throw.
template <class TBatch>
void RunBatchesOnCores(int batches, TBatch& batch, bool lend = false) {
  std::atomic<int> next{0};
  auto part = [&](int which) {
    for (int b; (b = next.fetch_add(1, std::memory_order_relaxed)) < batches;)
      batch(which, b);
  };
  RunOnCores(BatchParts(), part, EUnbegun::Skip, lend);
}
