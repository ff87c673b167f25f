// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/cores.h"
#include "engine/counts.h"
#include "engine/filling.h"
#include "engine/int_array.h"
#include "engine/orders.h"
#include "engine/platform.h"
#include "engine/run_time.h"
#include "engine/tempo.h"
#include "sound/tones.h"

class wxFrame;
class TThread;

// One sort of one array by one algorithm. The window creates a run for every start, starts it,
// polls it on its timer and stops it; the algorithm, on the run's worker thread, sorts A in place,
// writes the markers L and R and calls Update at every step.
//
// Threads: A, L, R, the running flag and the word of what is asked of the steps (details shown,
// counts wanted, a tick's batches lent) are the words the worker and the window share, each read
// and written whole (relaxed; the batches' call is handed over with release and acquire). The
// worker clears the running flag with release and IsRunning reads it with acquire, so a window that
// sees a stopped run copies the final array. The counts are the worker's own words, which only it
// touches while it runs; it publishes them into words of their own when another thread has asked
// for them, when it holds and when it ends, and Counts reads those whole (relaxed). Start zeroes
// both before the worker exists; the worker publishes its final counts before it releases the
// running flag.
class TSorting : public std::enable_shared_from_this<TSorting> {
 public:
  static constexpr int FPS = 50;  // view refreshes per second; the window's timer is 1000 / FPS ms

  // Called at every step on the worker, before Update returns: level 1 is a pass step, 2 a detail
  // step; paced says whether the step is to take its 1 ms (level 1, or details shown).
  using TPacer = std::function<void(uint8_t level, bool paced)>;

  // Seeds the random service from the millisecond clock, or with the seed of every run when one is
  // set, and makes the n elements (n >= 0), all within 0..n-1, in the given order; the markers
  // start at -1. Nothing is started. Throws std::bad_alloc when the array cannot be allocated.
  // Returns null, making no run, when progress stops the filling.
  static std::shared_ptr<TSorting> Create(const std::string& name, int32_t n, EOrders order,
                                          wxFrame* frame, const TFillProgress& progress = {});
  // From now on every run is seeded with seed instead of the clock, so that the same count and
  // order make the same elements whatever the algorithm; no seed returns to the clock. Called on
  // the thread that creates the runs.
  static void SeedEveryRun(std::optional<uint32_t> seed);
  static std::optional<uint32_t> SeedOfEveryRun();

  TSorting() = default;
  TSorting(const TSorting&) = delete;
  TSorting& operator=(const TSorting&) = delete;
  ~TSorting();

  // Starts the worker, which runs the algorithm named at creation, with every count at zero. Does
  // nothing while running; after a run that its worker ended, waits for that worker first.
  // Throws std::system_error when no thread can be created; the run is then stopped. (Start and
  // Stop live beside the worker's entry, in sorting_algorithm.cpp.)
  void Start();
  // Ends the run. On the worker this publishes the final counts, ends the run's time and clears
  // the running flag; on any other thread it clears the flag and waits until the worker has
  // returned, also when the worker has ended the run itself and is on its way out, so that no
  // thread of the run outlives it (the program may exit next). Does nothing when the run is not
  // running and its worker has been waited for.
  void Stop();
  // Whether detail steps are paced; takes effect at the worker's next step.
  void ShowDetails(int32_t show) {
    if (show != 0) {
      Asked_.fetch_or(DetailsShown, std::memory_order_relaxed);
    } else {
      Asked_.fetch_and(~DetailsShown, std::memory_order_relaxed);
    }
  }
  int32_t ShowsDetails() const {
    return (Asked_.load(std::memory_order_relaxed) & DetailsShown) != 0 ? 1 : 0;
  }
  int32_t IsRunning() const { return Running_.load(std::memory_order_acquire); }
  // What the run has done since it started; a run that has ended keeps its final counts until it
  // starts again, a run never started has all zero. On the worker (in the pacer) the counts are
  // those of everything the algorithm did before this step, the steps before it among them: a step
  // counts once taken, when its Update returns, whether or not it saw the run stopped, so that a
  // stopped run's steps are every Update its algorithm called. Any other thread reads those the
  // worker published last: at its first step after that thread's (or another's) previous call, at
  // its hold, or at its end; so a window that reads them at every tick sees them a tick late while
  // the run goes, a held run's to the step it holds at, and an ended run's final ones. The time is
  // the time since Start up to now, or to the worker's end, without the time the worker was held
  // at a paced step of a paused run.
  TCounts Counts() const;

