// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sound as the tests read and measure it: a WAV file of 16-bit mono PCM as the program writes
// it, its loudness and its pitch, by zero crossings or by the peaks of its spectrum.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TRecording {
  int Rate = 0;
  std::vector<float> Samples;  // -1..1
  std::vector<int16_t> Pcm;    // as written
  uint32_t RiffSize = 0;       // the header's counts
  uint32_t DataSize = 0;
  size_t FileSize = 0;
};

// The recording in path, or nothing when it is not a 16-bit mono PCM WAV file with the program's
// 44-byte header. The samples are those the header counts (a file still growing may hold more).
inline std::optional<TRecording> ReadRecording(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() < 44) return std::nullopt;
  auto at = [&](size_t i, int n) {
    uint32_t value = 0;
    for (int k = n - 1; k >= 0; --k)
      value = value << 8 | bytes[i + static_cast<size_t>(k)];
    return value;
  };
  auto is = [&](size_t i, const char* tag) { return std::memcmp(&bytes[i], tag, 4) == 0; };
  if (!is(0, "RIFF") || !is(8, "WAVE") || !is(12, "fmt ") || at(16, 4) != 16 || at(20, 2) != 1 ||
      at(22, 2) != 1 || at(34, 2) != 16 || !is(36, "data") || at(32, 2) != 2 ||
      at(28, 4) != at(24, 4) * 2) {
    return std::nullopt;
  }
  TRecording recording;
  recording.Rate = static_cast<int>(at(24, 4));
  recording.RiffSize = at(4, 4);
  recording.DataSize = at(40, 4);
  recording.FileSize = bytes.size();
  const size_t count = std::min<size_t>(recording.DataSize, bytes.size() - 44) / 2;
  for (size_t i = 0; i < count; ++i) {
    const auto pcm = static_cast<int16_t>(at(44 + 2 * i, 2));
    recording.Pcm.push_back(pcm);
    recording.Samples.push_back(static_cast<float>(pcm) / 32768.0f);
  }
  return recording;
}

// A raw recording, as parec makes it: 16-bit little-endian mono PCM at rate, no header.
inline TRecording ReadRawRecording(const std::string& path, int rate) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  TRecording recording;
  recording.Rate = rate;
  recording.FileSize = bytes.size();
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto pcm = static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8);
    recording.Pcm.push_back(pcm);
    recording.Samples.push_back(static_cast<float>(pcm) / 32768.0f);
  }
  return recording;
}

inline double Rms(std::span<const float> samples) {
  double sum = 0;
  for (float x : samples)
    sum += double{x} * x;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

inline float Peak(std::span<const float> samples) {
  float peak = 0;
  for (float x : samples)
    peak = std::max(peak, std::fabs(x));
  return peak;
}

// The frequency of a tone from its upward zero crossings, each placed between its two samples: the
// crossings per second from the first to the last.
inline double ZeroCrossingHz(std::span<const float> samples, int rate) {
  double first = -1;
  double last = -1;
  int crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    if (!(samples[i - 1] < 0 && samples[i] >= 0)) continue;
    const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
    if (crossings++ == 0) first = at;
    last = at;
  }
  return crossings < 2 ? 0 : (crossings - 1) * static_cast<double>(rate) / (last - first);
}

// The power of the samples at frequency hz, in a Hann window (Goertzel).
inline double PowerAt(std::span<const float> samples, int rate, double hz) {
  const double w = 2 * std::numbers::pi * hz / rate;
  const double c = 2 * std::cos(w);
  double s1 = 0;
  double s2 = 0;
  const auto n = static_cast<double>(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / n);
    const double s = hann * samples[i] + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// The pitches of the samples between 100 and 1500 Hz, a quarter semitone apart: the local maxima of
// the spectrum within 20 dB of the strongest, lowest first. The spectrum is the mean over windows
// of 4096 samples that overlap by half, so that a texture of short tones shows its pitches, not
// the chance beats of its tones.
inline std::vector<double> SpectralPeaks(std::span<const float> samples, int rate) {
  constexpr size_t Window = 4096;
  std::vector<double> hz;
  for (double f = 100; f <= 1500; f *= std::pow(2.0, 1.0 / 48))
    hz.push_back(f);
  std::vector<double> power(hz.size());
  for (size_t from = 0; from + Window <= samples.size(); from += Window / 2) {
    for (size_t i = 0; i < hz.size(); ++i)
      power[i] += PowerAt(samples.subspan(from, Window), rate, hz[i]);
  }
  const double strongest = *std::max_element(power.begin(), power.end());
  std::vector<double> peaks;
  for (size_t i = 0; i < hz.size(); ++i) {
    const bool left = i == 0 || power[i] >= power[i - 1];
    const bool right = i + 1 == hz.size() || power[i] > power[i + 1];
    if (left && right && power[i] > 0 && power[i] >= strongest / 100) peaks.push_back(hz[i]);
  }
  return peaks;
}

// The interval from a to b in semitones.
inline double Semitones(double a, double b) {
  return 12 * std::log2(b / a);
}
