// Every algorithm's steps, to the step: level and markers at each step, the final array and the
// markers left at the end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algorithms/selection_insertion_sorts.h"
#include "run_harness.h"

namespace {

struct TScheduleCase {
  std::string Name;
  std::vector<int32_t> Input;
  std::vector<TStep> Steps;
  std::vector<int32_t> Final;
  int32_t L;
  int32_t R;
};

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
  EXPECT_EQ(run.L, c.L);
  EXPECT_EQ(run.R, c.R);
}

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
INSTANTIATE_TEST_SUITE_P(ExchangeSorts, Schedule, testing::ValuesIn(ExchangeSorts));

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

TEST(ShellsortGaps, FollowTheSinglePrecisionConstant) {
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
  EXPECT_EQ(TShellsort::NextGap(10000000), 4545454);  // 4545455 with a double 2.2
  EXPECT_EQ(TShellsort::NextGap(2), 1);
  EXPECT_EQ(TShellsort::NextGap(1), 0);
  // Every sequence ends with the gap 1, up to the largest element count.
  for (int32_t n : {2, 3, 7, 99999999})
    EXPECT_EQ(gaps(n).back(), 1) << n;
}

}  // namespace
