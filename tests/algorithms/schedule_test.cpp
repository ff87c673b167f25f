// SPDX-License-Identifier: GPL-3.0-or-later
// Every algorithm's steps, to the step: level and markers at each step, the final array and the
// markers left at the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "algorithms/selection_insertion_sorts.h"
#include "algorithms/shearsort.h"
#include "run_harness.h"

namespace {

// Runs sorting algorithms on small inputs through RecordRun and compares the recorded steps, array
// and markers with expected tables. A table row is one TScheduleCase, and the INSTANTIATE lines
// feed the tables to the single Schedule test, so a new row needs no new code. The plain tests at
// the end cover Shearsort's grid, its step counts and its state when stopped midway, and
// Shellsort's gaps.
struct TScheduleCase {
  std::string Name;
  std::vector<int32_t> Input;
  std::vector<TStep> Steps;
  std::vector<int32_t> Final;
  int32_t L;
  int32_t R;
};

// GoogleTest prints a failing row through this, as "Bubblesort on [2, 0, 1]", instead of the bytes
// of the struct.
std::ostream& operator<<(std::ostream& out, const TScheduleCase& c) {
  out << c.Name << " on [";
  for (size_t i = 0; i < c.Input.size(); ++i)
    out << (i ? ", " : "") << c.Input[i];
  return out << "]";
}

class Schedule : public testing::TestWithParam<TScheduleCase> {};

TEST_P(Schedule, StepsFinalArrayAndMarkers) {
  const TScheduleCase& c = GetParam();
  const TRecordedRun run = RecordRun(c.Name, c.Input);
  EXPECT_EQ(run.Steps, c.Steps);
  EXPECT_EQ(run.Final, c.Final);
  // Checked apart from the steps, since a marker can still move after the last one: Bubblesort on
  // {2, 0, 1} ends with Detail(0, 1) but leaves L at 1.
  EXPECT_EQ(run.L, c.L);
  EXPECT_EQ(run.R, c.R);
}

// Bubblesort turns {2, 0, 1} into 0, 2, 1 and then 0, 1, 2; its second pass exchanges nothing and
// ends the run. A pass with an exchange is followed by another even over an empty range, hence
// Pass(0, 0) for {1, 0}. Cocktailsort's R is the left of the last pair, so it starts at n - 2,
// which is -2 for no elements.
const TScheduleCase ExchangeSorts[] = {
    {"Bubblesort",
     {2, 0, 1},
     {Pass(0, 2), Detail(0, 2), Detail(1, 2), Pass(0, 1), Detail(0, 1)},
     {0, 1, 2},
     1,
     1},
    {"Bubblesort", {1, 0}, {Pass(0, 1), Detail(0, 1), Pass(0, 0)}, {0, 1}, 0, 0},
    {"Bubblesort", {0}, {Pass(0, 0)}, {0}, 0, 0},
    {"Bubblesort", {}, {Pass(0, -1)}, {}, 0, -1},
    {"Bubblesort",
     {0, 1, 2, 3},
     {Pass(0, 3), Detail(0, 3), Detail(1, 3), Detail(2, 3)},
     {0, 1, 2, 3},
     3,
     3},
    {"Bubblesort", {1, 1}, {Pass(0, 1), Detail(0, 1)}, {1, 1}, 1, 1},
    {"Cocktailsort",
     {1, 1, 0},
     {Pass(0, 1), Detail(0, 1), Detail(1, 1), Pass(0, 0), Detail(0, 0), Pass(1, 0)},
     {0, 1, 1},
     1,
     0},
    {"Cocktailsort", {1, 0}, {Pass(0, 0), Detail(0, 0), Pass(0, -1)}, {0, 1}, 0, -1},
    {"Cocktailsort", {0}, {Pass(0, -1)}, {0}, 0, -1},
    {"Cocktailsort", {}, {Pass(0, -2)}, {}, 0, -2},
    {"Cocktailsort",
     {0, 1, 2, 3},
     {Pass(0, 2), Detail(0, 2), Detail(1, 2), Detail(2, 2)},
     {0, 1, 2, 3},
     0,
     2},
};
// Rows are numbered by position in the test names, so a row put in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(ExchangeSorts, Schedule, testing::ValuesIn(ExchangeSorts));

// Selectionsort adds one detail step at the minimum for an exchange, absent when the minimum is in
// place already. Insertionsort's pass step holds in R the slot the previous value went into, so
// the second one for {2, 0, 1} is (2, 0). Shellsort ends each gap with a pass step; ordered input
// gives just those after the opening detail step, two for the gaps 2 and 1.
const TScheduleCase SelectionAndInsertionSorts[] = {
    {"Selectionsort",
     {2, 0, 1},
     {Pass(0, -1), Detail(0, 1), Detail(0, 2), Detail(0, 1), Pass(1, 1), Detail(1, 2),
      Detail(1, 2)},
     {0, 1, 2},
     2,
     2},
    {"Selectionsort", {1, 0}, {Pass(0, -1), Detail(0, 1), Detail(0, 1)}, {0, 1}, 1, 1},
    {"Selectionsort", {0}, {}, {0}, 0, -1},
    {"Selectionsort", {}, {}, {}, 0, -1},
    {"Selectionsort",
     {0, 1, 2},
     {Pass(0, -1), Detail(0, 1), Detail(0, 2), Pass(1, 3), Detail(1, 2)},
     {0, 1, 2},
     2,
     3},
    // The first of equal minima is chosen.
    {"Selectionsort",
     {1, 0, 0},
     {Pass(0, -1), Detail(0, 1), Detail(0, 2), Detail(0, 1), Pass(1, 1), Detail(1, 2),
      Detail(1, 2)},
     {0, 0, 1},
     2,
     2},
    {"Insertionsort",
     {2, 0, 1},
     {Pass(1, 0), Detail(1, 0), Pass(2, 0), Detail(2, 1)},
     {0, 1, 2},
     3,
     0},
    {"Insertionsort", {1, 0}, {Pass(1, 0), Detail(1, 0)}, {0, 1}, 2, -1},
    {"Insertionsort", {0}, {}, {0}, 1, -1},
    {"Insertionsort", {}, {}, {}, 1, -1},
    {"Insertionsort", {0, 1, 2, 3}, {Pass(1, 0), Pass(2, 1), Pass(3, 2)}, {0, 1, 2, 3}, 4, 2},
    // Equal elements are not shifted past each other.
    {"Insertionsort",
     {1, 1, 0},
     {Pass(1, 0), Pass(2, 1), Detail(2, 1), Detail(2, 0)},
     {0, 1, 1},
     3,
     -1},
    {"Shellsort",
     {3, 2, 1, 0},
     {Detail(-1, -1), Pass(0, 2), Detail(0, 2), Pass(0, 3), Detail(1, 3), Pass(1, 3), Pass(0, 1),
      Detail(0, 1), Pass(0, 3), Detail(2, 3), Pass(2, 3)},
     {0, 1, 2, 3},
     2,
     3},
    {"Shellsort", {1, 0}, {Detail(-1, -1), Pass(0, 1), Detail(0, 1), Pass(0, 1)}, {0, 1}, 0, 1},
    {"Shellsort", {0}, {Detail(-1, -1)}, {0}, -1, -1},
    {"Shellsort", {}, {Detail(-1, -1)}, {}, -1, -1},
    {"Shellsort", {0, 1, 2, 3}, {Detail(-1, -1), Pass(1, 3), Pass(2, 3)}, {0, 1, 2, 3}, 2, 3},
};
INSTANTIATE_TEST_SUITE_P(SelectionAndInsertionSorts, Schedule,
                         testing::ValuesIn(SelectionAndInsertionSorts));

// R is the end of the heap and L the position a value sinks through. For {0, 1, 2} the build lets
// 1 sink to position 2, then 0 from the root over 1 to 2, giving 2, 1, 0. The pass step (2, 2)
// exchanges the root with the end, L still being where the last sinking stopped.
const TScheduleCase Heapsort[] = {
    {"Heapsort",
     {0, 1, 2},
     {Detail(1, 2), Detail(2, 2), Detail(0, 2), Detail(1, 2), Detail(2, 2), Pass(2, 2),
      Detail(0, 1), Detail(1, 1), Pass(1, 1), Detail(0, 0)},
     {0, 1, 2},
     0,
     0},
    {"Heapsort", {1, 0}, {Detail(0, 1), Pass(0, 1), Detail(0, 0)}, {0, 1}, 0, 0},
    {"Heapsort", {0}, {Detail(0, 0)}, {0}, 0, 0},
    {"Heapsort", {}, {Detail(0, -1)}, {}, 0, -1},
    // A parent equal to its children stays; nothing moves but the exchanges with the end.
    {"Heapsort",
     {1, 1, 1},
     {Detail(1, 2), Detail(0, 2), Pass(0, 2), Detail(0, 1), Pass(0, 1), Detail(0, 0)},
     {1, 1, 1},
     0,
     0},
    // Of two equal children the one at 2i moves up: 0 sinks to 2 (detail (2, 3)), not to 3.
    {"Heapsort",
     {9, 0, 3, 3},
     {Detail(1, 3), Detail(2, 3), Detail(0, 3), Pass(0, 3), Detail(0, 2), Pass(0, 2), Detail(0, 1),
      Detail(1, 1), Pass(1, 1), Detail(0, 0)},
     {0, 3, 3, 9},
     0,
     0},
};
INSTANTIATE_TEST_SUITE_P(Heapsort, Schedule, testing::ValuesIn(Heapsort));

// A merge of two elements takes two detail steps to choose and two to copy back, the latter with R
// at -1. Quicksort's pass step gives the range being split, and its markers end crossed: 3 and 1
// after the last range (2, 3) of {3, 2, 1, 0}.
const TScheduleCase MergeAndQuickSorts[] = {
    {"Mergesort",
     {1, 0},
     {Pass(0, 1), Detail(0, 1), Detail(0, 2), Detail(0, -1), Detail(1, -1)},
     {0, 1},
     1,
     -1},
    {"Mergesort", {0}, {}, {0}, -1, -1},
    {"Mergesort", {}, {}, {}, -1, -1},
    // Of two equal candidates the left one goes first: markers (0, 1) then (1, 1), not (0, 2).
    {"Mergesort",
     {1, 1},
     {Pass(0, 1), Detail(0, 1), Detail(1, 1), Detail(0, -1), Detail(1, -1)},
     {1, 1},
     1,
     -1},
    {"Quicksort", {1, 0}, {Pass(0, 1), Detail(0, 1)}, {0, 1}, 1, 0},
    {"Quicksort",
     {3, 2, 1, 0},
     {Pass(0, 3), Detail(0, 3), Detail(1, 2), Pass(0, 1), Detail(0, 1), Pass(2, 3), Detail(2, 3)},
     {0, 1, 2, 3},
     3,
     1},
    {"Quicksort", {0}, {}, {0}, -1, -1},
    {"Quicksort", {}, {}, {}, -1, -1},
    // Sorted: the middle element is the pivot and every partition ends after one detail step.
    {"Quicksort",
     {0, 1, 2, 3, 4},
     {Pass(0, 4), Detail(0, 4), Pass(0, 1), Detail(0, 1), Pass(3, 4), Detail(3, 4)},
     {0, 1, 2, 3, 4},
     4,
     2},
    {"Partitsort", {1, 0}, {Pass(0, 1), Detail(1, 1)}, {0, 1}, 1, 1},
    {"Partitsort",
     {0, 1, 2},
     {Pass(0, 2), Detail(1, 2), Detail(2, 2), Pass(0, 1), Detail(1, 1), Pass(0, 1), Detail(1, 1)},
     {0, 1, 2},
     1,
     1},
    {"Partitsort", {0}, {}, {0}, -1, -1},
    {"Partitsort", {}, {}, {}, -1, -1},
};
INSTANTIATE_TEST_SUITE_P(MergeAndQuickSorts, Schedule, testing::ValuesIn(MergeAndQuickSorts));

// The markers stay at -1 throughout, so these rows can check only the kind, order and number of
// the steps.
const TScheduleCase Shearsort[] = {
    {"Shearsort", {0}, {Pass(-1, -1), Pass(-1, -1), Pass(-1, -1), Pass(-1, -1)}, {0}, -1, -1},
    {"Shearsort", {}, {}, {}, -1, -1},
    // One row of three: the first row phase sorts it, the column phase compares nothing, the
    // final row phase repeats the row sweeps without exchanges.
    {"Shearsort",
     {2, 1, 0},
     {Pass(-1, -1), Pass(-1, -1), Detail(-1, -1), Pass(-1, -1), Detail(-1, -1), Pass(-1, -1),
      Detail(-1, -1), Pass(-1, -1), Pass(-1, -1), Detail(-1, -1), Pass(-1, -1), Detail(-1, -1),
      Pass(-1, -1), Detail(-1, -1)},
     {0, 1, 2},
     -1,
     -1},
};
INSTANTIATE_TEST_SUITE_P(Shearsort, Schedule, testing::ValuesIn(Shearsort));

// Bozosort is listed only with input already in order, which takes no step; otherwise its steps
// hang on random draws. Stoogesort exchanges the ends first: 2, 0, 1 becomes 1, 0, 2, and sorting
// the first two gives 0, 1, 2. Slowsort's R starts at 2 even for no elements and rises by one a
// pass, to 4 for three.
const TScheduleCase SlowSorts[] = {
    {"Bozosort", {0, 1, 2}, {}, {0, 1, 2}, -1, -1},
    {"Bozosort", {3, 3}, {}, {3, 3}, -1, -1},
    {"Bozosort", {0}, {}, {0}, -1, -1},
    {"Bozosort", {}, {}, {}, -1, -1},
    {"Stoogesort", {0}, {Detail(-1, -1), Pass(0, 0)}, {0}, 0, 0},
    {"Stoogesort", {1, 0}, {Detail(-1, -1), Pass(0, 1)}, {0, 1}, 0, 1},
    {"Stoogesort",
     {2, 0, 1},
     {Detail(-1, -1), Pass(0, 2), Detail(0, 1), Detail(0, 1), Pass(0, 1), Detail(1, 2),
      Detail(1, 2), Pass(1, 2), Detail(0, 1), Detail(0, 1), Pass(0, 1)},
     {0, 1, 2},
     0,
     1},
    {"Stoogesort", {}, {}, {}, -1, -1},
    // Only a strictly smaller right element is exchanged.
    {"Stoogesort", {1, 1}, {Detail(-1, -1), Pass(0, 1)}, {1, 1}, 0, 1},
    {"Slowsort", {}, {}, {}, -1, 2},
    {"Slowsort", {0}, {}, {0}, -1, 2},
    {"Slowsort", {1, 0}, {Pass(-1, 2), Detail(1, 2)}, {0, 1}, 1, 3},
    {"Slowsort",
     {2, 0, 1},
     {Pass(-1, 2), Detail(1, 2), Detail(2, 2), Pass(-1, 3), Detail(1, 3), Detail(2, 3)},
     {0, 1, 2},
     2,
     4},
};
INSTANTIATE_TEST_SUITE_P(SlowSorts, Schedule, testing::ValuesIn(SlowSorts));

TEST(ShearsortGrid, ShapesAndPhases) {
  struct TCase {
    int32_t N, Rows, Cols, Phases;
  };
  // In these cases Rows is the largest divisor of N not above its square root, and Phases the
  // number of binary digits of Rows: 500 gives 20 by 25, and 20 lies between 16 and 32, so 5. A
  // prime such as 7 falls to a single row.
  const TCase cases[] = {{1, 1, 1, 1},
                         {2, 1, 2, 1},
                         {3, 1, 3, 1},
                         {4, 2, 2, 2},
                         {7, 1, 7, 1},
                         {10, 2, 5, 2},
                         {50, 5, 10, 3},
                         {100, 10, 10, 4},
                         {500, 20, 25, 5},
                         {1000, 25, 40, 5},
                         {1000000, 1000, 1000, 10},
                         {99999999, 9999, 10001, 14}};
  for (const TCase& c : cases) {
    const TShearsort::TGrid grid = TShearsort::Grid(c.N);
    EXPECT_EQ(grid.Rows, c.Rows) << c.N;
    EXPECT_EQ(grid.Cols, c.Cols) << c.N;
    EXPECT_EQ(grid.Phases, c.Phases) << c.N;
  }
}

TEST(Shearsort, FourElementsTakeTwelvePassAndTenDetailSteps) {
  // The grid is 2 by 2 with 2 phases. Each phase has its own pass step, two row sweeps and two
  // column sweeps, and the final row phase adds two sweeps: 2 * 5 + 2 = 12.
  const TRecordedRun run = RecordRun("Shearsort", {3, 2, 1, 0});
  EXPECT_EQ(std::count(run.Steps.begin(), run.Steps.end(), Pass(-1, -1)), 12);
  EXPECT_EQ(std::count(run.Steps.begin(), run.Steps.end(), Detail(-1, -1)), 10);
  EXPECT_EQ(run.Final, (std::vector<int32_t>{0, 1, 2, 3}));
  // After the first row phase (phase step, two sweeps, two compare-exchanges) row 1 descends;
  // the last change is the final phase's: 0, 1, 3, 2 becomes 0, 1, 2, 3.
  EXPECT_EQ(RecordRun("Shearsort", {3, 2, 1, 0}, 6).Final, (std::vector<int32_t>{2, 3, 1, 0}));
  // The whole run has 12 + 10 = 22 steps, so this stops one step short of the end.
  EXPECT_EQ(RecordRun("Shearsort", {3, 2, 1, 0}, 21).Final, (std::vector<int32_t>{0, 1, 3, 2}));
}

TEST(ShellsortGaps, FollowTheSinglePrecisionConstant) {
  // Ends because NextGap(1) is 0. For n = 1 the list is empty, so calling back() on the result
  // needs n of at least 2.
  auto gaps = [](int32_t n) {
    std::vector<int32_t> result;
    for (int32_t gap = n / 2; gap > 0; gap = TShellsort::NextGap(gap))
      result.push_back(gap);
    return result;
  };
  EXPECT_EQ(gaps(100), (std::vector<int32_t>{50, 23, 10, 5, 2, 1}));
  EXPECT_EQ(gaps(1000), (std::vector<int32_t>{500, 227, 103, 47, 21, 10, 5, 2, 1}));
  EXPECT_EQ(gaps(5), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(gaps(1), (std::vector<int32_t>{}));
  // The float nearest 2.2 is slightly larger, about 2.20000005, so the quotient drops from
  // 4545454.545 to about 4545454.447 and rounds down instead of up.
  EXPECT_EQ(TShellsort::NextGap(10000000), 4545454);  // 4545455 with a double 2.2
  // Quotients are rounded, not cut: 2 / 2.2 = 0.91 gives 1, while 1 / 2.2 = 0.45 gives 0.
  EXPECT_EQ(TShellsort::NextGap(2), 1);
  EXPECT_EQ(TShellsort::NextGap(1), 0);
  // Every sequence ends with the gap 1, up to the largest element count.
  for (int32_t n : {2, 3, 7, 99999999})
    EXPECT_EQ(gaps(n).back(), 1) << n;
}

}  // namespace
