// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sorting_algorithm.h"

#include <cstdio>
#include <exception>
#include <new>

#include "engine/platform.h"

namespace {

// The run whose worker the calling thread is, set for the life of the worker's entry.
thread_local const TSorting* WorkerRun = nullptr;

TAlgorithmEntry TestAlgorithm{};

}  // namespace

std::unique_ptr<TSortingAlgorithm> CreateAlgorithm(std::string_view name) {
  for (const TAlgorithmEntry& entry : Algorithms) {
    if (entry.Name == name) return entry.Create();
  }
  if (TestAlgorithm.Create != nullptr && TestAlgorithm.Name == name) return TestAlgorithm.Create();
  return nullptr;
}

void RegisterAlgorithmForTesting(std::string_view name,
                                 std::unique_ptr<TSortingAlgorithm> (*create)()) {
  TestAlgorithm = {name, create};
}

// The run's worker is started and ended here, beside its entry, so that the run itself knows no
// algorithm; and here its counts are read, which the worker reads from words of its own.
void TSorting::Start() {
  if (Running_.load(std::memory_order_relaxed) != 0) return;
  // A worker that ended the run by itself may still be on its way out: waited for before its
  // handle is replaced, so that no thread of the run is left behind.
  if (Thread_ != nullptr) {
    Thread_->WaitFor();
    Thread_.reset();
  }
  Failure_.reset();
  Tally_ = {};
  A.ResetWrites();
  PublishCounts();
  RunTime_.Begin();
  auto argument =
      std::make_unique<TWorkerArgument>(TWorkerArgument{Algorithm_, shared_from_this()});
  // Set before the worker exists, so that its first step sees a running run.
  Running_.store(1, std::memory_order_relaxed);
  LendProcessor(&Lender_);
  try {
    Thread_ = TThread::Create(&TSortingAlgorithm::RunAlgorithmThreaded, argument.get());
  } catch (...) {
    EndLending(&Lender_);
    RunTime_.Hold();
    Running_.store(0, std::memory_order_release);
    throw;
  }
  argument.release();  // the worker's now
}

void TSorting::Stop() {
  // The worker publishes its final counts and ends the run's time, before the release that the
  // window's IsRunning sees.
  if (TSortingAlgorithm::IsWorkerOf(*this)) {
    PublishCounts();
    RunTime_.Hold();
  }
  EndLending(&Lender_);
  Running_.store(0, std::memory_order_release);
  WakeHolder();  // a paused run's worker goes on to see the stop
  // The worker never waits for itself, nor touches the handle that Start may still be storing; its
  // thread ends when it returns from its entry.
  if (TSortingAlgorithm::IsWorkerOf(*this) || Thread_ == nullptr) return;
  Thread_->WaitFor();
  Thread_.reset();
}

TCounts TSorting::Counts() const {
  TCounts counts;
  if (TSortingAlgorithm::IsWorkerOf(*this)) {
    counts = Tally();
  } else {
    counts = Published();
    if ((Asked_.load(std::memory_order_relaxed) & CountsWanted) == 0)
      Asked_.fetch_or(CountsWanted, std::memory_order_relaxed);
  }
  counts.RunNs = RunTime_.Ns();
  return counts;
}

int32_t TSortingAlgorithm::RunAlgorithm(const std::string& name, TSorting& run) {
  // An algorithm that cannot get its working memory (Mergesort's buffer at the largest counts)
  // ends the run, which tells why, instead of the program.
  try {
    std::unique_ptr<TSortingAlgorithm> algorithm = CreateAlgorithm(name);
    if (algorithm == nullptr) {
      std::fputs("Da ist was kaputt.", stderr);
      std::fflush(stderr);
    } else {
      if (run.Tones() != nullptr) run.Tones()->BeginRun();
      algorithm->Run(run);
      // Finished, not stopped: the ear hears whether the array came out sorted.
      if (run.Tones() != nullptr && run.IsRunning()) run.Tones()->Sweep(run.A);
    }
  } catch (const std::bad_alloc& error) {
    run.Fail(true, error.what());
  } catch (const std::exception& error) {
    run.Fail(false, error.what());
  } catch (...) {
    run.Fail(false, "Unbekannter Fehler");
  }
  if (run.Failure()) {
    std::fputs(run.Failure()->Message.data(), stderr);
    std::fflush(stderr);
  }
  run.Stop();
  return 0;
}

void* TSortingAlgorithm::RunAlgorithmThreaded(void* argument) {
  std::unique_ptr<TWorkerArgument> worker(static_cast<TWorkerArgument*>(argument));
  WorkerRun = worker->Run.get();
  RunAlgorithm(worker->Name, *worker->Run);
  WorkerRun = nullptr;
  return nullptr;
}

bool TSortingAlgorithm::IsWorkerOf(const TSorting& run) {
  return WorkerRun == &run;
}
