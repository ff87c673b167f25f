// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <thread>

#include "engine/cores.h"

// A lender for the tests, as a sort's worker is one: counts the calls offered to it, and, made
// serving, runs them on a thread of its own, which looks for one all the time, counting those it
// ran. Stop ends that thread, before a child process exits (std::exit destroys no locals).
class TTestLender : public TLender {
 public:
  explicit TTestLender(bool serving) {
    if (!serving) return;
    Thread_ = std::thread([this] {
      while (!Done_.load(std::memory_order_relaxed))
        if (Serve()) Served_.fetch_add(1, std::memory_order_relaxed);
    });
  }
  ~TTestLender() override { Stop(); }
  void Stop() {
    Done_ = true;
    if (Thread_.joinable()) Thread_.join();
  }

  int Wakes() const { return Wakes_.load(std::memory_order_relaxed); }
  int Served() const { return Served_.load(std::memory_order_relaxed); }
  std::thread::id Thread() const { return Thread_.get_id(); }

 private:
  void Wake() override { Wakes_.fetch_add(1, std::memory_order_relaxed); }

  std::atomic<int> Wakes_{0};
  std::atomic<bool> Done_{false};
  std::atomic<int> Served_{0};
  std::thread Thread_;
};
