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

TSorting::~TSorting() {  // a thread still held is released without waiting
  EndLending(&Lender_);
}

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

TCounts TSorting::Tally() const {
  return {Tally_.Comparisons, A.Writes(), Tally_.AuxWrites, Tally_.PassSteps, Tally_.DetailSteps};
}

TCounts TSorting::Published() const {
  return {Published_.Comparisons, Published_.Writes, Published_.AuxWrites, Published_.PassSteps,
          Published_.DetailSteps};
}

void TSorting::PublishCounts() {
  Asked_.fetch_and(~CountsWanted, std::memory_order_relaxed);
  Published_.Comparisons = Tally_.Comparisons;
  Published_.Writes = A.Writes();
  Published_.AuxWrites = Tally_.AuxWrites;
  Published_.PassSteps = Tally_.PassSteps;
  Published_.DetailSteps = Tally_.DetailSteps;
}

bool TSorting::Answer(uint32_t asked) {
  if ((asked & CountsWanted) != 0) PublishCounts();
  if ((asked & BatchesLent) != 0) {
    // With acquire, which sees the release of the ask and so the call offered before it.
    Asked_.fetch_and(~BatchesLent, std::memory_order_acquire);
    Lender_.Serve();
  }
  return (asked & DetailsShown) != 0;
}

void TSorting::WakeHolder() {
  Wake_.fetch_add(1, std::memory_order_release);
  WakeWordWaiters(Wake_);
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
  // A held F10 repeats faster than the steps of a slow tempo go: a step let on that the worker has
  // not yet begun is let on once, so that the run goes at most a step past the key's release.
  if (StepsLet_.load(std::memory_order_relaxed) != StepsTaken_.load(std::memory_order_relaxed))
    return;
  StepsLet_.fetch_add(1, std::memory_order_relaxed);
  WakeHolder();
}

void TSorting::HoldWhilePaused() {
  PublishCounts();
  RunTime_.Hold();
  Holding_.store(1, std::memory_order_release);
  for (;;) {
    // Read before the conditions, so that a change after them is a change of this word, which
    // the wait below sees.
    const uint32_t seen = Wake_.load(std::memory_order_acquire);
    if (Running_.load(std::memory_order_relaxed) == 0) break;
    if (Paused_.load(std::memory_order_relaxed) == 0) break;
    if (const uint32_t taken = StepsTaken_.load(std::memory_order_relaxed);
        StepsLet_.load(std::memory_order_relaxed) != taken) {
      StepsTaken_.store(taken + 1, std::memory_order_relaxed);
      break;
    }
    WaitOnWord(Wake_, seen);
  }
  Holding_.store(0, std::memory_order_release);
  RunTime_.GoOn();
}

void TSorting::SetTempo(int32_t position) {
  const int32_t held = std::clamp(position, NTempo::Slowest, NTempo::Fastest);
  Tempo_.store(held, std::memory_order_relaxed);
  // A step's tone lasts while the step does.
  if (Tones_ != nullptr) Tones_->SetStepTime(NTempo::StepNs(held));
  WakeHolder();
}

void TSorting::PaceAtTempo() {
  TPaceClock& clock = Clock_ != nullptr ? *Clock_ : TPaceClock::System();
  const int32_t tempo = Tempo_.load(std::memory_order_relaxed);
  if (tempo == NTempo::Plain) {
    clock.SleepOneMillisecond();
    return;
  }
  if (tempo == NTempo::Fastest) return;
  // The shortest sleep the system keeps to: a step due sooner than this owes its time to the
  // schedule, which the next steps pay with one sleep.
  constexpr int64_t SleepNs = 1000000;
  // A schedule fallen behind the clock (the first step at this tempo, a hold, a step whose own
  // work took long) starts again a sleep behind it: the steps after it catch up no more than a
  // sleep's worth of time.
  const int64_t start = std::max(DueNs_, clock.NowNs() - SleepNs);
  for (;;) {
    // Read before the tempo and the stop, so that a change after them changes the word waited on.
    const uint32_t seen = Wake_.load(std::memory_order_acquire);
    DueNs_ = start + NTempo::StepNs(Tempo_.load(std::memory_order_relaxed));
    if (Running_.load(std::memory_order_relaxed) == 0) return;
    if (DueNs_ - clock.NowNs() < SleepNs) return;
    clock.WaitUntil(Wake_, seen, DueNs_);
  }
}
