// SPDX-License-Identifier: GPL-3.0-or-later
// Checks a recording the program made with --sound-file, for the end-to-end test of the sound.
//
// Usage: recording_check WHAT FILE [ARGUMENTS]
// FILE is a WAV file as the program writes it, or, named *.raw, what parec records from a sound
// server's monitor (16-bit mono at 48 kHz), with FILE.clock beside it as tap writes it.
//   sounding      the recording holds sound
//   ended         it holds sound, and its last 0.3 s are silent (a run and its sweep are over)
//   silent        it holds sound, and its last 0.5 s are silent
//   again         it holds sound, a silence of at least 0.5 s, and sound again
//   bubblesort    Bubblesort of 200 elements in reverse order with "Details", and its sweep: the
//                 pitches follow the values at the markers, step by step as the algorithm takes
//                 them, and the sweep rises from the lowest pitch to the highest
//   cuts          sound, a silence of at least 0.5 s, sound, and silence at the end: each silence
//                 begins with a cut (the sound at full strength until a few milliseconds before),
//                 not with tones fading out by themselves
//   onset         the sound begins with the steps of its moment, not with the steps of a time
//                 before crammed into one chord: its first 150 ms are as loud as the sound after
//                 them, and hold no more pitches than the two markers'
//   first-steps   it begins with Bubblesort's first steps on 200 elements in reverse order: the
//                 largest value bubbling (1200 Hz) and the smallest at the end (120 Hz)
//   stop KEY MAX  the sound is cut and silent to the end from at most MAX ms after KEY (ns on
//                 the real-time clock: when the stop was sent), as FILE.clock dates the samples;
//                 says how long it took
//   tap           writes standard input into FILE as it comes, and into FILE.clock a line for
//                 every piece: the samples so far and the real-time clock's ns then
// Exits 0 when the recording is so, else 1 with the reason on standard error.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/sorting.h"
#include "recording.h"
#include "sound/synthesis.h"

namespace {

class TNot : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stretch of sound or of silence (exact zeros), in samples.
struct TStretch {
  size_t Begin;
  size_t End;
  bool Sound;
};

// The recording as stretches of sound and silences of at least minSilence seconds; shorter
// silences belong to the sound around them.
std::vector<TStretch> Stretches(const TRecording& r, double minSilence) {
  const auto min = static_cast<size_t>(minSilence * r.Rate);
  std::vector<TStretch> stretches;
  const size_t n = r.Pcm.size();
  for (size_t i = 0; i < n;) {
    const bool zero = r.Pcm[i] == 0;
    size_t j = i;
    while (j < n && (r.Pcm[j] == 0) == zero)
      ++j;
    const bool sound = !(zero && (j - i >= min || i == 0));
    if (!stretches.empty() && stretches.back().Sound == sound) {
      stretches.back().End = j;
    } else {
      stretches.push_back({i, j, sound});
    }
    i = j;
  }
  return stretches;
}

std::string Describe(const TRecording& r, const std::vector<TStretch>& stretches) {
  std::string text;
  for (const TStretch& s : stretches) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %.3f..%.3f s; ", s.Sound ? "sound" : "silence",
                  static_cast<double>(s.Begin) / r.Rate, static_cast<double>(s.End) / r.Rate);
    text += line;
  }
  return text;
}

// The pattern of sound (true) and silence (false) that the stretches must show.
void Expect(const TRecording& r, const std::vector<TStretch>& stretches,
            const std::vector<bool>& pattern) {
  std::vector<bool> seen;
  for (const TStretch& s : stretches)
    seen.push_back(s.Sound);
  if (seen != pattern) throw TNot("the recording is " + Describe(r, stretches));
}

std::span<const float> Slice(const TRecording& r, double from, double to) {
  const auto begin = static_cast<size_t>(std::max(0.0, from) * r.Rate);
  const auto end = std::min(r.Samples.size(), static_cast<size_t>(to * r.Rate));
  return std::span(r.Samples).subspan(begin, end > begin ? end - begin : 0);
}

