// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "sound/synthesis.h"
#include "sound/tones.h"

// The sound of the tones handed over, rendered block by block on the thread that sounds them (a
// device's or a file's): it takes what the worker and the window handed over, places each step on
// the sound's time line by the clock, and synthesises.
class TSoundStream {
 public:
  static constexpr size_t MaxBlock = 4096;

  TSoundStream(std::shared_ptr<TTones> tones, int rate);

  // The next out.size() samples. The clock's nowNs stands for sample
  // nowSample of the stream: a step taken at t sounds from nowSample + (t - nowNs) * rate, or at
  // once when that has passed, unless it has passed by more than the late limit.
  void Render(std::span<int16_t> out, int64_t nowNs, double nowSample);

  // A step that would sound more than frames after its place (a device that began to play after
  // the run's first steps, or a thread that stalled) is dropped, not crammed into one moment with
  // the others as late. Without a limit every step sounds: a file's are never late.
  void SetLateLimit(int64_t frames) { LateLimit_ = frames; }
  // Steps dropped as late so far.
  uint64_t Late() const { return Late_; }

  int Rate() const { return Synthesizer_.Rate(); }
  // Samples rendered so far.
  int64_t Position() const { return Synthesizer_.Position(); }

 private:
  std::shared_ptr<TTones> Tones_;
  TSynthesizer Synthesizer_;
  std::vector<float> Block_;
  int64_t SilencedBeforeNs_ = INT64_MIN;  // steps taken before the last silence sound no more
  std::optional<int64_t> LateLimit_;
  uint64_t Late_ = 0;
};
