// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/large_array.h"
#include "engine/sorting.h"

// The base of all sorting algorithms, and the bridge from a run to them: the worker's entry, the
// registry that finds the algorithm for a name, and what every algorithm compares and moves with,
// which counts it as the run's.
//
// Step protocol: before each step the algorithm writes the markers L and R with the positions the
// step concerns, then calls run.Update(1) (a pass step: a pass, sweep, partition, merge) or
// run.Update(2) (a detail step: a comparison or move inside it). When a step returns 0 the run has
// been stopped: the algorithm takes no further step (Heapsort stopped in its build: one) and
// returns from every method that takes steps, each telling its caller through its result. It
// writes neither markers nor elements any more, except to leave every value in the array: the
// value an insertion holds, the rest of a merge's copy back.
class TSortingAlgorithm {
 public:
  virtual ~TSortingAlgorithm() = default;

  // Runs the algorithm registered under name (compared exactly) on the calling thread, then stops
  // the run, whatever happened. An unknown name writes "Da ist was kaputt." to standard error, an
  // algorithm that throws (no memory for its buffer) the error's message. An algorithm that
  // finished without being stopped hands over the sweep over its array to the run's tones.
  static int32_t RunAlgorithm(const std::string& name, TSorting& run);
  // The worker thread's entry; argument is a TWorkerArgument, which the worker owns.
  static void* RunAlgorithmThreaded(void* argument);
  // Whether the calling thread is the worker of run.
  static bool IsWorkerOf(const TSorting& run);

  // Sorts run.A in place into ascending order, or returns early when the run is stopped.
  virtual int32_t Run(TSorting& run) = 0;

  // Exchanges values[i] and values[j]: two writes, which the array counts; touches neither the
  // markers nor the steps. Always inlined, like the elements' reads and writes.
  [[gnu::always_inline]] static int32_t Swap_(TIntArray& values, int32_t i, int32_t j) {
    values.Exchange(static_cast<size_t>(i), static_cast<size_t>(j));
    return 0;
  }

  // x < y and x > y, for an element against an element or a value held from the array, counted
  // as one of the run's comparisons. Comparisons of positions and bounds are not written with
  // these: they are not the sort's.
  [[gnu::always_inline]] static bool Less_(TSorting& run, int32_t x, int32_t y) {
    ++run.Tally_.Comparisons;
    return x < y;
  }
  [[gnu::always_inline]] static bool Greater_(TSorting& run, int32_t x, int32_t y) {
    ++run.Tally_.Comparisons;
    return x > y;
  }

  // Comparisons that a loop makes many of between two steps (a Quicksort's scans), or a step
  // several of (a Heapsort's of a parent with its children), counted in a register and added to
  // the run's count once, when this goes out of scope: made and ended between the same two steps,
  // so that the counts at every step are exact. An add to memory at every comparison costs such a
  // loop one more store and a load waiting for it.
  class TComparisons_ {
   public:
    [[gnu::always_inline]] explicit TComparisons_(TSorting& run) : Run_(run) {}
    [[gnu::always_inline]] ~TComparisons_() { Run_.Tally_.Comparisons += Made_; }
    TComparisons_(const TComparisons_&) = delete;
    TComparisons_& operator=(const TComparisons_&) = delete;

    [[gnu::always_inline]] bool Less(int32_t x, int32_t y) {
      ++Made_;
      return x < y;
    }
    [[gnu::always_inline]] bool Greater(int32_t x, int32_t y) {
      ++Made_;
      return x > y;
    }

   private:
    TSorting& Run_;
    uint64_t Made_ = 0;
  };

  // Stores value at buffer[i], in an auxiliary array of the algorithm's own, counted as one of the
  // run's writes there.
  [[gnu::always_inline]] static void WriteAux_(TSorting& run, TLargeArray<int32_t>& buffer,
                                               int32_t i, int32_t value) {
    buffer[static_cast<size_t>(i)] = value;
    ++run.Tally_.AuxWrites;
  }
};

// What the worker holds while it runs: the algorithm name and the run itself.
struct TWorkerArgument {
  std::string Name;
  std::shared_ptr<TSorting> Run;
};

// One registry entry: a name of the window's algorithm list and the factory of its class.
struct TAlgorithmEntry {
  std::string_view Name;
  std::unique_ptr<TSortingAlgorithm> (*Create)();
};

// The registered algorithms, in the order in which names are compared.
extern const std::array<TAlgorithmEntry, 13> Algorithms;

// A new instance of the algorithm registered under name, or null.
std::unique_ptr<TSortingAlgorithm> CreateAlgorithm(std::string_view name);

// Tests of the run itself add an algorithm of their own under a name outside the list. Called
// before any run starts; the name is looked up after the registered ones.
void RegisterAlgorithmForTesting(std::string_view name,
                                 std::unique_ptr<TSortingAlgorithm> (*create)());