// The sound ending at sample end is cut: its last 5 ms still hold a quarter of the strength of
// the 100 ms before them (tones fading out by themselves would be near silence there: their
// fade is 40 ms long).
void ExpectCut(const TRecording& r, size_t end, const char* what) {
  const double at = static_cast<double>(end) / r.Rate;
  const double before = Rms(Slice(r, at - 0.105, at - 0.005));
  const double last = Rms(Slice(r, at - 0.005, at));
  if (before <= 0 || last < before / 4) {
    char text[160];
    std::snprintf(text, sizeof text, "%s at %.3f s fades out (%.4f in its last 5 ms, %.4f before)",
                  what, at, last, before);
    throw TNot(text);
  }
}

// The values at the markers at every paced step of Bubblesort on 200 elements in reverse order
// with "Details": every step; the pacer sees each step as the run hands it over.
std::vector<std::array<int32_t, 2>> BubblesortSteps() {
  auto run = TSorting::Create("Bubblesort", 200, EOrders::ReverselySorted, nullptr);
  run->ShowDetails(1);
  std::vector<std::array<int32_t, 2>> steps;
  TSorting* r = run.get();
  run->SetPacer([&steps, r](uint8_t, bool) {
    auto at = [r](int32_t i) {
      return i >= 0 && i < 200 ? static_cast<int32_t>(r->A[static_cast<size_t>(i)]) : -1;
    };
    steps.push_back({at(r->L), at(r->R)});
  });
  run->Start();
  while (run->IsRunning()) {
  }
  run->Stop();
  return steps;
}

void CheckBubblesort(const TRecording& r) {
  const std::vector<TStretch> stretches = Stretches(r, 0.3);
  Expect(r, stretches, {false, true, false});
  const TStretch& sound = stretches[1];
  // The sweep is the last second of the sound and the tail of its last tone.
  const double begin = static_cast<double>(sound.Begin) / r.Rate;
  const double sweep = static_cast<double>(sound.End) / r.Rate - 1.0 -
                       (TSynthesizer::AttackMs + TSynthesizer::DecayMs) / 1000.0;
  const std::vector<std::array<int32_t, 2>> steps = BubblesortSteps();
  const double perStep = (sweep - begin) / static_cast<double>(steps.size());
  if (perStep < 0.0009 || perStep > 0.0015) {
    throw TNot("the steps take " + std::to_string(perStep * 1000) + " ms each in the recording");
  }
  // Window by window, the two strongest pitches against the values at the markers then: one
  // marker on the bubble, the largest value left, which falls pass by pass; the other at the end
  // of the pass, on the smallest value.
  int windows = 0;
  int matching = 0;
  std::string misses;
  for (double t = begin + 0.1; t + 0.1 < sweep; t += 0.1) {
    const auto k = static_cast<size_t>((t - begin) / perStep);
    const auto& values = steps[std::min(k, steps.size() - 1)];
    const double high = PitchOf(std::max(values[0], values[1]), 200);
    const double low = PitchOf(std::min(values[0], values[1]), 200);
    const std::vector<double> peaks = SpectralPeaks(Slice(r, t - 0.045, t + 0.045), r.Rate);
    ++windows;
    const bool heard = !peaks.empty() && std::abs(Semitones(peaks.back(), high)) < 1 &&
                       std::abs(Semitones(peaks.front(), low)) < 1;
    if (heard) {
      ++matching;
    } else if (misses.size() < 400) {
      char miss[128];
      std::snprintf(miss, sizeof miss, "at %.2f s %.0f and %.0f Hz for %.0f and %.0f; ", t,
                    peaks.empty() ? 0 : peaks.front(), peaks.empty() ? 0 : peaks.back(), low, high);
      misses += miss;
    }
  }
  if (windows < 100 || matching < windows * 9 / 10) {
    throw TNot(std::to_string(matching) + " of " + std::to_string(windows) +
               " windows sound the markers' values: " + misses);
  }
  // The sweep over the sorted array: rising, from the lowest pitch to the highest.
  double last = 0;
  for (int w = 0; w < 10; ++w) {
    const double hz = ZeroCrossingHz(Slice(r, sweep + w * 0.1, sweep + (w + 1) * 0.1), r.Rate);
    if (hz <= last) throw TNot("the sweep does not rise at " + std::to_string(w * 100) + " ms");
    if ((w == 0 && std::abs(Semitones(hz, 120)) > 3) ||
        (w == 9 && std::abs(Semitones(hz, 1200)) > 3)) {
      throw TNot("the sweep is at " + std::to_string(hz) + " Hz in its window " +
                 std::to_string(w));
    }
    last = hz;
  }
}

