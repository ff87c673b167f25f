// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/sfmt.h"

// A generator's 64-bit outputs for a long series of draws on one thread (filling an array), made
// Blocks refills at a time into a buffer of its own, so that the loops that use them run over
// whole groups of outputs. The outputs are those the generator draws, one by one, and Generator()
// gives it back as it is after the outputs drawn.
class TDrawStream {
 public:
  static constexpr int Blocks = 32;  // refills per buffer: 9984 outputs, 78 KiB

  // Outputs in one piece: output k is TSfmt19937::Output64(Words, k), k < Count.
  struct TPiece {
    const uint32_t* Words;
    size_t Count;
  };

  // Throws std::bad_alloc when there is no memory for the buffer.
  explicit TDrawStream(const TSfmt19937& generator);

  // The outputs from the next one on (at least two). After an odd number of outputs drawn from
  // the piece before, its last one leads the next piece, so that pairs of outputs are never split.
  TPiece Ahead() {
    if (Outputs - Next_ < 2) Refill();
    return {Buffer_->Words.data() + 2 * (Spare + Next_), static_cast<size_t>(Outputs - Next_)};
  }
  // Draws the first count outputs of Ahead() (count at most its size).
  void Draw(size_t count) {
    Next_ += static_cast<ptrdiff_t>(count);
    Drawn_ += count;
  }
  // Draws count outputs without reading them.
  void Skip(uint64_t count);

  // The generator as it is after the outputs drawn.
  TSfmt19937 Generator() const;

 private:
  static constexpr ptrdiff_t Outputs = ptrdiff_t{Blocks} * TSfmt19937::N64;
  static constexpr ptrdiff_t Spare = 2;  // outputs before the refills, for an undrawn last one

  struct alignas(16) TBuffer {
    std::array<uint32_t, 2 * (Spare + Outputs)> Words;
  };

  // The words of the buffer's refill b.
  uint32_t* Block(int b) { return Buffer_->Words.data() + 2 * Spare + b * TSfmt19937::N32; }
  const uint32_t* Block(int b) const {
    return Buffer_->Words.data() + 2 * Spare + b * TSfmt19937::N32;
  }
  // Makes the next Blocks refills, keeping an undrawn last output in front of them.
  void Refill();

  TSfmt19937 Taken_;  // the generator as given
  std::unique_ptr<TBuffer> Buffer_;
  // The refill before the buffer's first, when there was one: the generator after an undrawn last
  // output of the buffer before is that refill with all but its last output drawn.
  std::array<uint32_t, TSfmt19937::N32> Previous_{};
  // The next output, as an index of outputs from the buffer's first refill on: -1 for the last
  // output of the refills before, kept in front of the buffer.
  ptrdiff_t Next_;
  uint64_t Drawn_ = 0;
};
