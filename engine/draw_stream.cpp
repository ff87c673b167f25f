// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/draw_stream.h"

#include <algorithm>
#include <span>

TDrawStream::TDrawStream(const TSfmt19937& generator)
    : Taken_(generator), Buffer_(new TBuffer), Next_(generator.Drawn64()) {
  // The generator's own refill first, from its first output not drawn.
  std::copy(generator.Block().begin(), generator.Block().end(), Buffer_->Words.begin() + 2 * Spare);
  for (int b = 1; b < Blocks; ++b)
    TSfmt19937::MakeBlock(Block(b - 1), Block(b));
}

void TDrawStream::Skip(uint64_t count) {
  while (count > 0) {
    if (Next_ == Outputs) Refill();
    const auto here = static_cast<ptrdiff_t>(std::min<uint64_t>(count, Outputs - Next_));
    Draw(static_cast<size_t>(here));
    count -= static_cast<uint64_t>(here);
  }
}

void TDrawStream::Refill() {
  const ptrdiff_t left = Outputs - Next_;
  uint32_t* words = Buffer_->Words.data();
  std::copy_n(Block(Blocks - 1), TSfmt19937::N32, Previous_.begin());
  if (left > 0) std::copy_n(words + 2 * (Spare + Next_), 2 * left, words + 2 * (Spare - left));
  TSfmt19937::MakeBlock(Block(Blocks - 1), Block(0));
  for (int b = 1; b < Blocks; ++b)
    TSfmt19937::MakeBlock(Block(b - 1), Block(b));
  Next_ = -left;
}

TSfmt19937 TDrawStream::Generator() const {
  if (Drawn_ == 0) return Taken_;
  // The refill that made the last output drawn, and how many of its outputs are drawn.
  const ptrdiff_t last = Next_ - 1;
  TSfmt19937 generator;
  if (last >= 0) {
    generator.Resume(std::span<const uint32_t, TSfmt19937::N32>(
                         Block(static_cast<int>(last / TSfmt19937::N64)), TSfmt19937::N32),
                     static_cast<int>(last % TSfmt19937::N64) + 1);
  } else {
    // Within the refill before the buffer: all of it, or all but the last output, kept in front.
    generator.Resume(Previous_, TSfmt19937::N64 + static_cast<int>(last) + 1);
  }
  return generator;
}
