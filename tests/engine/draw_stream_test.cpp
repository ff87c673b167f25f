// SPDX-License-Identifier: GPL-3.0-or-later
// A generator's outputs a buffer at a time: the same outputs, and the generator given back where
// the drawn ones end, wherever that is.

#include "engine/draw_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sfmt.h"

namespace {

// What the test does with the stream in a step.
enum class EStep {
  Draw,   // reads and draws count outputs, piece by piece
  Skip,   // draws count outputs unread
  Peek,   // asks for the outputs ahead and draws none
  Check,  // the generator given back draws on as the one drawn from directly
};

struct TStreamStep {
  EStep Kind;
  uint64_t Count = 0;
};

// The next k outputs of a copy of each are the same (and, with words, the next 32-bit ones).
void ExpectSameDraws(TSfmt19937 given, TSfmt19937 expected, bool words) {
  for (int k = 0; k < 700; ++k) {
    if (words) {
      ASSERT_EQ(given.Next32(), expected.Next32()) << k;
    } else {
      ASSERT_EQ(given.Next64(), expected.Next64()) << k;
    }
  }
}

TEST(DrawStream, DrawsTheGeneratorsOutputsAndGivesItBackWhereTheyEnd) {
  // A buffer holds 9984 outputs; a fresh generator's first one is the 313th of the first buffer.
  constexpr uint64_t Buffer = uint64_t{TDrawStream::Blocks} * TSfmt19937::N64;
  constexpr uint64_t First = Buffer - TSfmt19937::N64;
  struct TCase {
    std::string Name;
    int Drawn32;  // 32-bit outputs drawn from the generator before
    std::vector<TStreamStep> Steps;
  };
  const TCase cases[] = {
      {"nothing drawn", 0, {{EStep::Check}, {EStep::Peek}, {EStep::Check}}},
      {"nothing drawn after an unpaired word", 1, {{EStep::Peek}, {EStep::Check}}},
      {"a few, then across buffers",
       0,
       {{EStep::Draw, 5}, {EStep::Check}, {EStep::Draw, 2 * Buffer + 7}, {EStep::Check}}},
      {"from the middle of a refill", 200, {{EStep::Draw, 1}, {EStep::Check}}},
      {"after an unpaired word", 3, {{EStep::Draw, 3}, {EStep::Check}}},
      {"to a buffer's end",
       0,
       {{EStep::Draw, First}, {EStep::Check}, {EStep::Peek}, {EStep::Check}}},
      {"to one before a buffer's end, that one carried into the next",
       0,
       {{EStep::Draw, First - 1},
        {EStep::Peek},
        {EStep::Check},
        {EStep::Draw, 1},
        {EStep::Check},
        {EStep::Draw, 2},
        {EStep::Check}}},
      {"an odd count, pieces of an odd length after",
       2,
       {{EStep::Draw, 3}, {EStep::Draw, Buffer}, {EStep::Draw, Buffer + 1}, {EStep::Check}}},
      {"skipped across buffers",
       0,
       {{EStep::Skip, 3 * Buffer + 11}, {EStep::Check}, {EStep::Draw, 4}, {EStep::Check}}},
      {"skipped to one before a buffer's end",
       0,
       {{EStep::Skip, First - 1}, {EStep::Draw, 2}, {EStep::Check}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSfmt19937 generator;
    generator.InitGenRand(4321);
    for (int k = 0; k < c.Drawn32; ++k)
      generator.Next32();
    const TSfmt19937 untouched = generator;
    TDrawStream stream(generator);
    bool drawn = false;
    for (const TStreamStep& step : c.Steps) {
      switch (step.Kind) {
        case EStep::Draw:
          for (uint64_t left = step.Count; left > 0;) {
            const TDrawStream::TPiece piece = stream.Ahead();
            ASSERT_GE(piece.Count, 2u);
            const size_t here = std::min<uint64_t>(left, piece.Count);
            for (size_t k = 0; k < here; ++k)
              ASSERT_EQ(TSfmt19937::Output64(piece.Words, k), generator.Next64()) << left;
            stream.Draw(here);
            left -= here;
          }
          drawn = drawn || step.Count > 0;
          break;
        case EStep::Skip:
          stream.Skip(step.Count);
          for (uint64_t k = 0; k < step.Count; ++k)
            generator.Next64();
          drawn = drawn || step.Count > 0;
          break;
        case EStep::Peek:
          ASSERT_GE(stream.Ahead().Count, 2u);
          break;
        case EStep::Check:
          // Before any draw it is the generator as it was, its unpaired word still to come.
          ExpectSameDraws(stream.Generator(), drawn ? generator : untouched, !drawn);
          break;
      }
    }
  }
}

}  // namespace
