// SPDX-License-Identifier: GPL-3.0-or-later
// The almost sorted order made from pairs of outputs a group at a time: the elements, and the
// outputs taken, are those of the draws one by one, wherever the pieces and the stops fall, also
// where an addition lies so close to a step of its range that the floating-point formula alone
// decides it.

#include "engine/almost_sorted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/random.h"
#include "engine/sfmt.h"
#include "reference_elements.h"
#include "run_harness.h"

namespace {

// The outputs as the generator's refills hold them: two words each, the low one first.
std::vector<uint32_t> Words(const std::vector<uint64_t>& outputs) {
  std::vector<uint32_t> words;
  for (uint64_t v : outputs) {
    words.push_back(static_cast<uint32_t>(v));
    words.push_back(static_cast<uint32_t>(v >> 32));
  }
  return words;
}

std::vector<uint64_t> Outputs(uint32_t seed, size_t count) {
  TSfmt19937 generator;
  generator.InitGenRand(seed);
  std::vector<uint64_t> outputs(count);
  for (uint64_t& v : outputs)
    v = generator.Next64();
  return outputs;
}

// The reference elements, and in used the outputs they draw.
std::vector<int32_t> Reference(int32_t n, int32_t count, const std::vector<uint64_t>& outputs,
                               size_t& used) {
  used = 0;
  return ReferenceAlmostSorted(
      n, [&] { return outputs.at(used++); }, count);
}

// Hands the outputs to step (Make or Skip) in pieces of the given numbers of pairs, in turn, until
// element until - 1; returns the outputs taken from start on.
template <class TStep>
size_t InPieces(const std::vector<uint32_t>& words, size_t start, const std::vector<size_t>& pieces,
                int32_t until, TAlmostSorted& made, TStep step) {
  size_t at = start;
  for (size_t k = 0; made.Next() < until; ++k) {
    const size_t pairs = std::min(pieces[k % pieces.size()], (words.size() / 2 - at) / 2);
    at += (made.*step)(words.data() + 2 * at, pairs, until);
  }
  return at - start;
}

TEST(AlmostSorted, MakesWhatTheDrawsOneByOneMake) {
  // Pieces of whole groups of 64 pairs and of partial ones; stops within them.
  const std::vector<size_t> pieces = {1, 63, 64, 65, 130, 5000, 2};
  for (int32_t n : {1, 50, 150, 1000, 70001}) {
    SCOPED_TRACE(n);
    const std::vector<uint64_t> outputs = Outputs(static_cast<uint32_t>(n), 12 * n + 2000);
    size_t used = 0;
    const std::vector<int32_t> expected = Reference(n, n, outputs, used);
    const std::vector<uint32_t> words = Words(outputs);
    TIntArray a(static_cast<size_t>(n));
    TAlmostSorted made(a);
    size_t taken = 0;
    for (int32_t until : {1, 7, 100, 1000, 65536, n}) {
      until = std::min(until, n);
      if (until > made.Next())
        taken += InPieces(words, taken, pieces, until, made, &TAlmostSorted::Make);
      ASSERT_EQ(made.Next(), until);
    }
    EXPECT_EQ(Values(a), expected);
    EXPECT_EQ(taken, used);
  }
}

TEST(AlmostSorted, SkippedElementsAreGonePastWithTheirDraws) {
  const int32_t n = 70001;
  const std::vector<uint64_t> outputs = Outputs(9, 12 * n + 2000);
  size_t used = 0;
  const std::vector<int32_t> expected = Reference(n, n, outputs, used);
  const std::vector<uint32_t> words = Words(outputs);
  for (int32_t skipped : {1, 63, 64, 65, 1000, 34567}) {
    SCOPED_TRACE(skipped);
    TIntArray a(static_cast<size_t>(n));
    std::fill(a.Unmarked(), a.Unmarked() + a.size(), -1);
    TAlmostSorted made(a);
    size_t taken = InPieces(words, 0, {64, 1, 5000, 63}, skipped, made, &TAlmostSorted::Skip);
    ASSERT_EQ(made.Next(), skipped);
    taken += InPieces(words, taken, {5000, 3}, n, made, &TAlmostSorted::Make);
    const std::vector<int32_t> values = Values(a);
    EXPECT_TRUE(
        std::all_of(values.begin(), values.begin() + skipped, [](int32_t v) { return v == -1; }));
    EXPECT_TRUE(std::equal(values.begin() + skipped, values.end(), expected.begin() + skipped));
    EXPECT_EQ(taken, used);
  }
}

// Additions whose output lies next to a step of the range, where rounding the output to 53 bits
// decides the value: around each step, and far from it, in whole groups of pairs.
TEST(AlmostSorted, AdditionsNextToAStepOfTheirRangeFollowTheFormula) {
  __extension__ using TUint128 = unsigned __int128;
  const int32_t n = 1 << 20;
  const int32_t width = n / 100;
  std::vector<uint64_t> additions;
  for (int32_t k = 1; k < width; k += width / 97) {
    // The first output whose exact product with the width reaches k.
    const auto step = static_cast<uint64_t>(((static_cast<TUint128>(k) << 64) + width - 1) / width);
    for (int64_t off : {-4097, -2049, -2048, -1025, -1, 0, 1, 1024, 2047, 4096}) {
      additions.push_back(step + static_cast<uint64_t>(off));
    }
    additions.push_back(step + (uint64_t{1} << 33));  // far from any step
  }
  // The product's high word alone gives some of them another value than the formula.
  const auto wrong = std::count_if(additions.begin(), additions.end(), [&](uint64_t v) {
    return IntFromOutput(v, width, 1) !=
           1 + static_cast<int32_t>((static_cast<TUint128>(v) * static_cast<uint64_t>(width)) >>
                                    64);
  });
  EXPECT_GT(wrong, 0);
  // One to three additions per element, then the sign; the coin's outputs decide for certain.
  const std::vector<uint64_t> signs = Outputs(3, additions.size());
  std::vector<uint64_t> outputs;
  int32_t elements = 0;
  for (size_t k = 0; k < additions.size(); ++elements) {
    for (size_t more = 1 + static_cast<size_t>(elements) % 3; more > 0 && k < additions.size();
         --more) {
      outputs.push_back(~uint64_t{0});
      outputs.push_back(additions[k++]);
    }
    outputs.push_back(0);
    outputs.push_back(signs[static_cast<size_t>(elements)]);
  }
  size_t used = 0;
  const std::vector<int32_t> expected = Reference(n, elements, outputs, used);
  ASSERT_EQ(used, outputs.size());
  TIntArray a(static_cast<size_t>(n));
  TAlmostSorted made(a);
  const std::vector<uint32_t> words = Words(outputs);
  EXPECT_EQ(made.Make(words.data(), outputs.size() / 2, elements), outputs.size());
  const std::vector<int32_t> values = Values(a);
  EXPECT_EQ(std::vector<int32_t>(values.begin(), values.begin() + elements), expected);
}

}  // namespace
