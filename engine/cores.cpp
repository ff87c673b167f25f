// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cores.h"

#include <atomic>
#include <cassert>
#include <cstdint>
#include <memory>
#include <new>
#include <system_error>

#include "engine/platform.h"

namespace {

// Set while the calling thread runs a part, and for good on the helper, which runs nothing else: a
// call from within a part runs both halves on its own thread (the helper would wait for itself).
thread_local bool InPart = false;

// The helper's mailbox. Call counts, not flags: the helper runs each call once, and the caller
// waits for its own call's number.
struct THelper {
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
      helper->Part(helper->Context, 1);
      helper->Done.store(served, std::memory_order_release);
      helper->Done.notify_one();
    }
  }
};

// The helper lives as long as the process; its thread ends with it. Made at the first call that
// can have it: without memory or a thread for it, the call runs both halves itself and a later one
// tries again. (Read and written by the one caller of the moment.)
THelper* Helper() {
  static std::atomic<THelper*> made{nullptr};
  if (THelper* helper = made.load(std::memory_order_acquire)) return helper;
  try {
    auto helper = std::make_unique<THelper>();
    helper->Thread = TThread::Create(&THelper::Serve, helper.get());
    made.store(helper.get(), std::memory_order_release);
    return helper.release();
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

}  // namespace

void RunOnTwoCores(void (*part)(void* context, int part), void* context) {
  THelper* helper = InPart ? nullptr : Helper();
  if (helper == nullptr) {
    part(context, 0);
    part(context, 1);
    return;
  }
  [[maybe_unused]] const bool serving = helper->Serving.exchange(true, std::memory_order_relaxed);
  assert(!serving && "RunOnTwoCores: one caller at a time");
  InPart = true;
  helper->Part = part;
  helper->Context = context;
  const uint32_t call = helper->Called.fetch_add(1, std::memory_order_release) + 1;
  helper->Called.notify_one();
  // The helper's half may still be running when the caller's half throws: wait for it either way.
  struct TJoin {
    THelper* Helper;
    uint32_t Call;
    ~TJoin() {
      for (uint32_t done = Helper->Done.load(std::memory_order_acquire); done != Call;
           done = Helper->Done.load(std::memory_order_acquire)) {
        Helper->Done.wait(done, std::memory_order_acquire);
      }
      InPart = false;
      Helper->Serving.store(false, std::memory_order_relaxed);
    }
  } join{helper, call};
  part(context, 0);
}
