// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sound_stream.h"

#include <algorithm>
#include <cmath>

TSoundStream::TSoundStream(std::shared_ptr<TTones> tones, int rate)
    : Tones_(std::move(tones)), Synthesizer_(rate), Block_(MaxBlock) {}

void TSoundStream::Render(std::span<int16_t> out, int64_t nowNs, double nowSample) {
  const double perNs = Rate() / 1e9;
  auto sampleOf = [&](int64_t timeNs) {
    return static_cast<int64_t>(
        std::floor(nowSample + static_cast<double>(timeNs - nowNs) * perNs));
  };
  Tones_->Take(
      [&](const TToneStep& step) {
        // A step still under way when a silence was asked for belongs to what it silenced.
        if (step.TimeNs < SilencedBeforeNs_) return;
        const int64_t sample = sampleOf(step.TimeNs);
        if (LateLimit_ && Synthesizer_.Earliest() - sample > *LateLimit_) {
          ++Late_;
          return;
        }
        // A step longer than a tone can be held sounds as one held that long; the bound also
        // keeps the product in range.
        const int64_t lastsNs =
            std::clamp<int64_t>(step.LastsNs, 0, int64_t{TSynthesizer::MaxToneMs} * 1000000);
        Synthesizer_.Add({sample, step.N, step.Values, lastsNs * Rate() / 1000000000});
      },
      [&](const TSilenceRequest& request) {
        SilencedBeforeNs_ = std::max(SilencedBeforeNs_, request.TimeNs);
        Synthesizer_.SilenceFrom(sampleOf(request.TimeNs));
      });
  for (size_t done = 0; done < out.size();) {
    const size_t n = std::min(out.size() - done, MaxBlock);
    const std::span<float> block(Block_.data(), n);
    Synthesizer_.Render(block);
    std::transform(block.begin(), block.end(), out.begin() + static_cast<ptrdiff_t>(done), ToPcm16);
    done += n;
  }
}