// The first sample that is not silence, or the recording's end.
size_t FirstSound(const TRecording& r) {
  const auto at = std::find_if(r.Pcm.begin(), r.Pcm.end(), [](int16_t x) { return x != 0; });
  return static_cast<size_t>(at - r.Pcm.begin());
}

// However many tones start at once, their sum is brought down to one tone's peak, and the gain
// that does it lets go over 0.2 s: after a chord the texture is quiet for a good part of a second.
void CheckOnset(const TRecording& r) {
  const double on = static_cast<double>(FirstSound(r)) / r.Rate;
  const double early = Rms(Slice(r, on + 0.03, on + 0.15));
  const double later = Rms(Slice(r, on + 0.5, on + 1.0));
  char text[200];
  if (later == 0 || early < later / 2) {
    std::snprintf(text, sizeof text,
                  "the sound at %.3f s begins with a chord: %.4f in its first 150 ms, %.4f after",
                  on, early, later);
    throw TNot(text);
  }
  const std::vector<double> peaks = SpectralPeaks(Slice(r, on, on + 0.15), r.Rate);
  if (peaks.size() > 2) {
    std::string text = "the sound's first 150 ms hold the pitches";
    for (double p : peaks) {
      text += ' ';
      text += std::to_string(static_cast<int>(p));
    }
    throw TNot(text);
  }
}

void CheckFirstSteps(const TRecording& r) {
  const double on = static_cast<double>(FirstSound(r)) / r.Rate;
  const std::vector<double> peaks = SpectralPeaks(Slice(r, on, on + 0.15), r.Rate);
  if (peaks.empty() || std::abs(Semitones(peaks.back(), PitchOf(199, 200))) > 1 ||
      std::abs(Semitones(peaks.front(), PitchOf(0, 200))) > 1) {
    char text[160];
    std::snprintf(text, sizeof text, "the sound at %.3f s begins with %.0f and %.0f Hz", on,
                  peaks.empty() ? 0 : peaks.front(), peaks.empty() ? 0 : peaks.back());
    throw TNot(text);
  }
}

// When the sample at was taken, on the real-time clock in ns: a piece of samples arrives after its
// last sample was taken, so the earliest arrival less the time of the samples after at. Only the
// pieces of the second after it count: a server may have stopped and gone on before it, and a
// stop after it can only make it seem later.
double TimeOfNs(const std::string& clock, int rate, size_t at) {
  std::ifstream in(clock);
  double time = 0;
  bool any = false;
  for (double samples = 0, ns = 0; in >> samples >> ns;) {
    const double after = samples - static_cast<double>(at);
    if (after < 0 || after > rate) continue;
    time = any ? std::min(time, ns - after * 1e9 / rate) : ns - after * 1e9 / rate;
    any = true;
  }
  if (!any) throw TNot(clock + " dates no samples near " + std::to_string(at));
  return time;
}

void CheckStop(const TRecording& r, const std::string& path, double keyNs, double maxMs) {
  const std::vector<TStretch> stretches = Stretches(r, 0.5);
  if (stretches.size() < 2 || stretches.back().Sound) {
    throw TNot("the recording does not end in silence: " + Describe(r, stretches));
  }
  const size_t end = stretches.back().Begin;
  ExpectCut(r, end, "the sound at the stop");
  const double ms = (TimeOfNs(path + ".clock", r.Rate, end) - keyNs) / 1e6;
  std::printf("silent %.1f ms after the stop\n", ms);
  if (ms > maxMs) throw TNot("silent " + std::to_string(ms) + " ms after the stop");
}

