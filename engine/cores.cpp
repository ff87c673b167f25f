// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cores.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <memory>
#include <new>
#include <system_error>

#include "engine/platform.h"

namespace {

// Set while the calling thread runs a part, and for good on a helper, which runs nothing else: a
// call from within a part runs every part on its own thread (a helper would wait for itself).
thread_local bool InPart = false;

}  // namespace

bool TCallBox::Take(uint32_t call) {
  uint32_t before = call - 1;
  return Begun_.compare_exchange_strong(before, call, std::memory_order_acq_rel);
}

void TCallBox::Offer(void (*part)(void*, int), void* context, int which) {
  [[maybe_unused]] const bool serving = Serving_.exchange(true, std::memory_order_relaxed);
  assert(!serving && "RunOnCores: one caller at a time");
  Part_ = part;
  Context_ = context;
  Which_ = which;
  Called_.fetch_add(1, std::memory_order_release);
}

// The calls' words sleep and wake through the system's own wait on a word (WaitOnWord), not
// std::atomic's wait and notify: libstdc++ 12's notify_one skips the wake when its count of waiters
// reads zero, and that count is read after a plain release store without a fence, so that a waiter
// that had just looked at the word's old value slept on (a caller and two helpers lost a wake
// within a second of short calls).
void TCallBox::Notify() {
  WakeWordWaiters(Called_);
}

uint32_t TCallBox::Await(uint32_t served) {
  uint32_t called;
  while ((called = Called_.load(std::memory_order_acquire)) == served)
    WaitOnWord(Called_, served);
  return called;
}

bool TCallBox::Run(uint32_t call) {
  if (!Take(call)) return false;  // its caller left it out
  const bool inPart = InPart;
  InPart = true;
  Part_(Context_, Which_);
  InPart = inPart;
  Done_.store(call, std::memory_order_release);
  WakeWordWaiters(Done_);
  return true;
}

void TCallBox::End(EUnbegun unbegun) {
  const uint32_t call = Called_.load(std::memory_order_relaxed);  // only the caller adds to it
  if (unbegun == EUnbegun::Wait || !Take(call)) {
    for (uint32_t done = Done_.load(std::memory_order_acquire); done != call;
         done = Done_.load(std::memory_order_acquire)) {
      WaitOnWord(Done_, done);
    }
  }
  Serving_.store(false, std::memory_order_relaxed);
}

bool TLender::Serve() {
  const uint32_t call = Box_.Called_.load(std::memory_order_acquire);
  return call != Box_.Begun_.load(std::memory_order_relaxed) && Box_.Run(call);
}

namespace {

// A helper thread, which serves the calls of one part (helper p, part p), asleep between them.
struct THelper {
  TCallBox Box;
  std::unique_ptr<TThread> Thread;

  static void* Serve(void* argument) {
    auto* helper = static_cast<THelper*>(argument);
    InPart = true;
    uint32_t served = 0;
    for (;;) {
      served = helper->Box.Await(served);
      helper->Box.Run(served);
    }
  }
};

// Helper p (1 .. MostParts - 1) lives as long as the process; its thread ends with it. Made at the
// first call that can have it: without memory or a thread for it, the call runs its part itself and
// a later one tries again. (Read and written by the one caller of the moment.)
THelper* Helper(int p) {
  static std::atomic<THelper*> made[MostParts]{};
  if (THelper* helper = made[p].load(std::memory_order_acquire)) return helper;
  try {
    auto helper = std::make_unique<THelper>();
    helper->Thread = TThread::Create(&THelper::Serve, helper.get());
    made[p].store(helper.get(), std::memory_order_release);
    return helper.release();
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

std::atomic<TLender*> Lender{nullptr};

}  // namespace

void LendProcessor(TLender* lender) {
  Lender.store(lender, std::memory_order_release);
}

void EndLending(TLender* lender) {
  Lender.compare_exchange_strong(lender, nullptr, std::memory_order_acq_rel);
}

int BatchParts() {
  static const int parts = std::clamp(static_cast<int>(UsableProcessors()) - 1, 2, MostParts);
  return parts;
}

void RunOnCores(int parts, void (*part)(void* context, int part), void* context, EUnbegun unbegun,
                bool lend) {
  assert(parts >= 1 && parts <= MostParts);
  assert(!lend || unbegun == EUnbegun::Skip);
  if (InPart) {
    for (int p = 0; p < parts; ++p)
      part(context, p);
    return;
  }
  // Where the helpers would share the lender's processor, the lender takes the second part
  // instead, at its own pace: it is left out of a call it has not begun in time.
  static const bool shared = UsableProcessors() <= 3;
  TLender* const lender =
      lend && parts == 2 && shared ? Lender.load(std::memory_order_acquire) : nullptr;
  TCallBox* boxes[MostParts] = {};
  for (int p = 1; p < parts; ++p) {
    if (p == 1 && lender != nullptr) {
      boxes[p] = &lender->Box_;
      boxes[p]->Offer(part, context, p);
      lender->Wake();
    } else if (THelper* helper = Helper(p)) {
      boxes[p] = &helper->Box;
      boxes[p]->Offer(part, context, p);
      boxes[p]->Notify();
    }
  }
  // A helper's part may still be running when the caller's part throws: wait for them either way.
  struct TEnd {
    TCallBox** Boxes;
    int Parts;
    EUnbegun Unbegun;
    ~TEnd() {
      for (int p = 1; p < Parts; ++p)
        if (Boxes[p] != nullptr) Boxes[p]->End(Unbegun);
      InPart = false;
    }
  } end{boxes, parts, unbegun};
  InPart = true;
  part(context, 0);
  for (int p = 1; p < parts; ++p)
    if (boxes[p] == nullptr) part(context, p);
}
