// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/random.h"
#include "engine/int_array.h"

// The almost sorted order's elements, made from the random service's 64-bit outputs. Element i is
// i displaced by a random distance D and clamped to 0..n-1: while a draw c gives
// IntOf0To3IsNotZero(c), D grows by an addition drawn from TIntRange(n / 100, 1); then a draw s
// gives the sign, IntOf0To1(s) == 0 making D negative. So the draws come in pairs, (c, addition)
// ... (c, s), and the first pair whose c is a zero ends an element.
//
// The pairs are taken a group at a time: a first step finds the element ends among them and the
// additions before each pair, with no branch on the outputs (whether an element goes on is a toss
// of the coin, which no branch predictor guesses); a second places the elements ended, one per
// end.
class TAlmostSorted {
 public:
  // Makes the elements of a from element first on, whose draws come next.
  explicit TAlmostSorted(TIntArray& a, int32_t first = 0);

  // The element the next pair goes to.
  int32_t Next() const { return I_; }
  // Makes elements from the pairs of outputs (output k is TSfmt19937::Output64(words, k)) until
  // all pairs are taken or element until - 1 is made (until > Next()); returns the outputs taken,
  // up to the last pair of the last element made when that ends it. An element that the pairs do
  // not end goes on in the next call.
  size_t Make(const uint32_t* words, size_t pairs, int32_t until);
  // As Make, but goes past the elements without making them: finds their ends alone. Make goes on
  // once Skip has reached until.
  size_t Skip(const uint32_t* words, size_t pairs, int32_t until);

 private:
  static constexpr int Group = 64;  // pairs per step, one bit each in the mask of ends

  // What the first step finds in a group of pairs.
  struct TEnds {
    uint64_t Mask;              // bit j: pair j ends an element
    int64_t Before[Group + 1];  // the sum of the additions of the group's pairs before pair j
  };

  // The first step for count pairs, each addition by the floating-point formula.
  void FindEnds(const uint32_t* words, int count, TEnds& ends) const;
  // The first step for a whole group, two pairs at a time without floating point; false when an
  // addition needs the formula.
  bool FindEndsQuickly(const uint32_t* words, TEnds& ends) const;
  // The second step; returns the pairs taken, fewer than count when element until - 1 came first.
  int PlaceEnded(const uint32_t* words, const TEnds& ends, int count, int32_t until);

  TIntArray& A_;
  int32_t N_;
  TIntRange Addition_;
  int32_t I_ = 0;    // the next element
  int64_t Run_ = 0;  // its additions drawn so far
};
