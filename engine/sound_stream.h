// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/synthesis.h"
#include "engine/tones.h"

// The sound of the tones handed over, rendered block by block on the thread that sounds them (a
// device's or a file's): it takes what the worker and the window handed over, places each step on
// the sound's time line by the clock, and synthesises.
class TSoundStream {
 public:
  static constexpr size_t MaxBlock = 4096;

  TSoundStream(std::shared_ptr<TTones> tones, int rate);

  // The next out.size() samples. The clock's nowNs stands for sample
  // nowSample of the stream: a step taken at t sounds from nowSample + (t - nowNs) * rate, or at
  // once when that has passed.
  void Render(std::span<int16_t> out, int64_t nowNs, double nowSample);

  int Rate() const { return Synthesizer_.Rate(); }
  // Samples rendered so far.
  int64_t Position() const { return Synthesizer_.Position(); }

 private:
  std::shared_ptr<TTones> Tones_;
  TSynthesizer Synthesizer_;
  std::vector<float> Block_;
  int64_t SilencedBeforeNs_ = INT64_MIN;  // steps taken before the last silence sound no more
};
