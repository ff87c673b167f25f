// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A step placed on the sound's time line: its tones begin at sample Sample and last Lasts samples.
struct TSoundStep {
  int64_t Sample = 0;
  int32_t N = 0;                          // the array's length: the scale of the values
  std::array<int32_t, 2> Values{-1, -1};  // -1: no tone
  int64_t Lasts = 0;                      // a step no longer than a plain tone sounds plain ones
};

// The pitch of a value among the values 0..n-1: 120 Hz for the smallest, 1200 Hz for the largest,
// and equal ratios between, so that equal steps of value sound as equal intervals.
double PitchOf(int32_t value, int32_t n);

// Makes the sound of steps, block by block: every value of a step a short tone at its pitch (a
// sine that swells for AttackMs and fades for DecayMs), tones overlapping freely, so that a
// thousand steps a second sound as a texture, not as clicks. A step that lasts longer than such a
// tone holds it at its peak until the decay ends it where the step ends, up to MaxToneMs, so that
// slow steps sound as held notes; the marker's next tone fades it out over FadeMs from where that
// one begins. Each marker's tones follow on in phase, so that a value held is one steady tone and
// a value that moves a little a glide. However many overlap, their sum is brought down to a lone
// tone's peak, Ceiling, by a gain that looks AheadMs ahead and so changes smoothly, without
// clicks. The output is a function of the steps (in the order added) and the sample rate alone.
class TSynthesizer {
 public:
  static constexpr int AttackMs = 10;
  static constexpr int DecayMs = 40;
  static constexpr int FadeMs = 3;           // a silenced tone's fade: no click
  static constexpr int AheadMs = 5;          // the sum is made this far ahead of the output
  static constexpr size_t MaxVoices = 1024;  // tones sounding or waiting for their start
  static constexpr float Ceiling = 0.8f;     // a lone tone's peak; no sum goes beyond it
  // A held tone lasts at most this long: the slowest tempo's step, a second, is held whole, and a
  // tone that no next one cuts short (a run's last) does not stand as a drone for longer.
  static constexpr int MaxToneMs = 1000;

  explicit TSynthesizer(int rate);

  int Rate() const { return Rate_; }
  // Samples rendered so far: the next Render begins here.
  int64_t Position() const { return Position_; }
  // The first sample at which a tone added now can begin: AheadMs past Position.
  int64_t Earliest() const { return Position_ + Ahead_; }
  // The step's tones, from its sample on, or from Earliest when that is later.
  void Add(const TSoundStep& step);
  // Fades out every tone added so far from sample on (or Earliest): tones yet to start never do.
  void SilenceFrom(int64_t sample);
  // The next out.size() samples, each within -Ceiling..Ceiling.
  void Render(std::span<float> out);
  // Tones that found no free voice.
  uint64_t Dropped() const { return Dropped_; }

 private:
  struct TVoice {
    int64_t Start;
    int64_t Hold;          // samples at the peak between the swell and the decay
    int64_t Cut;           // where its fade begins; INT64_MAX: none
    float Re, Im;          // the tone's phase as a unit vector,
    float TurnRe, TurnIm;  // turned by this every sample
  };
  static constexpr size_t Chunk = 1024;
  // The last tone started for a marker (0: L, 1: R; the sweep is L's).
  struct TLastTone {
    double Hz = 0;
    int64_t Start = 0;
    double Phase = 0;  // in cycles, at Start
    double PhaseAt(int64_t sample, int rate) const;
  };
  void StartTone(size_t marker, int64_t start, double hz, int64_t hold);
  // Removes voice i: the last one takes its place, in Held_ too.
  void RemoveVoice(size_t i);
  // A tone's loudness k samples after its start, held for hold samples: the swell, then the
  // decay's first value, the peak, for hold samples, then the decay.
  float EnvelopeAt(int64_t k, int64_t hold) const {
    return Envelope_[static_cast<size_t>(k - std::clamp<int64_t>(k - Attack_, 0, hold))];
  }
  void RenderChunk(float* out, size_t n);
  // The gain's limiter: given the sum at sample k, the output at sample k - Ahead_ (0 before the
  // first).
  float Limit(int64_t k, float m);

  int Rate_;
  int64_t Position_ = 0;
  std::vector<float> Envelope_;  // a plain tone's loudness, sample by sample
  int64_t Attack_;               // samples: the envelope's swell, before its decay
  int64_t MaxTone_;              // samples
  int64_t Fade_;                 // samples
  std::vector<TVoice> Voices_;   // reserved for MaxVoices: never allocates while rendering
  std::vector<float> Mix_;       // a chunk's sum of tones, Ahead_ past the output
  std::array<TLastTone, 2> Last_;
  // Each marker's held tone still to give way to its next one: a voice's place, or NoVoice.
  static constexpr size_t NoVoice = SIZE_MAX;
  std::array<size_t, 2> Held_{NoVoice, NoVoice};
  uint64_t Dropped_ = 0;
  // The gain. The sum's peak follows a rise at once and lets go slowly; the gain that holds it to
  // the ceiling is taken, for each sample, as its least over the Ahead_ samples that follow, and
  // that is averaged over the Ahead_ samples before: so it is never above what any sample needs,
  // and it turns a sudden rise into a ramp of AheadMs. Rings of 2 * Ahead_ + 2 entries (a power of
  // two) hold the sum not yet put out, the least gains' window (ascending from its front) and the
  // gains averaged.
  int64_t Ahead_;
  size_t RingMask_;
  float Peak_ = 0;
  float PeakFall_;              // per sample
  std::vector<float> Waiting_;  // the sum by sample, until it is put out,
  std::vector<float> Needed_;   // and the gain it needs
  std::vector<int64_t> LeastAt_;
  std::vector<float> Least_;
  uint64_t LeastFront_ = 0;
  uint64_t LeastBack_ = 0;
  std::vector<float> Averaged_;  // the least gains by sample
  double AveragedSum_ = 0;
};

// The first length samples of the steps' sound at rate: the steps sorted by their samples and
// added as their block comes.
std::vector<float> Synthesize(std::span<const TSoundStep> steps, int rate, int64_t length);

// A sample as 16-bit PCM.
int16_t ToPcm16(float x);
