// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sorting.h"

#include <algorithm>
#include <cstring>

#include "engine/filling.h"
#include "engine/platform.h"
#include "engine/random.h"

namespace {

// The seed of every run, when the user chose one: read and written on the thread that creates runs.
std::optional<uint32_t> EveryRunSeed;

}  // namespace

void TSorting::SeedEveryRun(std::optional<uint32_t> seed) {
  EveryRunSeed = seed;
}

std::optional<uint32_t> TSorting::SeedOfEveryRun() {
  return EveryRunSeed;
}

std::shared_ptr<TSorting> TSorting::Create(const std::string& name, int32_t n, EOrders order,
                                           wxFrame* frame, const TFillProgress& progress) {
  auto run = std::make_shared<TSorting>();
  // Every run reseeds, so two runs created in the same millisecond get the same values.
  SeedRandom(static_cast<int32_t>(EveryRunSeed.value_or(MillisecondsSinceBoot())));
  TIntArray a(static_cast<size_t>(std::max(n, 0)));
  if (!FillElements(a, order, progress)) return nullptr;
  run->Algorithm_ = name;
  run->Frame_ = frame;
  run->L = -1;
  run->R = -1;
  run->A = std::move(a);
  return run;
}

TSorting::~TSorting() = default;  // a thread still held is released without waiting

void TSorting::Fail(bool outOfMemory, const char* message) noexcept {
  TFailure failure;
  failure.OutOfMemory = outOfMemory;
  size_t length = std::min(std::strlen(message), failure.Message.size() - 1);
  // Not within a character: a UTF-8 continuation byte is 10xxxxxx.
  while (length > 0 && (static_cast<unsigned char>(message[length]) & 0xc0) == 0x80)
    --length;
  std::memcpy(failure.Message.data(), message, length);
  Failure_ = failure;
}

void TSorting::WakeHolder() {
  Wake_.fetch_add(1, std::memory_order_release);
  Wake_.notify_all();
}

void TSorting::SetPaused(bool paused) {
  Paused_.store(paused ? 1 : 0, std::memory_order_relaxed);
  WakeHolder();
}

void TSorting::StepOnce() {
  if (Paused_.load(std::memory_order_relaxed) == 0) {
    SetPaused(true);
    return;
  }
  StepsLet_.fetch_add(1, std::memory_order_relaxed);
  WakeHolder();
}

void TSorting::HoldWhilePaused() {
  Holding_.store(1, std::memory_order_release);
  for (;;) {
    // Read before the conditions, so that a change after them is a change of this word, which
    // the wait below sees.
    const uint32_t seen = Wake_.load(std::memory_order_acquire);
    if (Running_.load(std::memory_order_relaxed) == 0) break;
    if (Paused_.load(std::memory_order_relaxed) == 0) break;
    if (StepsLet_.load(std::memory_order_relaxed) != StepsTaken_) {
      ++StepsTaken_;
      break;
    }
    Wake_.wait(seen, std::memory_order_acquire);
  }
  Holding_.store(0, std::memory_order_release);
}
