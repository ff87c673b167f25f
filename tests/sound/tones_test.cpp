// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over of tones from the worker: what a step hands over, what a run hands over step by
// step through the pacing seam (no sleeps), and how the sound stream places it on its time line.

#include "sound/tones.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/sorting.h"
#include "recording.h"
#include "run_harness.h"
#include "sound/sound_stream.h"

namespace {

std::vector<TToneStep> Taken(TTones& tones) {
  std::vector<TToneStep> steps;
  tones.Take([&](const TToneStep& step) { steps.push_back(step); }, [](const auto&) {});
  return steps;
}

TIntArray ArrayOf(const std::vector<int32_t>& values) {
  TIntArray a(values.size());
  for (size_t i = 0; i < values.size(); ++i)
    a[i] = values[i];
  return a;
}

// One tone for each marker that stands on an element; markers elsewhere (-1, n, n + 1) sound
// nothing, and a step with neither on an element hands nothing over.
TEST(Tones, AStepSoundsTheValuesAtTheMarkersOnTheArray) {
  const TIntArray a = ArrayOf({40, 10, 30, 20});
  const struct {
    int32_t L, R;
    std::optional<std::array<int32_t, 2>> Values;  // none: nothing handed over
  } cases[] = {
      {0, 3, std::array<int32_t, 2>{40, 20}},
      {2, -1, std::array<int32_t, 2>{30, -1}},
      {-1, 1, std::array<int32_t, 2>{-1, 10}},
      {4, 3, std::array<int32_t, 2>{-1, 20}},
      {-1, -1, std::nullopt},
      {4, 5, std::nullopt},
      {-7, INT32_MIN, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "markers " << c.L << ", " << c.R);
    TTones tones;
    tones.SetOn(true);
    const int64_t before = TTones::Now();
    tones.Step(a, c.L, c.R);
    const std::vector<TToneStep> steps = Taken(tones);
    if (!c.Values) {
      EXPECT_TRUE(steps.empty());
      continue;
    }
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].Values, *c.Values);
    EXPECT_EQ(steps[0].N, 4);
    EXPECT_GE(steps[0].TimeNs, before);
    EXPECT_LE(steps[0].TimeNs, TTones::Now());
  }
}

// A step carries the time a paced step lasts as it was set last, 1 ms until one is set; the
// sweep's tones are short whatever it is.
TEST(Tones, AStepCarriesTheTimeItLasts) {
  const TIntArray a = ArrayOf({0, 1});
  TTones tones;
  tones.SetOn(true);
  std::vector<int64_t> expected = {1000000};
  tones.Step(a, 0, 1);
  for (const int64_t ns : {int64_t{1000000000}, int64_t{300000}, int64_t{0}}) {
    tones.SetStepTime(ns);
    tones.Step(a, 1, -1);
    expected.push_back(ns);
  }
  tones.Sweep(a);
  expected.insert(expected.end(), {0, 0});
  std::vector<int64_t> lasts;
  for (const TToneStep& step : Taken(tones))
    lasts.push_back(step.LastsNs);
  EXPECT_EQ(lasts, expected);
}

// The tempo changes on another thread while the worker steps: each step carries one of the times
// set (and ThreadSanitizer sees no race on the word).
TEST(Tones, TheTempoChangesWhileTheWorkerSteps) {
  const TIntArray a = ArrayOf({0, 1});
  TTones tones;
  tones.SetOn(true);
  std::atomic<bool> done{false};
  std::thread tempo([&] {
    for (int64_t k = 0; !done.load(std::memory_order_relaxed); ++k)
      tones.SetStepTime(k % 2 == 0 ? 300000 : 1000000000);
  });
  std::vector<TToneStep> steps;
  for (int k = 0; k < 2000; ++k) {
    tones.Step(a, k % 2, -1);
    if (k % 100 == 99) {
      for (const TToneStep& step : Taken(tones))
        steps.push_back(step);
    }
  }
  done.store(true, std::memory_order_relaxed);
  tempo.join();
  ASSERT_EQ(steps.size(), 2000u);
  for (const TToneStep& step : steps)
    ASSERT_TRUE(step.LastsNs == 1000000 || step.LastsNs == 300000 || step.LastsNs == 1000000000)
        << step.LastsNs;
}

