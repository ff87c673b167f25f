// SPDX-License-Identifier: GPL-3.0-or-later
// What every algorithm counts, to the step: its comparisons, its writes and its steps, against a
// textbook version of it here that counts by itself, and against the figures known by formula.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "algorithms/selection_insertion_sorts.h"
#include "algorithms/shearsort.h"
#include "engine/filling.h"
#include "engine/random.h"
#include "run_harness.h"

namespace {

struct TStopped {};

// An algorithm's array on a plain vector, what it has done to it, and the counts at every step.
// The step stopAt (0: none) and every step after it throw TStopped, which the algorithm lets
// through once it has done what a stopped run still does.
class TTextbook {
 public:
  TTextbook(std::vector<int32_t> values, size_t stopAt) : A(std::move(values)), StopAt_(stopAt) {}

  int32_t Size() const { return static_cast<int32_t>(A.size()); }
  bool Less(int32_t x, int32_t y) {
    ++Done.Comparisons;
    return x < y;
  }
  bool Greater(int32_t x, int32_t y) {
    ++Done.Comparisons;
    return x > y;
  }
  void Put(int32_t i, int32_t value) {
    A[static_cast<size_t>(i)] = value;
    ++Done.Writes;
  }
  void PutAux(std::vector<int32_t>& buffer, int32_t i, int32_t value) {
    buffer[static_cast<size_t>(i)] = value;
    ++Done.AuxWrites;
  }
  void Exchange(int32_t i, int32_t j) {
    const int32_t v = At(i);
    Put(i, At(j));
    Put(j, v);
  }
  // Exchanges a greater element at i with the one at j; whether it did.
  bool Order(int32_t i, int32_t j) {
    if (!Greater(At(i), At(j))) return false;
    Exchange(i, j);
    return true;
  }
  int32_t At(int32_t i) const { return A[static_cast<size_t>(i)]; }
  // The counts at a step are those of what was done before it; the step counts once taken, also
  // one that sees the stop.
  void Step(int level) {
    AtSteps.push_back(Done);
    ++(level == 1 ? Done.PassSteps : Done.DetailSteps);
    if (StopAt_ != 0 && AtSteps.size() >= StopAt_) throw TStopped();
  }

  std::vector<int32_t> A;
  TCounts Done;
  std::vector<TCounts> AtSteps;

