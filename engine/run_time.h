// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "engine/platform.h"
#include "engine/shared_words.h"

// A run's time: how long the clock has run since the run began, without the time the run was
// held. One thread changes it (Start begins it before the worker exists, the worker holds and
// ends it), any thread reads it. It is one word, so that a reader sees one state whole: while the
// time runs, twice the clock's reading it counts from (the beginning, moved on by every hold);
// while it stands (held, ended, never begun), twice the time so far, plus one.
class TRunTime {
 public:
  using TClock = int64_t (*)();  // nanoseconds, never going back

  explicit TRunTime(TClock clock = &NanosecondsSinceBoot) : Clock_(clock) {}

  // From 0, running.
  void Begin() { Word_ = 2 * Clock_(); }
  // Stands at the time so far, until it goes on; nothing when it stands already. An ended run's
  // time stands for good.
  void Hold() {
    if (!Stands()) Word_ = 2 * (Clock_() - (Word_ >> 1)) + 1;
  }
  // Runs on from the time it stood at; nothing when it runs.
  void GoOn() {
    if (Stands()) Word_ = 2 * (Clock_() - (Word_ >> 1));
  }
  // The clock is read after the word: a time that goes on from a hold counts from a reading no
  // later than this one.
  int64_t Ns() const {
    const int64_t word = Word_;
    return (word & 1) != 0 ? word >> 1 : Clock_() - (word >> 1);
  }

 private:
  bool Stands() const { return (Word_ & 1) != 0; }

  TClock Clock_;
  TSharedWord<int64_t> Word_{1};  // standing at 0
};