TEST(Tones, OffHandsNothingOver) {
  TTones tones;
  const TIntArray a = ArrayOf({1, 0});
  tones.Step(a, 0, 1);
  tones.Sweep(a);
  EXPECT_TRUE(Taken(tones).empty());
  tones.SetOn(true);
  tones.Step(a, 0, 1);
  tones.SetOn(false);
  tones.Step(a, 0, 1);
  EXPECT_EQ(Taken(tones).size(), 1u);
}

// With nothing taking them, the worker's steps fill the ring and are then dropped and counted; it
// never waits. Once taken, the ring has room again, for the first step that looks at it again
// (a full ring is looked at again a few hundred steps later).
TEST(Tones, AFullRingDropsStepsAndCountsThem) {
  TTones tones;
  tones.SetOn(true);
  const TIntArray a = ArrayOf({0, 1, 2});
  for (size_t k = 0; k < TTones::StepCapacity + 100; ++k)
    tones.Step(a, static_cast<int32_t>(k % 3), -1);
  EXPECT_EQ(tones.Dropped(), 100u);
  const std::vector<TToneStep> steps = Taken(tones);
  ASSERT_EQ(steps.size(), TTones::StepCapacity);
  EXPECT_EQ(steps.back().Values[0], static_cast<int32_t>((TTones::StepCapacity - 1) % 3));
  int more = 0;
  std::vector<TToneStep> again;
  while (again.empty() && more < 1000) {
    tones.Step(a, 2, -1);
    ++more;
    again = Taken(tones);
  }
  EXPECT_LE(more, 256);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].Values[0], 2);
  EXPECT_EQ(tones.Dropped(), 100u + static_cast<uint64_t>(more - 1));
}

// The thread that sounds the tones gets a silence after the steps handed over before it, and
// before those after it.
TEST(Tones, ASilenceComesBetweenTheStepsBeforeAndAfterIt) {
  TTones tones;
  tones.SetOn(true);
  const TIntArray a = ArrayOf({0, 1, 2});
  tones.Step(a, 0, -1);
  tones.Step(a, 1, -1);
  const int64_t before = TTones::Now();
  tones.Silence();
  tones.Step(a, 2, -1);
  std::vector<std::string> order;
  tones.Take([&](const TToneStep& step) { order.push_back(std::to_string(step.Values[0])); },
             [&](const TSilenceRequest& request) {
               order.push_back("silence");
               EXPECT_EQ(request.Cut, 2u);
               EXPECT_GE(request.TimeNs, before);
             });
  EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "silence", "2"}));
}

