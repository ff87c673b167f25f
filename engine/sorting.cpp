// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sorting.h"

#include <algorithm>
#include <cstring>

#include "engine/filling.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/sorting_algorithm.h"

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

void TSorting::Start() {
  if (Running_.load(std::memory_order_relaxed) != 0) return;
  // A worker that ended the run by itself may still be on its way out: waited for before its
  // handle is replaced, so that no thread of the run is left behind.
  if (Thread_ != nullptr) {
    Thread_->WaitFor();
    Thread_.reset();
  }
  Failure_.reset();
  auto argument =
      std::make_unique<TWorkerArgument>(TWorkerArgument{Algorithm_, shared_from_this()});
  // Set before the worker exists, so that its first step sees a running run.
  Running_.store(1, std::memory_order_relaxed);
  try {
    Thread_ = TThread::Create(&TSortingAlgorithm::RunAlgorithmThreaded, argument.get());
  } catch (...) {
    Running_.store(0, std::memory_order_release);
    throw;
  }
  argument.release();  // the worker's now
}

void TSorting::Stop() {
  Running_.store(0, std::memory_order_release);
  // The worker never waits for itself, nor touches the handle that Start may still be storing; its
  // thread ends when it returns from its entry.
  if (TSortingAlgorithm::IsWorkerOf(*this) || Thread_ == nullptr) return;
  Thread_->WaitFor();
  Thread_.reset();
}