  // Pausing, from any thread but the worker: a paused run holds at its next paced step, before
  // that step's time, until it goes on, is let take one step, or is stopped. Set before Start, the
  // run holds at its first paced step. A new run is never paused.
  void SetPaused(bool paused);
  bool IsPaused() const { return Paused_.load(std::memory_order_relaxed) != 0; }
  // Lets a paused run take one paced step, after which it holds again; pauses a run that goes. A
  // step let on and not yet begun is not let on again.
  void StepOnce();
  // Whether the worker is holding at a paced step now.
  bool IsHolding() const { return Holding_.load(std::memory_order_acquire) != 0; }

  // The tempo, from any thread: the time of a paced step is the slider position's (NTempo), from
  // now on, the step under way included: a step that has already lasted its new time ends at once.
  // Steps shorter than a sleep keep their average on the clock, the worker sleeping whenever it is
  // a millisecond ahead. A run starts at NTempo::Plain, 1 ms a step. The run's tones, when it has
  // them (set them first), last the step's time.
  void SetTempo(int32_t position);
  int32_t Tempo() const { return Tempo_.load(std::memory_order_relaxed); }

  // One step of the algorithm, on the worker: the counts published when another thread has asked
  // for them (a bit of the word that says whether details are shown); a paced step of a paused run
  // held (while not paused, a load); a paced step's tones handed over, when the run has tones; the
  // pacer (by default a 1 ms sleep when paced, or the tempo's time, and no call at all when not
  // paced, so that an unpaced detail step costs a load, a compare and its count); the step
  // counted, last, as taken (counted before the pacer, the add costs the steps of a Heapsort and a
  // Shellsort measurably more); then whether the run is still running, read after the hold and
  // the sleep so that a stop during either counts here. Always inlined into the algorithms' loops,
  // which GCC would otherwise call it from in some (Mergesort's).
  [[gnu::always_inline]] uint8_t Update(uint8_t level) {
    bool paced = level == 1;
    if (const uint32_t asked = Asked_.load(std::memory_order_relaxed); asked != 0) {
      paced = Answer(asked) || paced;
    }
    if (paced && Paused_.load(std::memory_order_relaxed) != 0) HoldWhilePaused();
    if (paced && Tones_ != nullptr) Tones_->Step(A, L, R);
    if (Pacer_) {
      Pacer_(level, paced);
    } else if (paced) {
      if (Tempo_.load(std::memory_order_relaxed) == NTempo::Plain && Clock_ == nullptr) {
        SleepOneMillisecond();
      } else {
        PaceAtTempo();
      }
    }
    if (level == 1) {
      ++Tally_.PassSteps;
    } else {
      ++Tally_.DetailSteps;
    }
    return Running_.load(std::memory_order_relaxed) != 0 ? 1 : 0;
  }

  // Why a run ended before its algorithm had finished: the algorithm threw (Mergesort without
  // memory for its buffer, say). Set on the worker before it ends the run, so that whoever sees
  // the run stopped sees this too; cleared when the run starts.
  struct TFailure {
    bool OutOfMemory = false;            // std::bad_alloc
    std::array<char, 256> Message = {};  // the exception's, cut to whole UTF-8 characters
  };
  const std::optional<TFailure>& Failure() const { return Failure_; }
  // Notes the failure without allocating, so that it can be noted when memory has run out.
  void Fail(bool outOfMemory, const char* message) noexcept;

  // Replaces the default pacer; set before Start. Tests record the steps with it.
  void SetPacer(TPacer pacer) { Pacer_ = std::move(pacer); }
  // Replaces the system's clock under the default pacer, at every tempo; set before Start. Tests
  // run the tempo's schedule on a clock of their own with it.
  void SetPaceClock(TPaceClock* clock) { Clock_ = clock; }
  // Where the paced steps' tones go, and the sweep when the algorithm has finished; set before
  // Start. A run without tones is silent.
  void SetTones(std::shared_ptr<TTones> tones) { Tones_ = std::move(tones); }
  TTones* Tones() const { return Tones_.get(); }

  TIntArray A;  // the elements; the length never changes after Create
  TWord L{0};   // left marker: a position in A, -1 for none
  TWord R{0};   // right marker

 private:
  friend class TSortingAlgorithm;  // counts the algorithms' comparisons and buffer writes