 private:
  size_t StopAt_;
};

void Bubblesort(TTextbook& t) {
  bool exchanged = true;
  for (int32_t end = t.Size() - 1; exchanged; --end) {
    exchanged = false;
    t.Step(1);
    for (int32_t i = 0; i < end; ++i) {
      t.Step(2);
      exchanged |= t.Order(i, i + 1);
    }
  }
}

void Cocktailsort(TTextbook& t) {
  for (int32_t lo = 0, hi = t.Size() - 2;; ++lo) {
    bool exchanged = false;
    t.Step(1);
    for (int32_t i = lo; i <= hi; ++i) {
      t.Step(2);
      exchanged |= t.Order(i, i + 1);
    }
    if (!exchanged) return;
    exchanged = false;
    --hi;
    t.Step(1);
    for (int32_t i = hi; i >= lo; --i) {
      t.Step(2);
      exchanged |= t.Order(i, i + 1);
    }
    if (!exchanged) return;
  }
}

void Selectionsort(TTextbook& t) {
  for (int32_t i = 0; i + 1 < t.Size(); ++i) {
    t.Step(1);
    int32_t smallest = i;
    for (int32_t j = i + 1; j < t.Size(); ++j) {
      t.Step(2);
      if (t.Less(t.At(j), t.At(smallest))) smallest = j;
    }
    if (smallest == i) continue;
    t.Step(2);
    t.Exchange(i, smallest);
  }
}

// Shifts the elements gap, 2 gap, ... places before i that are greater than the one at i by gap
// places to the right, a detail step each (Shellsort's first one after a pass step), and returns
// the hole left, where that element goes. Stopped after a shift, it puts the element there first.
int32_t Shift(TTextbook& t, int32_t i, int32_t gap, bool passAtFirst) {
  const int32_t v = t.At(i);
  int32_t hole = i;
  try {
    for (; hole >= gap && t.Greater(t.At(hole - gap), v); hole -= gap) {
      if (passAtFirst && hole == i) t.Step(1);
      t.Step(2);
      t.Put(hole, t.At(hole - gap));
    }
  } catch (const TStopped&) {
    if (hole != i) t.Put(hole, v);
    throw;
  }
  return hole;
}

void Insertionsort(TTextbook& t) {
  for (int32_t i = 1; i < t.Size(); ++i) {
    const int32_t v = t.At(i);
    t.Step(1);
    t.Put(Shift(t, i, 1, false), v);
  }
}

void Shellsort(TTextbook& t) {
  t.Step(2);
  for (int32_t gap = t.Size() / 2; gap > 0;) {
    for (int32_t i = gap; i < t.Size(); ++i) {
      const int32_t v = t.At(i);
      // An element that stays is not written back.
      if (const int32_t hole = Shift(t, i, gap, true); hole != i) t.Put(hole, v);
    }
    gap = TShellsort::NextGap(gap);
    t.Step(1);
  }
}

// Lets the element at i sink in the heap 0..last, whose position i has the children 2i and 2i + 1
// (position 0 compares with itself), a detail step a level.
void Sink(TTextbook& t, int32_t i, int32_t last) {
  for (;;) {
    t.Step(2);
    int32_t largest = i;
    for (const int32_t child : {2 * i, 2 * i + 1}) {
      if (child <= last && t.Greater(t.At(child), t.At(largest))) largest = child;
    }
    if (largest == i) return;
    t.Exchange(i, largest);
    i = largest;
  }
}

void Heapsort(TTextbook& t) {
  try {
    for (int32_t i = (t.Size() - 1) / 2; i >= 0; --i)
      Sink(t, i, t.Size() - 1);
  } catch (const TStopped&) {
    // The first pass step sees the stop again.
  }
  for (int32_t end = t.Size() - 1; end >= 1; --end) {
    t.Step(1);
    t.Exchange(0, end);
    Sink(t, 0, end - 1);
  }
}

void MergeRange(TTextbook& t, std::vector<int32_t>& buffer, int32_t lo, int32_t hi) {
  if (hi <= lo) return;
  const int32_t mid = (lo + hi) / 2;
  MergeRange(t, buffer, lo, mid);
  MergeRange(t, buffer, mid + 1, hi);
  t.Step(1);
  for (int32_t k = lo, i = lo, j = mid + 1; k <= hi; ++k) {
    // The left one of two equal candidates first; a side left alone is taken without comparing.
    const bool right = i > mid || (j <= hi && t.Greater(t.At(i), t.At(j)));
    t.PutAux(buffer, k, right ? t.At(j++) : t.At(i++));
    t.Step(2);
  }
  int32_t k = lo;
  try {
    for (; k <= hi; ++k) {
      t.Step(2);
      t.Put(k, buffer[static_cast<size_t>(k)]);
    }
  } catch (const TStopped&) {
    for (; k <= hi; ++k)
      t.Put(k, buffer[static_cast<size_t>(k)]);
    throw;
  }
}

void Mergesort(TTextbook& t) {
  std::vector<int32_t> buffer(t.A.size());
  MergeRange(t, buffer, 0, t.Size() - 1);
}

void QuickRange(TTextbook& t, int32_t lo, int32_t hi) {
  if (lo >= hi) return;
  t.Step(1);
  // The median of three as the run takes it: the middle, moved to the nearer end when both ends
  // lie on one side of it.
  int32_t pivot = t.At(lo + (hi - lo) / 2);
  const int32_t first = t.At(lo);
  const int32_t last = t.At(hi);
  if (t.Greater(first, pivot) && t.Greater(last, pivot)) pivot = t.Less(last, first) ? last : first;
  if (t.Less(first, pivot) && t.Less(last, pivot)) pivot = t.Less(first, last) ? last : first;
  int32_t i = lo;
  int32_t j = hi;
  while (i <= j) {
    t.Step(2);
    while (t.Less(t.At(i), pivot))
      ++i;
    while (t.Greater(t.At(j), pivot))
      --j;
    if (i <= j) t.Exchange(i++, j--);
  }
  QuickRange(t, lo, j);
  QuickRange(t, i, hi);
}

void Quicksort(TTextbook& t) {
  QuickRange(t, 0, t.Size() - 1);
}

// Halving passes over lo..hi, each putting every pair h apart in order: mode 0 makes one and
// returns the end of its lower half, modes 1 and 2 go on into the lower or the upper half and
// return -1, as does a range of one element or none.
int32_t Halve(TTextbook& t, int32_t lo, int32_t hi, int32_t mode) {
  while (lo < hi) {
    t.Step(1);
    const int32_t h = (hi - lo + 1) / 2;
    for (int32_t upper = lo + h; upper <= hi; ++upper) {
      t.Step(2);
      t.Order(upper - h, upper);
    }
    if (mode == 0) return hi - h;
    if (mode == 1) {
      hi -= h;
    } else {
      lo = hi - h + 1;
    }
  }
  return -1;
}

void Partitsort(TTextbook& t) {
  const int32_t n = t.Size();
  for (int32_t i = 0; i <= n / 2; ++i) {
    const int32_t m = Halve(t, i, n - 1 - i, 0);
    if (m == 0) return;  // as the run does: the end of a lower half 0..0 ends the sort too
    Halve(t, i, m, 1);
    Halve(t, m + 1, n - 1 - i, 2);
  }
}

void Shearsort(TTextbook& t) {
  const int32_t n = t.Size();
  if (n == 0) return;
  const TShearsort::TGrid grid = TShearsort::Grid(n);
  // Odd-even transposition sweeps: over the pairs (i, i + stride) from from to to, exchanging
  // the greater first ones (ascending) or the not greater ones.
  const auto sweep = [&t](int32_t from, int32_t to, int32_t stride, bool ascending) {
    for (int32_t i = from; i + stride <= to; i += 2 * stride) {
      t.Step(2);
      if (t.Greater(t.At(i), t.At(i + stride)) == ascending) t.Exchange(i, i + stride);
    }
  };
  const auto rowPhase = [&](bool snake) {
    for (int32_t k = 1; k <= grid.Cols; ++k) {
      t.Step(1);
      for (int32_t row = 0; row < grid.Rows; ++row) {
        const int32_t first = row * grid.Cols;
        sweep(first + k % 2, first + grid.Cols - 1, 1, !snake || row % 2 == 0);
      }
    }
  };
  for (int32_t phase = 0; phase < grid.Phases; ++phase) {
    t.Step(1);
    rowPhase(true);
    for (int32_t k = 1; k <= grid.Rows; ++k) {
      t.Step(1);
      for (int32_t col = 0; col < grid.Cols; ++col)
        sweep(col + k % 2 * grid.Cols, n - grid.Cols + col, grid.Cols, true);
    }
  }
  rowPhase(false);
}

void Bozosort(TTextbook& t) {
  const auto inOrder = [&t] {
    for (int32_t i = 1; i < t.Size(); ++i) {
      if (t.Greater(t.At(i - 1), t.At(i))) return false;
    }
    return true;
  };
  while (!inOrder()) {
    const int32_t i = RandomInt(0, t.Size() - 1);
    const int32_t j = RandomInt(0, t.Size() - 1);
    t.Step(1);
    t.Exchange(i, j);
  }
}

void StoogeRange(TTextbook& t, int32_t i, int32_t j) {
  t.Step(2);
  t.Step(1);
  if (t.Less(t.At(j), t.At(i))) t.Exchange(i, j);
  if (j - i <= 1) return;
  const int32_t third = (j - i + 1) / 3;
  for (const auto& [from, to] :
       {std::pair(i, j - third), std::pair(i + third, j), std::pair(i, j - third)}) {
    t.Step(2);
    StoogeRange(t, from, to);
  }
}

void Stoogesort(TTextbook& t) {
  if (t.Size() > 0) StoogeRange(t, 0, t.Size() - 1);
}

void Slowsort(TTextbook& t) {
  const int32_t n = t.Size();
  for (int32_t divisor = 2; n / divisor >= 1; ++divisor) {
    const int32_t s = n / divisor;
    t.Step(1);
    for (int32_t p = 0; p + s < n; p += s) {
      t.Step(2);
      int32_t smallest = p;
      for (int32_t q = p + s; q < n; q += s) {
        if (t.Less(t.At(q), t.At(smallest))) smallest = q;
      }
      t.Exchange(smallest, p);  // itself included: two writes
    }
  }
}

const std::map<std::string, void (*)(TTextbook&)> Textbook = {
    {"Bozosort", &Bozosort},           {"Stoogesort", &Stoogesort},
    {"Slowsort", &Slowsort},           {"Bubblesort", &Bubblesort},
    {"Cocktailsort", &Cocktailsort},   {"Selectionsort", &Selectionsort},
    {"Insertionsort", &Insertionsort}, {"Partitsort", &Partitsort},
    {"Shearsort", &Shearsort},         {"Mergesort", &Mergesort},
    {"Shellsort", &Shellsort},         {"Quicksort", &Quicksort},
    {"Heapsort", &Heapsort},
};

// The textbook version of the algorithm called name over values, stopped at step stopAt (0:
// never), with the random service seeded with seed (Bozosort's draws).
TTextbook RunTextbook(const std::string& name, const std::vector<int32_t>& values, size_t stopAt,
                      int32_t seed) {
  TTextbook t(values, stopAt);
  SeedRandom(seed);
  try {
    Textbook.at(name)(t);
  } catch (const TStopped&) {
  }
  return t;
}

std::vector<TCounts> WithoutTime(std::vector<TCounts> counts) {
  for (TCounts& c : counts)
    c = WithoutTime(c);
  return counts;
}

class Counting : public testing::TestWithParam<std::string> {};

// Counted at every step as the textbook version counts, over random arrays, whole and stopped.
TEST_P(Counting, AtEveryStepAsItsTextbookVersion) {
  const std::string& name = GetParam();
  const bool bozo = name == "Bozosort";  // sorts by chance: only small arrays
  for (const int32_t n : {0, 1, 2, 3, 7, 100}) {
    if (bozo && n > 7) continue;
    for (const int32_t seed : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "n " << n << ", seed " << seed);
      SeedRandom(n * 10 + seed);
      const std::vector<int32_t> input = Values(MakeElements(n, EOrders::Random));
      const TRecordedRun run = RecordRun(name, input, 0, seed);
      const TTextbook textbook = RunTextbook(name, input, 0, seed);
      ASSERT_EQ(run.Final, textbook.A);
      ASSERT_EQ(WithoutTime(run.CountsAtSteps), textbook.AtSteps);
      EXPECT_EQ(WithoutTime(run.Counts), textbook.Done);
      if (n != 7) continue;
      // Stopped at its first step, amid its steps and at its last: what it did until then, and
      // what a stopped run still does (the held value put back, the rest of a merge copied back,
      // Heapsort's pass step after its build).
      for (const size_t stopAt :
           {size_t{1}, textbook.AtSteps.size() / 2, textbook.AtSteps.size()}) {
        if (stopAt == 0) continue;
        SCOPED_TRACE(testing::Message() << "stopped at step " << stopAt);
        const TRecordedRun stopped = RecordRun(name, input, stopAt, seed);
        const TTextbook textbookStopped = RunTextbook(name, input, stopAt, seed);
        EXPECT_EQ(stopped.Final, textbookStopped.A);
        EXPECT_EQ(WithoutTime(stopped.CountsAtSteps), textbookStopped.AtSteps);
        EXPECT_EQ(WithoutTime(stopped.Counts), textbookStopped.Done);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Registered, Counting, testing::ValuesIn(RegisteredNames()), NameOf);

// The figures known by hand: comparisons, writes, buffer writes, pass and detail steps.
TEST(Counts, KnownByFormula) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Input;
    TCounts Expected;
    const char* Why;
  };
  const std::vector<int32_t> ascending6 = {0, 1, 2, 3, 4, 5};
  const std::vector<int32_t> reversed6 = {5, 4, 3, 2, 1, 0};
  const std::vector<int32_t> ascending8 = {0, 1, 2, 3, 4, 5, 6, 7};
  const TCase cases[] = {
      {"Bubblesort", ascending6, {5, 0, 0, 1, 5}, "one pass of n - 1 comparisons"},
      {"Bubblesort", reversed6, {15, 30, 0, 6, 15}, "n(n-1)/2 exchanges, n passes"},
      {"Cocktailsort", ascending6, {5, 0, 0, 1, 5}, "one forward sweep"},
      {"Selectionsort", ascending6, {15, 0, 0, 5, 15}, "n(n-1)/2 comparisons, nothing moves"},
      {"Selectionsort", reversed6, {15, 6, 0, 5, 18}, "n/2 exchanges, a detail step each"},
      {"Insertionsort", ascending6, {5, 5, 0, 5, 0}, "each element compared once, put back"},
      {"Insertionsort", reversed6, {15, 20, 0, 5, 15}, "n(n-1)/2 shifts, and n - 1 puts"},
      {"Shellsort", ascending8, {17, 0, 0, 3, 1}, "gaps 4, 2, 1: 4 + 6 + 7 comparisons"},
      {"Mergesort", ascending8, {12, 24, 24, 7, 48}, "n writes and n buffer writes a level"},
      {"Mergesort", {7, 6, 5, 4, 3, 2, 1, 0}, {12, 24, 24, 7, 48}, "the halves' sizes"},
      {"Quicksort", {0, 1, 2, 3, 4}, {19, 6, 0, 3, 3}, "3 + 6, 2 + 3 and 2 + 3 comparisons"},
      {"Heapsort", {1}, {1, 0, 0, 0, 1}, "position 0 compares with itself"},
      {"Heapsort", {1, 1, 1}, {6, 4, 0, 2, 4}, "equal children stay"},
      {"Partitsort", {1, 0}, {1, 2, 0, 1, 1}, "one compare-exchange"},
      {"Shearsort", {0, 1, 2}, {6, 0, 0, 8, 6}, "one row: a comparison a detail step"},
      {"Bozosort", ascending6, {5, 0, 0, 0, 0}, "the check of order only"},
      {"Stoogesort", {1, 0}, {1, 2, 0, 1, 1}, "one compare-exchange"},
      {"Slowsort", {0, 1, 2}, {6, 8, 0, 2, 4}, "each position exchanged, with itself too"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(WithoutTime(RecordRun(c.Name, c.Input).Counts), c.Expected)
        << c.Name << ": " << c.Why;
  }
}

}  // namespace
