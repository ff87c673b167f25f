// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/synthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double LowestHz = 120;
constexpr double HighestHz = 1200;

// The factor that brings a value 1/e of the way to its target in seconds at rate.
float Falloff(double seconds, int rate) {
  return static_cast<float>(std::exp(-1.0 / (seconds * rate)));
}

}  // namespace

double PitchOf(int32_t value, int32_t n) {
  const double x = n > 1 ? std::clamp(static_cast<double>(value) / (n - 1), 0.0, 1.0) : 0.0;
  return LowestHz * std::pow(HighestHz / LowestHz, x);
}

TSynthesizer::TSynthesizer(int rate)
    : Rate_(rate),
      Attack_(std::max(1, rate * AttackMs / 1000)),
      MaxTone_(int64_t{rate} * MaxToneMs / 1000),
      Fade_(std::max<int64_t>(1, int64_t{rate} * FadeMs / 1000)),
      Mix_(Chunk),
      Ahead_(std::max<int64_t>(1, int64_t{rate} * AheadMs / 1000)),
      PeakFall_(Falloff(0.2, rate)) {
  // Raised-cosine swell and fade: smooth at both ends, so a tone neither clicks in nor out.
  const auto attack = static_cast<int>(Attack_);
  const int decay = std::max(1, rate * DecayMs / 1000);
  Envelope_.resize(static_cast<size_t>(attack + decay));
  for (int k = 0; k < attack; ++k) {
    const double s = std::sin(std::numbers::pi / 2 * k / attack);
    Envelope_[k] = static_cast<float>(s * s);
  }
  for (int k = 0; k < decay; ++k) {
    const double c = std::cos(std::numbers::pi / 2 * k / decay);
    Envelope_[attack + k] = static_cast<float>(c * c);
  }
  Voices_.reserve(MaxVoices);
  size_t ring = 1;
  while (ring < static_cast<size_t>(2 * Ahead_ + 2))
    ring *= 2;
  RingMask_ = ring - 1;
  Waiting_.assign(ring, 0.0f);
  Needed_.assign(ring, 1.0f);
  LeastAt_.assign(ring, 0);
  Least_.assign(ring, 1.0f);
  // Before the first sample the gain was 1 (nothing sounded); the first Ahead_ samples of the sum
  // are silence, already made.
  Averaged_.assign(ring, 1.0f);
  AveragedSum_ = static_cast<double>(Ahead_ + 1);
  for (int64_t k = 0; k < Ahead_; ++k)
    Limit(k, 0.0f);
}

float TSynthesizer::Limit(int64_t k, float m) {
  Waiting_[static_cast<size_t>(k) & RingMask_] = m;
  Peak_ = std::max(std::fabs(m), Peak_ * PeakFall_);
  const float needed = 1.0f / std::max(1.0f, Peak_);
  Needed_[static_cast<size_t>(k) & RingMask_] = needed;
  while (LeastBack_ > LeastFront_ && Least_[(LeastBack_ - 1) & RingMask_] >= needed)
    --LeastBack_;
  Least_[LeastBack_ & RingMask_] = needed;
  LeastAt_[LeastBack_ & RingMask_] = k;
  ++LeastBack_;
  const int64_t t = k - Ahead_;  // the sample whose least gain is now known
  while (LeastAt_[LeastFront_ & RingMask_] < t)
    ++LeastFront_;
  if (t < 0) return 0.0f;
  const float least = Least_[LeastFront_ & RingMask_];
  const size_t slot = static_cast<size_t>(t) & RingMask_;
  const size_t leaving = static_cast<size_t>(t - Ahead_ - 1) & RingMask_;
  AveragedSum_ += least - Averaged_[leaving];
  Averaged_[slot] = least;
  // Never above what the sample needs, also where the average's rounding would have it so.
  const float gain =
      std::min(static_cast<float>(AveragedSum_ / static_cast<double>(Ahead_ + 1)), Needed_[slot]);
  return Waiting_[slot] * gain * Ceiling;
}

void TSynthesizer::Add(const TSoundStep& step) {
  const int64_t start = std::max(step.Sample, Earliest());
  const int64_t hold =
      std::max<int64_t>(0, std::min(step.Lasts, MaxTone_) - static_cast<int64_t>(Envelope_.size()));
  for (size_t marker = 0; marker < step.Values.size(); ++marker) {
    if (step.Values[marker] >= 0)
      StartTone(marker, start, PitchOf(step.Values[marker], step.N), hold);
  }
}

double TSynthesizer::TLastTone::PhaseAt(int64_t sample, int rate) const {
  const double cycles = Phase + Hz * static_cast<double>(sample - Start) / rate;
  return cycles - std::floor(cycles);
}