  // What the worker has counted (A counts its writes): plain words, which only the worker reads
  // and writes while it runs, so that counting costs an add to memory. Declared right after the
  // markers, so that the words a step writes (the array's write count, the markers, the counts of
  // a comparison and of a detail step) lie together and close to the start of the run, where the
  // adds to them are short instructions; in the algorithms' tightest loops (a Shellsort's shifts)
  // a count further on cost measurably more.
  struct TTally {
    uint64_t Comparisons = 0;
    uint64_t DetailSteps = 0;
    uint64_t PassSteps = 0;
    uint64_t AuxWrites = 0;
  };
  TTally Tally_;
  // The worker's counts, and the counts as it last published them.
  TCounts Tally() const;
  TCounts Published() const;
  // The worker, at a step after another thread has asked for the counts, at a hold and at its
  // end: its counts into the words that other threads read, the request taken back first, so that
  // one made meanwhile is answered at the next step.
  void PublishCounts();
  // The worker, at a step when something is asked of it: the counts published when they are
  // wanted; whether detail steps are paced. Out of line, so that the steps' loops keep the code of
  // an unpaced detail step to the load and the compare.
  [[gnu::noinline]] bool Answer(uint32_t asked);

  // The worker, at a paced step of a paused run: waits (asleep, never spinning) until the run goes
  // on, may take this one step, or is stopped. Out of line: an unpaused step costs a load.
  [[gnu::noinline]] void HoldWhilePaused();
  // The worker, at a paced step at a tempo other than the plain 1 ms (or on a test's clock): keeps
  // the step's time on the schedule, waking to look again at every change of the wake word.
  [[gnu::noinline]] void PaceAtTempo();
  // Wakes a holding or pacing worker to look again.
  void WakeHolder();

  // What the window asks of the steps: detail steps paced, and the counts published at the next
  // step (which Counts asks for, even though it is const).
  static constexpr uint32_t DetailsShown = 1;
  static constexpr uint32_t CountsWanted = 2;
  static constexpr uint32_t BatchesLent = 4;  // a tick's batches are offered to the worker
  mutable std::atomic<uint32_t> Asked_{0};
  std::atomic<int32_t> Running_{0};
  // What no step reads, after the two words that every step reads: those stay close to the start
  // of the run with the counts, in reach of short instructions.
  std::string Algorithm_;
  [[maybe_unused]] wxFrame* Frame_ = nullptr;  // the window that created the run; never read
  // The pause: the flag, the paced steps the window has let the run take while paused (StepOnce),
  // and a word that every change of the three (pause, step, stop) counts on, which the holding
  // worker waits on; only the worker counts the steps taken and writes Holding_, and the window
  // reads the count to let no step twice.
  std::atomic<int32_t> Paused_{0};
  std::atomic<uint32_t> StepsLet_{0};
  std::atomic<uint32_t> Wake_{0};
  std::atomic<int32_t> Holding_{0};
  std::atomic<uint32_t> StepsTaken_{0};
  // The counts the worker has published (its own are Tally_, above), and the run's time.
  struct {
    TCount Comparisons{0};
    TCount Writes{0};
    TCount AuxWrites{0};
    TCount PassSteps{0};
    TCount DetailSteps{0};
  } Published_;
  TRunTime RunTime_;
  // The worker's processor, lent to the window's ticks at its steps while it runs (RunOnCores).
  class TWorkerLender : public TLender {
   public:
    explicit TWorkerLender(TSorting& run) : Run_(run) {}

   private:
    void Wake() override { Run_.Asked_.fetch_or(BatchesLent, std::memory_order_release); }
    TSorting& Run_;
  };
  TWorkerLender Lender_{*this};
  // The slider's position, which a change of also counts on the wake word; and the worker's
  // schedule: when the last paced step ends at the tempo, ahead of the clock by the time that
  // steps shorter than a sleep still owe.
  std::atomic<int32_t> Tempo_{NTempo::Plain};
  int64_t DueNs_ = INT64_MIN;
  TPaceClock* Clock_ = nullptr;  // null: the system's
  // Stored and waited for by the GUI thread; the worker never touches it while it runs. (Released
  // with the run, which can happen on the worker when it holds the last reference.)
  std::unique_ptr<TThread> Thread_;
  TPacer Pacer_;  // empty: the default pacing
  std::shared_ptr<TTones> Tones_;
  std::optional<TFailure> Failure_;
};
