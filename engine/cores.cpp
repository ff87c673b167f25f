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

// A helper's mailbox. Call counts, not flags: the helper runs each call once, and the caller
// waits for its own call's number.
struct THelper {
  explicit THelper(int part) : Which(part) {}

  const int Which;  // the part it runs
  std::atomic<uint32_t> Called{0};
  std::atomic<uint32_t> Done{0};
  void (*Part)(void*, int) = nullptr;  // written before Called, read after it
  void* Context = nullptr;
  std::atomic<bool> Serving{false};  // a call is under way: there is one caller at a time
  std::unique_ptr<TThread> Thread;

  static void* Serve(void* argument) {
    auto* helper = static_cast<THelper*>(argument);
    InPart = true;
    uint32_t served = 0;
    for (;;) {
      helper->Called.wait(served, std::memory_order_acquire);
      served = helper->Called.load(std::memory_order_acquire);
      helper->Part(helper->Context, helper->Which);
      helper->Done.store(served, std::memory_order_release);
      helper->Done.notify_one();
    }
  }

  void Call(void (*part)(void*, int), void* context) {
    [[maybe_unused]] const bool serving = Serving.exchange(true, std::memory_order_relaxed);
    assert(!serving && "RunOnCores: one caller at a time");
    Part = part;
    Context = context;
    Called.fetch_add(1, std::memory_order_release);
    Called.notify_one();
  }

  void Join() {
    const uint32_t call = Called.load(std::memory_order_relaxed);  // only the caller adds to it
    for (uint32_t done = Done.load(std::memory_order_acquire); done != call;
         done = Done.load(std::memory_order_acquire)) {
      Done.wait(done, std::memory_order_acquire);
    }
    Serving.store(false, std::memory_order_relaxed);
  }
};

// Helper p (1 .. MostParts - 1) lives as long as the process; its thread ends with it. Made at the
// first call that can have it: without memory or a thread for it, the call runs its part itself and
// a later one tries again. (Read and written by the one caller of the moment.)
THelper* Helper(int p) {
  static std::atomic<THelper*> made[MostParts]{};
  if (THelper* helper = made[p].load(std::memory_order_acquire)) return helper;
  try {
    auto helper = std::make_unique<THelper>(p);
    helper->Thread = TThread::Create(&THelper::Serve, helper.get());
    made[p].store(helper.get(), std::memory_order_release);
    return helper.release();
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

}  // namespace

int BatchParts() {
  static const int parts = std::clamp(static_cast<int>(UsableProcessors()) - 1, 2, MostParts);
  return parts;
}

void RunOnCores(int parts, void (*part)(void* context, int part), void* context) {
  assert(parts >= 1 && parts <= MostParts);
  if (InPart) {
    for (int p = 0; p < parts; ++p)
      part(context, p);
    return;
  }
  THelper* helpers[MostParts] = {};
  for (int p = 1; p < parts; ++p)
    if ((helpers[p] = Helper(p)) != nullptr) helpers[p]->Call(part, context);
  // A helper's part may still be running when the caller's part throws: wait for them either way.
  struct TJoin {
    THelper** Helpers;
    int Parts;
    ~TJoin() {
      for (int p = 1; p < Parts; ++p)
        if (Helpers[p] != nullptr) Helpers[p]->Join();
      InPart = false;
    }
  } join{helpers, parts};
  InPart = true;
  part(context, 0);
  for (int p = 1; p < parts; ++p)
    if (helpers[p] == nullptr) part(context, p);
}
