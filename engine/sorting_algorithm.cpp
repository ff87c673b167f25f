// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sorting_algorithm.h"

#include <cstdio>
#include <exception>
#include <new>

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