// Every paced step of a real algorithm hands over the values at its markers, as the pacer sees
// them: only the pass steps without "Details", every step with it; then, as the algorithm has
// finished, the sweep over the sorted array.
TEST(ToneSchedule, EveryPacedStepHandsOverItsMarkersValuesThenTheSweep) {
  const std::vector<int32_t> values = {5, 3, 8, 1, 9, 2, 7, 0, 6, 4};
  for (const bool details : {false, true}) {
    SCOPED_TRACE(details ? "with details" : "without details");
    auto run = MakeRun("Bubblesort", values);
    auto tones = std::make_shared<TTones>();
    tones->SetOn(true);
    run->SetTones(tones);
    run->ShowDetails(details ? 1 : 0);
    std::vector<std::array<int32_t, 2>> paced;
    int steps = 0;
    TSorting* r = run.get();
    run->SetPacer([&paced, &steps, r](uint8_t, bool isPaced) {
      ++steps;
      if (!isPaced) return;
      auto at = [r](int32_t i) {
        return i >= 0 && i < static_cast<int32_t>(r->A.size())
                   ? static_cast<int32_t>(r->A[static_cast<size_t>(i)])
                   : -1;
      };
      paced.push_back({at(r->L), at(r->R)});
    });
    RunUntilStopped(*run);
    run->Stop();  // the worker has ended: all it handed over is there
    const std::vector<TToneStep> handed = Taken(*tones);
    EXPECT_EQ(paced.size() < static_cast<size_t>(steps), !details);
    ASSERT_EQ(handed.size(), paced.size() + values.size());
    for (size_t k = 0; k < paced.size(); ++k) {
      EXPECT_EQ(handed[k].Values, paced[k]) << "step " << k;
      EXPECT_EQ(handed[k].N, 10);
      if (k > 0) {
        EXPECT_GE(handed[k].TimeNs, handed[k - 1].TimeNs);
      }
    }
    // The sweep: the sorted array from its first element, spread over a second from the end.
    for (size_t k = 0; k < values.size(); ++k) {
      const TToneStep& tone = handed[paced.size() + k];
      EXPECT_EQ(tone.Values, (std::array<int32_t, 2>{static_cast<int32_t>(k), -1}));
      EXPECT_EQ(tone.TimeNs - handed[paced.size()].TimeNs,
                static_cast<int64_t>(k) * TTones::SweepNs / 10);
    }
    EXPECT_GE(handed[paced.size()].TimeNs, handed[paced.size() - 1].TimeNs);
  }
}

