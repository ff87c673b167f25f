// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A step placed on the sound's time line: its tones begin at sample Sample.
struct TSoundStep {
  int64_t Sample = 0;
  int32_t N = 0;                          // the array's length: the scale of the values
  std::array<int32_t, 2> Values{-1, -1};  // -1: no tone
};

// The pitch of a value among the values 0..n-1: 120 Hz for the smallest, 1200 Hz for the largest,
// and equal ratios between, so that equal steps of value sound as equal intervals.
double PitchOf(int32_t value, int32_t n);

// Makes the sound of steps, block by block: every value of a step a short tone at its pitch (a
// sine that swells for AttackMs and fades for DecayMs), tones overlapping freely. Each tone starts
// at a phase of its own, so that tones sum by their power whatever their pitches: a thousand
// steps a second sound as a texture of even loudness. The sum is brought to about one tone's
// loudness as tones pile up, and a limiter holds every sample within Ceiling, however many
// overlap. The output is a function of the steps (in the order added) and the sample rate alone.
class TSynthesizer {
 public:
  static constexpr int AttackMs = 10;
  static constexpr int DecayMs = 40;
  static constexpr int FadeMs = 3;           // a silenced tone's fade: no click
  static constexpr size_t MaxVoices = 1024;  // tones sounding or waiting for their start
  static constexpr float ToneLevel = 0.25f;  // a lone tone's peak
  static constexpr float Ceiling = 0.9f;     // no sample beyond, however many tones

  explicit TSynthesizer(int rate);

  int Rate() const { return Rate_; }
  // Samples rendered so far: the next Render begins here.
  int64_t Position() const { return Position_; }
  // The step's tones, from its sample on, or from Position when that has passed.
  void Add(const TSoundStep& step);
  // Fades out every tone added so far from sample on (or Position): tones yet to start never do.
  void SilenceFrom(int64_t sample);
  // The next out.size() samples, each within -Ceiling..Ceiling.
  void Render(std::span<float> out);
  // Tones that found no free voice.
  uint64_t Dropped() const { return Dropped_; }

 private:
  struct TVoice {
    int64_t Start;
    int64_t Cut;           // where its fade begins; INT64_MAX: none
    float Re, Im;          // the tone's phase as a unit vector,
    float TurnRe, TurnIm;  // turned by this every sample
  };
  static constexpr size_t Chunk = 1024;
  void StartTone(int64_t start, double hz);
  void RenderChunk(float* out, size_t n);

  int Rate_;
  int64_t Position_ = 0;
  std::vector<float> Envelope_;  // a tone's loudness, sample by sample
  int64_t Fade_;                 // samples
  std::vector<TVoice> Voices_;   // reserved for MaxVoices: never allocates while rendering
  std::vector<float> Mix_;       // a chunk's sum of tones,
  std::vector<float> Power_;     // and the sum of their squared loudness
  uint64_t Tones_ = 0;           // tones started: each one's phase is drawn from the count
  uint64_t Dropped_ = 0;
  float Gain_ = 1;                         // the sum's gain, following the tones' power,
  float Level_ = 0;                        // and the limiter's idea of the peak
  float GainFall_, GainRise_, LevelFall_;  // per sample
};

// The first length samples of the steps' sound at rate: the steps sorted by their samples and
// added as their block comes.
std::vector<float> Synthesize(std::span<const TSoundStep> steps, int rate, int64_t length);

// A sample as 16-bit PCM.
int16_t ToPcm16(float x);