// Pieces as they come, each dated as it is written.
int Tap(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::ofstream clock(path + ".clock");
  std::vector<char> piece(4096);
  long long bytes = 0;
  for (ssize_t n; (n = read(0, piece.data(), piece.size())) > 0;) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    out.write(piece.data(), n);
    out.flush();
    bytes += n;
    clock << bytes / 2 << ' ' << now.tv_sec * 1000000000LL + now.tv_nsec << '\n';
    clock.flush();
  }
  return 0;
}

void Check(const std::string& what, const TRecording& r, const std::vector<std::string>& more,
           const std::string& path) {
  auto endsSilent = [&](double silence) {
    const std::vector<TStretch> stretches = Stretches(r, silence);
    return stretches.size() >= 2 && !stretches.back().Sound &&
           stretches.back().End - stretches.back().Begin >= static_cast<size_t>(silence * r.Rate) &&
           std::any_of(stretches.begin(), stretches.end(), [](auto& s) { return s.Sound; });
  };
  if (what == "sounding") {
    if (Peak(r.Samples) == 0) throw TNot("silent so far");
  } else if (what == "ended") {
    if (!endsSilent(0.3)) throw TNot("not ended: " + Describe(r, Stretches(r, 0.3)));
  } else if (what == "silent") {
    if (!endsSilent(0.5)) throw TNot("not silent: " + Describe(r, Stretches(r, 0.5)));
  } else if (what == "again") {
    const std::vector<TStretch> stretches = Stretches(r, 0.5);
    std::vector<bool> seen;
    for (const TStretch& s : stretches)
      seen.push_back(s.Sound);
    const bool again[] = {true, false, true};
    const auto gap = std::search(seen.begin(), seen.end(), std::begin(again), std::end(again));
    if (gap == seen.end()) throw TNot("not again: " + Describe(r, stretches));
  } else if (what == "bubblesort") {
    CheckBubblesort(r);
  } else if (what == "cuts") {
    const std::vector<TStretch> stretches = Stretches(r, 0.5);
    std::vector<TStretch> trimmed = stretches;
    if (!trimmed.empty() && !trimmed.front().Sound) trimmed.erase(trimmed.begin());
    if (trimmed.size() < 3 || !trimmed[0].Sound || trimmed[1].Sound || !trimmed[2].Sound) {
      throw TNot("the recording is " + Describe(r, stretches));
    }
    ExpectCut(r, trimmed[0].End, "the first sound");
    // The close: silence from a cut on, for however few milliseconds the file goes on.
    size_t end = r.Pcm.size();
    while (end > 0 && r.Pcm[end - 1] == 0)
      --end;
    if (end == r.Pcm.size()) throw TNot("the recording does not end in silence");
    ExpectCut(r, end, "the sound at the close");
  } else if (what == "onset") {
    CheckOnset(r);
  } else if (what == "first-steps") {
    CheckFirstSteps(r);
  } else if (what == "stop" && more.size() == 2) {
    CheckStop(r, path, std::stod(more[0]), std::stod(more[1]));
  } else {
    throw std::invalid_argument("no check " + what);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s WHAT FILE [ARGUMENTS]\n", argv[0]);
    return 2;
  }
  const std::string what = argv[1];
  const std::string path = argv[2];
  if (what == "tap") return Tap(path);
  const bool raw = path.size() > 4 && path.ends_with(".raw");
  const std::optional<TRecording> recording =
      raw ? std::optional(ReadRawRecording(path, 48000)) : ReadRecording(path);
  if (!recording) {
    std::fprintf(stderr, "%s is not a recording of the program's\n", argv[2]);
    return 1;
  }
  try {
    Check(what, *recording, std::vector<std::string>(argv + 3, argv + argc), path);
  } catch (const TNot& reason) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), reason.what());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
  return 0;
}