// A run stopped from the window ends without a sweep, and its last step is the one that saw the
// stop. Tones turned off within a run hand nothing more over from the next step on.
TEST(ToneSchedule, AStoppedRunEndsWithoutASweep) {
  for (const bool turnOff : {false, true}) {
    SCOPED_TRACE(turnOff ? "tones turned off at step 5" : "run stopped at step 5");
    auto run = MakeRun("Bubblesort", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    auto tones = std::make_shared<TTones>();
    tones->SetOn(true);
    run->SetTones(tones);
    run->ShowDetails(1);
    int steps = 0;
    TSorting* r = run.get();
    run->SetPacer([&steps, &tones, r, turnOff](uint8_t, bool) {
      if (++steps != 5) return;
      if (turnOff) {
        tones->SetOn(false);
      } else {
        r->Stop();  // on the worker, as a stop from the window is seen at this step
      }
    });
    RunUntilStopped(*run);
    run->Stop();
    EXPECT_EQ(Taken(*tones).size(), 5u);
  }
}

// A run that left the ring full, with nothing taking its tones, leaves nothing behind for the
// next run: its first steps are handed over, not dropped for the full ring it did not see.
TEST(ToneSchedule, ANewRunHandsOverItsFirstStepsAfterAFullRing) {
  auto tones = std::make_shared<TTones>();
  tones->SetOn(true);
  std::vector<int32_t> many(60);
  for (size_t i = 0; i < many.size(); ++i)
    many[i] = static_cast<int32_t>(many.size() - 1 - i);
  auto filling = MakeRun("Bubblesort", many);
  filling->SetTones(tones);
  filling->ShowDetails(1);
  filling->SetPacer([](uint8_t, bool) {});
  RunUntilStopped(*filling);
  filling->Stop();
  ASSERT_GT(tones->Dropped(), 0u);  // the ring was full
  Taken(*tones);
  const uint64_t dropped = tones->Dropped();
  auto next = MakeRun("Bubblesort", {3, 2, 1, 0});
  next->SetTones(tones);
  next->ShowDetails(1);
  int paced = 0;
  next->SetPacer([&paced](uint8_t, bool isPaced) { paced += isPaced ? 1 : 0; });
  RunUntilStopped(*next);
  next->Stop();
  // Its steps, then the sweep over its four elements.
  EXPECT_EQ(Taken(*tones).size(), static_cast<size_t>(paced) + 4);
  EXPECT_EQ(tones->Dropped(), dropped);
}

constexpr int Rate = 48000;

// The first sample that sounds, or -1.
int64_t Onset(const std::vector<int16_t>& samples) {
  for (size_t i = 0; i < samples.size(); ++i)
    if (samples[i] != 0) return static_cast<int64_t>(i);
  return -1;
}

// The stream places a step where the clock puts it: the clock's now stands for the sample given
// with it. A step whose time has passed sounds at once; one still to come waits for its block.
TEST(SoundStream, AStepSoundsWhereTheClockPutsIt) {
  const TIntArray a = ArrayOf({0, 1});
  const struct {
    const char* Name;
    double NowSample;  // what the clock's now stands for
    int64_t Expected;  // where the tone begins (within a sample)
  } cases[] = {
      {"within the block", 1000, 1000},
      {"passed: at once", -500, Rate * TSynthesizer::AheadMs / 1000},
      {"in a later block", 5000, 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto tones = std::make_shared<TTones>();
    tones->SetOn(true);
    TSoundStream stream(tones, Rate);
    const int64_t before = TTones::Now();
    tones->Step(a, 1, -1);
    const int64_t now = TTones::Now();
    // The step was taken between before and now.
    const auto taking = static_cast<int64_t>(static_cast<double>(now - before) * Rate / 1e9) + 1;
    std::vector<int16_t> samples(8000);
    stream.Render(std::span(samples).first(2000), now, c.NowSample);
    stream.Render(std::span(samples).subspan(2000), now, c.NowSample + 2000);
    EXPECT_EQ(stream.Position(), 8000);
    // The tone swells from silence, so it is heard from a few samples on.
    EXPECT_GE(Onset(samples), c.Expected - taking);
    EXPECT_LE(Onset(samples), c.Expected + Rate / 1000);
  }
}

// A step's tone lasts as long as the step's time when it was handed over, when that is longer than
// a plain tone, and at most MaxToneMs: the stream turns the time into samples.
TEST(SoundStream, AStepsToneLastsTheStepsTime) {
  const TIntArray a = ArrayOf({0, 1});
  constexpr int64_t PlainMs = TSynthesizer::AttackMs + TSynthesizer::DecayMs;
  const struct {
    const char* Name;
    std::optional<int64_t> StepNs;  // none: as the hand-over begins
    int64_t SoundsMs;
  } cases[] = {
      {"1 ms until the run sets a time", std::nullopt, PlainMs},
      {"no time at all", 0, PlainMs},
      {"30 ms", 30000000, PlainMs},
      {"300 ms", 300000000, 300},
      {"a second", 1000000000, 1000},
      {"three seconds", 3000000000, TSynthesizer::MaxToneMs},
      {"beyond any clock", INT64_MAX, TSynthesizer::MaxToneMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto tones = std::make_shared<TTones>();
    tones->SetOn(true);
    if (c.StepNs) tones->SetStepTime(*c.StepNs);
    TSoundStream stream(tones, Rate);
    tones->Step(a, 1, -1);
    std::vector<int16_t> samples(2 * Rate);
    stream.Render(samples, TTones::Now(), 0);
    int64_t last = static_cast<int64_t>(samples.size()) - 1;
    while (last >= 0 && samples[static_cast<size_t>(last)] == 0)
      --last;
    // From its first sample that sounds to its last, both within a millisecond of its ends.
    EXPECT_NEAR(static_cast<double>(last - Onset(samples)), c.SoundsMs * Rate / 1000.0,
                Rate / 1000);
  }
}

// A step whose place has passed sounds at once, unless it has passed by more than the late limit
// the stream was given: then it is dropped, and counted.
TEST(SoundStream, AStepLaterThanTheLimitIsDropped) {
  const TIntArray a = ArrayOf({0, 1});
  const int64_t earliest = Rate * TSynthesizer::AheadMs / 1000;
  const struct {
    const char* Name;
    std::optional<int64_t> Limit;
    int64_t Late;  // samples before the earliest it can sound at
    bool Sounds;
  } cases[] = {
      {"no limit, a second late", std::nullopt, Rate, true},
      {"within the limit", 600, 300, true},
      {"beyond the limit", 600, 900, false},
      {"a second beyond the limit", 600, Rate, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto tones = std::make_shared<TTones>();
    tones->SetOn(true);
    TSoundStream stream(tones, Rate);
    if (c.Limit) stream.SetLateLimit(*c.Limit);
    tones->Step(a, 1, -1);
    std::vector<int16_t> samples(4000);
    stream.Render(samples, TTones::Now(), static_cast<double>(earliest - c.Late));
    EXPECT_EQ(stream.Late(), c.Sounds ? 0u : 1u);
    if (c.Sounds) {
      EXPECT_GE(Onset(samples), earliest);
      EXPECT_LE(Onset(samples), earliest + Rate / 1000);
    } else {
      EXPECT_EQ(Onset(samples), -1);
    }
  }
}

// A stream that begins (or goes on after a stall) a second into a sweep's steps sounds the steps
// from then on, not the second before as one chord: its first tones are the sweep's last ones,
// high, where without a limit the chord holds the sweep's lowest tones too.
TEST(SoundStream, AfterAStallTheStepsOfThePastAreNotOneChord) {
  std::vector<int32_t> values(200);
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<int32_t>(i);
  const TIntArray a = ArrayOf(values);
  for (const bool limited : {false, true}) {
    SCOPED_TRACE(limited ? "late limit of 600 samples" : "no late limit");
    auto tones = std::make_shared<TTones>();
    tones->SetOn(true);
    TSoundStream stream(tones, Rate);
    if (limited) stream.SetLateLimit(600);
    const int64_t before = TTones::Now();
    tones->Sweep(a);
    // The sweep's first 0.9 s passed before this first block.
    std::vector<int16_t> pcm(Rate / 10);
    stream.Render(pcm, before + TTones::SweepNs * 9 / 10, 0);
    std::vector<float> samples(pcm.begin(), pcm.end());
    const std::vector<double> peaks = SpectralPeaks(std::span(samples).first(4096), Rate);
    ASSERT_FALSE(peaks.empty());
    if (limited) {
      EXPECT_GT(peaks.front(), PitchOf(170, 200));
      EXPECT_GE(stream.Late(), 170u);
    } else {
      EXPECT_LT(peaks.front(), PitchOf(40, 200));
      EXPECT_EQ(stream.Late(), 0u);
    }
  }
}

// "Stop": a silence cuts the tones handed over before it within a few milliseconds, the sweep's
// tones still to come included; a step after it sounds.
TEST(SoundStream, ASilenceCutsWhatCameBeforeIt) {
  auto tones = std::make_shared<TTones>();
  tones->SetOn(true);
  TSoundStream stream(tones, Rate);
  const TIntArray a = ArrayOf({0, 1, 2, 3});
  for (int k = 0; k < 50; ++k)
    tones->Step(a, 3, 0);
  std::vector<int16_t> samples(Rate * 2);
  const size_t sounding = Rate / 50;  // 20 ms of the steps' tones
  stream.Render(std::span(samples).first(sounding), TTones::Now(), 0);
  EXPECT_GT(Peak(std::vector<float>(samples.begin() + sounding / 2, samples.begin() + sounding)),
            0.0f);
  tones->Sweep(a);
  tones->Silence();
  stream.Render(std::span(samples).subspan(sounding, Rate - sounding), TTones::Now(),
                static_cast<double>(sounding));
  // The silence was asked for a few microseconds before now: at the sample now stands for, or
  // where the sound is being made, AheadMs later.
  const size_t fade = sounding + Rate * (TSynthesizer::AheadMs + TSynthesizer::FadeMs + 1) / 1000;
  for (size_t i = fade; i < static_cast<size_t>(Rate); ++i)
    ASSERT_EQ(samples[i], 0) << "sample " << i;
  tones->Step(a, 2, -1);
  stream.Render(std::span(samples).subspan(Rate), TTones::Now(), Rate);
  EXPECT_NE(Onset(std::vector<int16_t>(samples.begin() + Rate, samples.end())), -1);
}

}  // namespace
