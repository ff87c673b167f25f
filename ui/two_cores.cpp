// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/two_cores.h"

#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>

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

  void Serve() {
    InPart = true;
    uint32_t served = 0;
    for (;;) {
      Called.wait(served, std::memory_order_acquire);
      served = Called.load(std::memory_order_acquire);
      Part(Context, 1);
      Done.store(served, std::memory_order_release);
      Done.notify_one();
    }
  }
};

// The helper lives as long as the process; its thread ends with it.
THelper* Helper() {
  static THelper* const helper = []() -> THelper* {
    auto* made = new THelper;
    try {
      std::thread(&THelper::Serve, made).detach();
    } catch (const std::system_error&) {
      delete made;
      return nullptr;
    }
    return made;
  }();
  return helper;
}

}  // namespace

void RunOnTwoCores(void (*part)(void* context, int part), void* context) {
  THelper* helper = InPart ? nullptr : Helper();
  if (helper == nullptr) {
    part(context, 0);
    part(context, 1);
    return;
  }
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
    }
  } join{helper, call};
  part(context, 0);
}
