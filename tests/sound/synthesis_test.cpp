// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesis as a function of the steps and the sample rate: what a sequence of steps must
// sound like, measured by zero crossings and the peaks of the spectrum.

#include "sound/synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/int_array.h"
#include "recording.h"
#include "sound/tones.h"

namespace {

constexpr int Rate = 48000;
constexpr int64_t Ms = Rate / 1000;

std::span<const float> Between(const std::vector<float>& samples, double from, double to) {
  const auto begin = static_cast<size_t>(from * Rate);
  const auto end = std::min(samples.size(), static_cast<size_t>(to * Rate));
  return std::span(samples).subspan(begin, end - begin);
}

// A step every millisecond from sample 0, with the values that value(k) gives for step k.
std::vector<TSoundStep> EveryMs(int count, int32_t n,
                                const std::function<std::array<int32_t, 2>(int)>& values) {
  std::vector<TSoundStep> steps;
  for (int k = 0; k < count; ++k)
    steps.push_back({k * Ms, n, values(k)});
  return steps;
}

// The pitch by zero crossings in windows of 100 ms over the samples from..to seconds.
std::vector<double> PitchTrack(const std::vector<float>& samples, double from, double to) {
  std::vector<double> track;
  for (double t = from; t + 0.1 <= to + 1e-9; t += 0.1)
    track.push_back(ZeroCrossingHz(Between(samples, t, t + 0.1), Rate));
  return track;
}

void ExpectRising(const std::vector<double>& track) {
  for (size_t i = 1; i < track.size(); ++i)
    EXPECT_GT(track[i], track[i - 1]) << "window " << i << " of " << testing::PrintToString(track);
}

void ExpectFalling(const std::vector<double>& track) {
  for (size_t i = 1; i < track.size(); ++i)
    EXPECT_LT(track[i], track[i - 1]) << "window " << i << " of " << testing::PrintToString(track);
}

TEST(Pitch, SpansADecadeInEqualRatios) {
  EXPECT_DOUBLE_EQ(PitchOf(0, 200), 120);
  EXPECT_DOUBLE_EQ(PitchOf(199, 200), 1200);
  // Equal steps of value, equal intervals: the middle of the range is the geometric mean.
  EXPECT_NEAR(PitchOf(100, 201), std::sqrt(120.0 * 1200.0), 1e-9);
  EXPECT_NEAR(PitchOf(10, 101) / PitchOf(0, 101), PitchOf(60, 101) / PitchOf(50, 101), 1e-12);
  EXPECT_DOUBLE_EQ(PitchOf(0, 1), 120);  // a single element
}

// What a sequence of steps must sound like. Every one also stays within the ceiling.
TEST(Synthesis, StepSequencesSoundAsTheyMust) {
  std::mt19937 draws(7);
  std::vector<TSoundStep> thousandRandom;
  std::vector<TSoundStep> thousandSame;
  std::vector<TSoundStep> thousandSpread;
  for (int k = 0; k < 1000; ++k) {
    thousandRandom.push_back({10 * Ms, 1000, {static_cast<int32_t>(draws() % 1000), -1}});
    thousandSame.push_back({10 * Ms, 1000, {999, -1}});
    // all within one tone's length: each sounds while all the others do
    thousandSpread.push_back({10 * Ms + k * 2, 1000, {static_cast<int32_t>(draws() % 1000), -1}});
  }
  const struct {
    const char* Name;
    std::vector<TSoundStep> Steps;
    double Seconds;
    std::function<void(const std::vector<float>&)> Check;
  } cases[] = {
      {"no steps: silence", {}, 1.0, [](const std::vector<float>& s) { EXPECT_EQ(Peak(s), 0.0f); }},
      {"one tone: swells and fades within 50 ms, no click at either end",
       {{100 * Ms, 10, {5, -1}}},
       0.3,
       [](const std::vector<float>& s) {
         EXPECT_EQ(Peak(Between(s, 0, 0.1)), 0.0f);
         EXPECT_EQ(Peak(Between(s, 0.15, 0.3)), 0.0f);
         EXPECT_NEAR(Peak(s), TSynthesizer::Ceiling, 0.01);
         // Its first millisecond and its last at a few hundredths of its peak.
         EXPECT_LT(Peak(Between(s, 0.1, 0.101)), 0.05f * TSynthesizer::Ceiling);
         EXPECT_LT(Peak(Between(s, 0.149, 0.15)), 0.05f * TSynthesizer::Ceiling);
         EXPECT_NEAR(ZeroCrossingHz(Between(s, 0.1, 0.15), Rate), PitchOf(5, 10), 25);
       }},
      {"one value held: one pitch, even, no clicks",
       EveryMs(1000, 200,
               [](int) {
                 return std::array<int32_t, 2>{100, -1};
               }),
       1.0,
       [](const std::vector<float>& s) {
         const auto steady = Between(s, 0.1, 0.9);
         EXPECT_NEAR(ZeroCrossingHz(steady, Rate), PitchOf(100, 200), PitchOf(100, 200) * 0.005);
         const std::vector<double> peaks = SpectralPeaks(steady, Rate);
         ASSERT_EQ(peaks.size(), 1u) << testing::PrintToString(peaks);
         EXPECT_NEAR(Semitones(peaks[0], PitchOf(100, 200)), 0, 0.5);
         // A click a millisecond would spread over the whole spectrum.
         const double tone = PowerAt(steady, Rate, PitchOf(100, 200));
         for (double hz : {3000.0, 6000.0, 12000.0})
           EXPECT_LT(PowerAt(steady, Rate, hz), tone * 1e-4) << hz << " Hz";
         // A texture of even loudness: no 10 ms much louder or quieter than another.
         std::vector<double> rms;
         for (double t = 0.1; t < 0.9; t += 0.01)
           rms.push_back(Rms(Between(s, t, t + 0.01)));
         const auto [low, high] = std::minmax_element(rms.begin(), rms.end());
         EXPECT_LT(*high / *low, 3.0);
       }},
      {"two markers held: two pitches",
       EveryMs(1000, 200,
               [](int) {
                 return std::array<int32_t, 2>{20, 180};
               }),
       1.0,
       [](const std::vector<float>& s) {
         const std::vector<double> peaks = SpectralPeaks(Between(s, 0.1, 0.9), Rate);
         ASSERT_EQ(peaks.size(), 2u) << testing::PrintToString(peaks);
         EXPECT_NEAR(Semitones(peaks[0], PitchOf(20, 200)), 0, 0.5);
         EXPECT_NEAR(Semitones(peaks[1], PitchOf(180, 200)), 0, 0.5);
       }},
      {"ascending values: rising pitch, from the lowest to the highest",
       EveryMs(2000, 2000,
               [](int k) {
                 return std::array<int32_t, 2>{k, -1};
               }),
       2.0,
       [](const std::vector<float>& s) {
         const std::vector<double> track = PitchTrack(s, 0.0, 2.0);
         ExpectRising(track);
         EXPECT_NEAR(Semitones(track.front(), PitchOf(50, 2000)), 0, 1.5);
         EXPECT_NEAR(Semitones(track.back(), PitchOf(1950, 2000)), 0, 1.5);
       }},
      {"descending values: falling pitch",
       EveryMs(2000, 2000,
               [](int k) {
                 return std::array<int32_t, 2>{1999 - k, -1};
               }),
       2.0, [](const std::vector<float>& s) { ExpectFalling(PitchTrack(s, 0.0, 2.0)); }},
      {"1000 tones at once, random values: within full scale", thousandRandom, 0.2,
       [](const std::vector<float>&) {}},
      {"1000 tones at once, one value, in phase or not: within full scale", thousandSame, 0.2,
       [](const std::vector<float>&) {}},
      {"1000 overlapping tones, 2 samples apart: within full scale", thousandSpread, 0.2,
       [](const std::vector<float>& s) { EXPECT_GT(Peak(s), 0.1f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<float> samples =
        Synthesize(c.Steps, Rate, static_cast<int64_t>(c.Seconds * Rate));
    ASSERT_EQ(samples.size(), static_cast<size_t>(c.Seconds * Rate));
    EXPECT_LE(Peak(samples), TSynthesizer::Ceiling + 1e-6f);
    for (float x : samples)
      ASSERT_LT(std::abs(ToPcm16(x)), 32767) << "a sample at full scale";
    c.Check(samples);
  }
}

// The sweep a run that finished hands over: about a second whatever n, rising over a sorted array
// from the lowest pitch to the highest, falling over a reversed one, neither over a shuffled one.
TEST(Synthesis, TheSweepRisesOverASortedArrayOnly) {
  auto sweep = [](const std::vector<int32_t>& values) {
    TTones tones;
    tones.SetOn(true);
    TIntArray a(values.size());
    for (size_t i = 0; i < values.size(); ++i)
      a[i] = values[i];
    tones.Sweep(a);
    std::vector<TToneStep> handed;
    tones.Take([&](const TToneStep& step) { handed.push_back(step); }, [](const auto&) {});
    std::vector<TSoundStep> steps;
    for (const TToneStep& step : handed)
      steps.push_back(
          {(step.TimeNs - handed.front().TimeNs) * Rate / 1000000000, step.N, step.Values});
    return Synthesize(steps, Rate, 2 * Rate);
  };
  // When the sound has ended, in seconds.
  auto end = [](const std::vector<float>& s) {
    size_t last = s.size();
    while (last > 0 && s[last - 1] == 0)
      --last;
    return static_cast<double>(last) / Rate;
  };
  for (const int32_t n : {50, 200, 1000000}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    std::vector<int32_t> sorted(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
      sorted[static_cast<size_t>(i)] = i;
    std::vector<int32_t> reversed(sorted.rbegin(), sorted.rend());
    std::vector<int32_t> shuffled = sorted;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(n));

    const std::vector<float> up = sweep(sorted);
    EXPECT_GT(end(up), 1.0);
    EXPECT_LT(end(up), 1.1);
    const std::vector<double> track = PitchTrack(up, 0.0, 1.0);
    ExpectRising(track);
    EXPECT_NEAR(Semitones(track.front(), PitchOf(n / 20, n)), 0, 2);
    EXPECT_NEAR(Semitones(track.back(), PitchOf(n - n / 20, n)), 0, 2);

    ExpectFalling(PitchTrack(sweep(reversed), 0.0, 1.0));

    const std::vector<double> mixed = PitchTrack(sweep(shuffled), 0.0, 1.0);
    int rises = 0;
    for (size_t i = 1; i < mixed.size(); ++i)
      rises += mixed[i] > mixed[i - 1] ? 1 : 0;
    EXPECT_GT(rises, 1) << testing::PrintToString(mixed);
    EXPECT_LT(rises, 8) << testing::PrintToString(mixed);
  }
  // Two elements: a low tone, half a second later a high one.
  const std::vector<float> two = sweep({0, 1});
  EXPECT_NEAR(ZeroCrossingHz(Between(two, 0.0, 0.05), Rate), 120, 25);
  EXPECT_NEAR(ZeroCrossingHz(Between(two, 0.5, 0.55), Rate), 1200, 25);
  EXPECT_EQ(Peak(Between(two, 0.06, 0.49)), 0.0f);
}

// Rendered block by block as a device or a file asks, with each step added before its sample is
// made (AheadMs before it is put out), the sound is the same whatever the blocks.
TEST(Synthesis, BlocksMakeNoDifference) {
  std::mt19937 draws(3);
  std::vector<TSoundStep> steps;
  for (int k = 0; k < 400; ++k) {
    steps.push_back({k * Ms + static_cast<int64_t>(draws() % Ms),
                     300,
                     {static_cast<int32_t>(draws() % 300), static_cast<int32_t>(draws() % 300)}});
  }
  const int64_t length = Rate / 2;
  const std::vector<float> whole = Synthesize(steps, Rate, length);
  for (const int64_t block : {int64_t{1}, int64_t{37}, int64_t{256}, int64_t{4096}}) {
    SCOPED_TRACE("blocks of " + std::to_string(block));
    TSynthesizer synthesizer(Rate);
    std::vector<float> pieced(static_cast<size_t>(length));
    size_t next = 0;
    for (int64_t begin = 0; begin < length; begin += block) {
      const int64_t size = std::min(block, length - begin);
      for (; next < steps.size() && steps[next].Sample < synthesizer.Earliest() + size; ++next)
        synthesizer.Add(steps[next]);
      synthesizer.Render(
          std::span(pieced).subspan(static_cast<size_t>(begin), static_cast<size_t>(size)));
    }
    for (size_t i = 0; i < whole.size(); ++i)
      ASSERT_NEAR(pieced[i], whole[i], 1e-5) << "sample " << i;
  }
}

// A silence fades out what was added before it within FadeMs, and those of its tones that were
// still to start never do; a step after it sounds again.
TEST(Synthesis, ASilenceCutsWhatCameBeforeIt) {
  TSynthesizer synthesizer(Rate);
  std::vector<float> samples(static_cast<size_t>(Rate));
  auto render = [&](double from, double to) {
    synthesizer.Render(std::span(samples).subspan(static_cast<size_t>(from * Rate),
                                                  static_cast<size_t>((to - from) * Rate)));
  };
  for (int k = 0; k < 300; ++k)
    synthesizer.Add({k * Ms, 100, {50, -1}});
  synthesizer.Add({600 * Ms, 100, {99, -1}});  // a sweep's tone, still to come
  render(0.0, 0.2);
  synthesizer.SilenceFrom(200 * Ms);
  render(0.2, 0.5);
  synthesizer.Add({505 * Ms, 100, {10, -1}});  // as soon as a tone added now can begin
  render(0.5, 1.0);
  // Asked for at the output's sample, it takes effect where the sum is being made: AheadMs later.
  const double fadeFrom = 0.2 + TSynthesizer::AheadMs / 1000.0;
  EXPECT_GT(Rms(Between(samples, 0.15, fadeFrom)), 0.05);
  EXPECT_GT(Peak(Between(samples, fadeFrom, fadeFrom + TSynthesizer::FadeMs / 1000.0)), 0.0f);
  EXPECT_EQ(Peak(Between(samples, fadeFrom + TSynthesizer::FadeMs / 1000.0, 0.5)), 0.0f);
  EXPECT_NEAR(ZeroCrossingHz(Between(samples, 0.505, 0.555), Rate), PitchOf(10, 100), 25);
  EXPECT_EQ(Peak(Between(samples, 0.555, 1.0)), 0.0f);  // no trace of the tone that was to come
}

// The sound of steps a millisecond apart, the run's pacing without a tempo of its own, is the one
// the synthesis has always made, to the bit: both markers, markers on no element, a pitch the two
// share, a pause, a silence and the steps after it, fingerprinted sample by sample (FNV-1a over
// the samples' bits).
TEST(Synthesis, MillisecondStepsSoundAsTheyAlwaysHave) {
  std::mt19937 draws(11);
  std::vector<TSoundStep> steps;
  for (int k = 0; k < 1500; ++k) {
    if ((k >= 300 && k < 400) || (k >= 990 && k < 1100)) continue;
    const auto l = static_cast<int32_t>(draws() % 500);
    const auto r = static_cast<int32_t>(draws() % 500);
    steps.push_back({k * Ms,
                     500,
                     {k % 13 == 0 ? -1 : l, k % 7 == 0    ? -1
                                            : k % 11 == 0 ? l
                                                          : r},
                     Ms});
  }
  TSynthesizer synthesizer(Rate);
  std::vector<float> samples(static_cast<size_t>(3 * Rate / 2));
  constexpr int64_t Block = 5 * Ms;
  size_t next = 0;
  for (int64_t begin = 0; begin < static_cast<int64_t>(samples.size()); begin += Block) {
    if (begin == 990 * Ms) synthesizer.SilenceFrom(begin);
    for (; next < steps.size() && steps[next].Sample < synthesizer.Earliest() + Block; ++next)
      synthesizer.Add(steps[next]);
    synthesizer.Render(std::span(samples).subspan(static_cast<size_t>(begin), Block));
  }
  uint64_t fingerprint = 14695981039346656037u;
  for (float x : samples)
    fingerprint = (fingerprint ^ std::bit_cast<uint32_t>(x)) * 1099511628211u;
  EXPECT_EQ(Peak(Between(samples, 1.0, 1.1)), 0.0f);  // the silence's
  EXPECT_GT(Peak(Between(samples, 1.2, 1.5)), 0.1f);
  EXPECT_EQ(fingerprint, 15530762118885600509u);
}

// The samples from..to of samples.
std::span<const float> Samples(const std::vector<float>& samples, int64_t from, int64_t to) {
  return std::span(samples).subspan(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// The largest difference between two samples in a row: a click jumps, where a tone of the ceiling's
// level at hz moves by at most Ceiling * 2 sin(pi hz / Rate).
float Steepest(std::span<const float> samples) {
  float steepest = 0;
  for (size_t i = 1; i < samples.size(); ++i)
    steepest = std::max(steepest, std::fabs(samples[i] - samples[i - 1]));
  return steepest;
}

float SteepestOfATone(double hz) {
  return TSynthesizer::Ceiling * static_cast<float>(2 * std::sin(std::numbers::pi * hz / Rate));
}

// A step that lasts longer than a plain tone holds its tone at the peak and ends it with the decay
// where the step ends, no click at either end; up to MaxToneMs. A shorter step's tone is a plain
// one.
TEST(Synthesis, AToneLastsWhileItsStepDoes) {
  constexpr int64_t PlainMs = TSynthesizer::AttackMs + TSynthesizer::DecayMs;
  const struct {
    const char* Name;
    int64_t LastsMs;
    int64_t SoundsMs;  // how long its tone sounds
  } cases[] = {
      {"a step of a second", 1000, 1000},
      {"a step of 300 ms", 300, 300},
      {"a step of 100 ms", 100, 100},
      {"a step of 30 ms: a plain tone", 30, PlainMs},
      {"a step of 3 s: held up to the limit", 3000, TSynthesizer::MaxToneMs},
  };
  constexpr int32_t N = 100;
  constexpr int32_t Value = 30;
  const double hz = PitchOf(Value, N);
  constexpr int64_t Start = 100 * Ms;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TSoundStep> steps = {{Start, N, {Value, -1}, c.LastsMs * Ms}};
    const std::vector<float> s = Synthesize(steps, Rate, 3 * Rate / 2);
    const int64_t end = Start + c.SoundsMs * Ms;
    EXPECT_EQ(Peak(Samples(s, 0, Start)), 0.0f);
    EXPECT_LT(Peak(Samples(s, Start, Start + Ms)), 0.05f * TSynthesizer::Ceiling);
    // At the peak from the swell's end to the decay's start, every 5 ms of it.
    const int64_t decay = end - TSynthesizer::DecayMs * Ms;
    for (int64_t t = Start + TSynthesizer::AttackMs * Ms; t + 5 * Ms <= decay; t += 5 * Ms)
      ASSERT_NEAR(Peak(Samples(s, t, t + 5 * Ms)), TSynthesizer::Ceiling, 0.01) << "at " << t;
    EXPECT_NEAR(ZeroCrossingHz(Samples(s, Start, end), Rate), hz, hz * 0.01);
    // Still sounding 10 ms before its end, nearly silent in its last millisecond, silent after.
    EXPECT_GT(Peak(Samples(s, end - 15 * Ms, end - 10 * Ms)), 0.1f * TSynthesizer::Ceiling);
    EXPECT_LT(Peak(Samples(s, end - Ms, end)), 0.05f * TSynthesizer::Ceiling);
    EXPECT_EQ(Peak(Samples(s, end, static_cast<int64_t>(s.size()))), 0.0f);
    EXPECT_LE(Steepest(s), SteepestOfATone(hz) * 1.05f);
  }
}

// A held tone gives way to its marker's next tone: it fades out from where that one begins, so
// that one note of the marker sounds, without a click, whatever the phase it is cut at; the other
// marker's tones leave it sounding.
TEST(Synthesis, AHeldToneGivesWayToItsMarkersNextTone) {
  constexpr int32_t N = 100;
  constexpr int32_t Held = 20;     // 191 Hz,
  constexpr int32_t Other = 60;    // 485 Hz,
  constexpr int32_t Texture = 90;  // 973 Hz
  const double heldHz = PitchOf(Held, N);
  const int64_t third = static_cast<int64_t>(Rate / heldHz / 3);  // of the held tone's period
  constexpr int64_t Cut = 500 * Ms;
  const struct {
    const char* Name;
    TSoundStep Next;
    bool Texture;  // R's steps a millisecond apart all along
    bool GivesWay;
  } cases[] = {
      {"L's next step, another value", {Cut, N, {Other, -1}, Ms}, false, true},
      {"L's next step held, a third of a period later",
       {Cut + third, N, {Other, -1}, Rate},
       false,
       true},
      {"L's next step on the same value, two thirds later",
       {Cut + 2 * third, N, {Held, -1}, Ms},
       false,
       true},
      {"R's step: L's tone sounds on", {Cut, N, {-1, Other}, Ms}, false, false},
      {"L's next step among R's steps a millisecond apart", {Cut, N, {Other, -1}, Ms}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TSoundStep> steps = {{100 * Ms, N, {Held, -1}, Rate}, c.Next};
    for (int k = 0; c.Texture && k < 1500; ++k)
      steps.push_back({k * Ms, N, {-1, Texture}, Ms});
    const std::vector<float> s = Synthesize(steps, Rate, 3 * Rate / 2);
    const int64_t cut = c.Next.Sample;
    const int64_t faded = cut + TSynthesizer::FadeMs * Ms;
    const std::span<const float> before = Samples(s, cut - 50 * Ms, cut - 10 * Ms);
    const std::span<const float> after = Samples(s, faded, faded + 40 * Ms);
    const double held = PowerAt(before, Rate, heldHz);
    if (c.Next.Values[0] != Held) {
      if (c.GivesWay) {
        EXPECT_LT(PowerAt(after, Rate, heldHz), held * 1e-3);
      } else {
        EXPECT_GT(PowerAt(after, Rate, heldHz), held * 0.1);  // less the sum's gain
      }
    }
    if (c.GivesWay && !c.Texture) {  // only the next tone's swell, not the held tone's peak
      EXPECT_LT(Peak(Samples(s, faded, faded + Ms)), 0.5f * TSynthesizer::Ceiling);
    }
    const int32_t next = std::max(c.Next.Values[0], c.Next.Values[1]);
    EXPECT_GT(PowerAt(after, Rate, PitchOf(next, N)), held * 0.05);
    if (c.Texture) {
      EXPECT_GT(PowerAt(after, Rate, PitchOf(Texture, N)),
                PowerAt(before, Rate, PitchOf(Texture, N)) * 0.5);
    }
    const double highest = PitchOf(c.Texture ? Texture : std::max(next, Held), N);
    EXPECT_LE(Steepest(Samples(s, cut - 10 * Ms, faded + 20 * Ms)),
              SteepestOfATone(highest) * 1.05f);
  }
}

// A voice for every tone of a thousand steps a second and a sweep; beyond that tones are dropped,
// counted, and what sounds stays within the ceiling.
TEST(Synthesis, TonesBeyondTheVoicesAreDroppedAndCounted) {
  TSynthesizer synthesizer(Rate);
  for (size_t k = 0; k < TSynthesizer::MaxVoices + 10; ++k)
    synthesizer.Add({0, 10, {static_cast<int32_t>(k % 10), -1}});
  EXPECT_EQ(synthesizer.Dropped(), 10u);
  std::vector<float> samples(Rate / 10);
  synthesizer.Render(samples);
  EXPECT_LE(Peak(samples), TSynthesizer::Ceiling + 1e-6f);
  EXPECT_GT(Peak(samples), 0.1f);
}

}  // namespace