void TSynthesizer::StartTone(size_t marker, int64_t start, double hz, int64_t hold) {
  // A tone takes up the phase of the marker's tone before it, as one voice that moves on would:
  // a value held sounds as one steady tone, and a value that moves by a little as a glide. Where
  // the other marker stands on the same pitch, it takes up that one's phase, so that the two add
  // up rather than cancel.
  const TLastTone& other = Last_[1 - marker];
  TLastTone& last = Last_[marker];
  const double phase = other.Hz == hz ? other.PhaseAt(start, Rate_)
                       : last.Hz > 0  ? last.PhaseAt(start, Rate_)
                                      : 0.0;
  last = {hz, start, phase};
  // A held tone gives way to its marker's next one, which takes up its phase: a step cut short by
  // a faster tempo leaves one note of its marker sounding, not two.
  if (Held_[marker] != NoVoice) {
    TVoice& held = Voices_[Held_[marker]];
    held.Cut = std::min(held.Cut, start);
    Held_[marker] = NoVoice;
  }
  if (Voices_.size() == MaxVoices) {
    ++Dropped_;
    return;
  }
  const double angle = 2 * std::numbers::pi * phase;
  const double turn = 2 * std::numbers::pi * hz / Rate_;
  Voices_.push_back({start, hold, INT64_MAX, static_cast<float>(std::cos(angle)),
                     static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(turn)),
                     static_cast<float>(std::sin(turn))});
  if (hold > 0) Held_[marker] = Voices_.size() - 1;
}

void TSynthesizer::RemoveVoice(size_t i) {
  for (size_t& held : Held_) {
    if (held == i) {
      held = NoVoice;
    } else if (held == Voices_.size() - 1) {
      held = i;
    }
  }
  Voices_[i] = Voices_.back();
  Voices_.pop_back();
}

void TSynthesizer::SilenceFrom(int64_t sample) {
  const int64_t from = std::max(sample, Earliest());
  for (size_t i = 0; i < Voices_.size();) {
    if (Voices_[i].Start >= from) {
      RemoveVoice(i);
    } else {
      Voices_[i].Cut = std::min(Voices_[i].Cut, from);
      ++i;
    }
  }
}

void TSynthesizer::Render(std::span<float> out) {
  for (size_t done = 0; done < out.size();) {
    const size_t n = std::min(out.size() - done, Chunk);
    RenderChunk(out.data() + done, n);
    done += n;
  }
}

void TSynthesizer::RenderChunk(float* out, size_t n) {
  // The sum is made Ahead_ samples past the output.
  const int64_t begin = Position_ + Ahead_;
  const int64_t end = begin + static_cast<int64_t>(n);
  std::fill_n(Mix_.begin(), n, 0.0f);
  const auto plainLength = static_cast<int64_t>(Envelope_.size());
  for (size_t i = 0; i < Voices_.size();) {
    TVoice& v = Voices_[i];
    if (v.Start >= end) {  // not yet
      ++i;
      continue;
    }
    const int64_t length = plainLength + v.Hold;
    const int64_t stop = std::min(v.Start + length, v.Cut == INT64_MAX ? INT64_MAX : v.Cut + Fade_);
    const int64_t from = std::max(v.Start, begin);
    const int64_t to = std::min(stop, end);
    const int64_t plain = std::min(to, v.Cut);  // before the fade
    // The chunk and the envelope are walked together, from the first sample of the voice here.
    const int64_t offset = from - v.Start;
    const int64_t hold = v.Hold;
    float* mix = Mix_.data() + (from - begin);
    float re = v.Re;
    float im = v.Im;
    const float c = v.TurnRe;
    const float s = v.TurnIm;
    const int64_t plainCount = std::max<int64_t>(plain - from, 0);
    for (int64_t k = 0; k < plainCount; ++k) {
      mix[k] += EnvelopeAt(offset + k, hold) * re;
      const float turned = re * c - im * s;
      im = re * s + im * c;
      re = turned;
    }
    for (int64_t t = from + plainCount; t < to; ++t) {
      const int64_t k = t - from;
      const float e = EnvelopeAt(offset + k, hold) *
                      (1.0f - static_cast<float>(t - v.Cut + 1) / static_cast<float>(Fade_));
      mix[k] += e * re;
      const float turned = re * c - im * s;
      im = re * s + im * c;
      re = turned;
    }
    if (stop <= end) {  // done
      RemoveVoice(i);
    } else {
      v.Re = re;
      v.Im = im;
      ++i;
    }
  }
  for (size_t j = 0; j < n; ++j)
    out[j] = Limit(begin + static_cast<int64_t>(j), Mix_[j]);
  Position_ += static_cast<int64_t>(n);
}

std::vector<float> Synthesize(std::span<const TSoundStep> steps, int rate, int64_t length) {
  std::vector<TSoundStep> sorted(steps.begin(), steps.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TSoundStep& a, const TSoundStep& b) { return a.Sample < b.Sample; });
  TSynthesizer synthesizer(rate);
  std::vector<float> samples(static_cast<size_t>(std::max<int64_t>(length, 0)));
  constexpr int64_t Block = 256;
  auto next = sorted.begin();
  for (int64_t begin = 0; begin < length; begin += Block) {
    const int64_t end = std::min(begin + Block, length);
    // The block's sum is made up to AheadMs past it.
    for (; next != sorted.end() && next->Sample < end + synthesizer.Earliest() - begin; ++next)
      synthesizer.Add(*next);
    synthesizer.Render(
        std::span(samples).subspan(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
  }
  return samples;
}

int16_t ToPcm16(float x) {
  return static_cast<int16_t>(std::lrint(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
}
