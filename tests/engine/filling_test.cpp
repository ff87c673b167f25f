// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/filling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/orders.h"
#include "engine/random.h"
#include "engine/sfmt.h"
#include "engine/cores.h"
#include "reference_elements.h"
#include "run_harness.h"

namespace {

TEST(Orders, ConstantsAndValues) {
  EXPECT_EQ(EOrders::Random.Get(), 0);
  EXPECT_EQ(EOrders::Sorted.Get(), 1);
  EXPECT_EQ(EOrders::AlmostSorted.Get(), 2);
  EXPECT_EQ(EOrders::ReverselySorted.Get(), 3);
  EXPECT_EQ(EOrders().Get(), 0);
  EXPECT_EQ(EOrders::Create(-4).Get(), -4);  // kept as it is
  EXPECT_EQ(EOrders::Create(17).Get(), 17);
}

TEST(MakeElements, EveryOrderStaysWithinRange) {
  SeedRandom(5);
  for (int32_t order = -1; order <= 4; ++order) {
    for (int32_t n : {0, 1, 2, 3, 10, 1000}) {
      const std::vector<int32_t> a = Values(MakeElements(n, EOrders::Create(order)));
      ASSERT_EQ(a.size(), static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_GE(a[i], 0) << order << " " << n;
        ASSERT_LT(a[i], n) << order << " " << n;
        if (order == 1) {
          EXPECT_EQ(a[i], i);
        } else if (order == 3) {
          EXPECT_EQ(a[i], n - 1 - i);
        } else if (order < 0 || order > 3) {
          EXPECT_EQ(a[i], 0);
        }
      }
    }
  }
}

TEST(MakeElements, RandomDrawsEachValueIndependently) {
  SeedRandom(11);
  std::map<std::vector<int32_t>, int> pairs;
  for (int i = 0; i < 400; ++i)
    ++pairs[Values(MakeElements(2, EOrders::Random))];
  EXPECT_EQ(pairs.size(), 4u);  // [0, 0], [0, 1], [1, 0] and [1, 1]
}

// Almost sorted: each element is displaced from its position by the sum of a geometric number of
// additions (mean 3, none with probability 1/4), each uniform between n / 100 and 1. Away from the
// ends, where clamping plays no part, the displacements show the range of one addition.
TEST(MakeElements, AlmostSortedAdditionsFollowTheElementCount) {
  struct TCase {
    int32_t N;
    double Unmoved;       // share of elements left in place
    double Displacement;  // mean distance from the position
  };
  // n = 50: additions of 0 or 1; n = 150: always 1; n = 1000: 1..10.
  const TCase cases[] = {{50, 0.25 / (1 - 0.75 * 0.5), 1.5}, {150, 0.25, 3.0}, {1000, 0.25, 16.5}};
  for (const TCase& c : cases) {
    int count = 0;
    int unmoved = 0;
    double distance = 0;
    for (int32_t seed = 1; count < 60000; ++seed) {
      SeedRandom(seed);
      const std::vector<int32_t> a = Values(MakeElements(c.N, EOrders::AlmostSorted));
      const int32_t margin = c.N / 5;
      for (int32_t i = margin; i < c.N - margin; ++i) {
        ++count;
        unmoved += a[i] == i;
        distance += std::abs(a[i] - i);
      }
    }
    EXPECT_NEAR(static_cast<double>(unmoved) / count, c.Unmoved, 0.01) << c.N;
    EXPECT_NEAR(distance / count, c.Displacement, c.Displacement * 0.03) << c.N;
  }
}

// For one seed, the elements every order makes. The random ones were worked out by hand from the
// generator's published outputs after seed 4321 (one 64-bit output per draw, u = output * 2^-64):
// random element = trunc(u * 20) for n = 20; an almost sorted element draws c = trunc(u * 4),
// while c != 0 an addition 1 + trunc(u * 10), then a sign from trunc(u * 2), for n = 1000.
TEST(MakeElements, EachOrderMakesItsElementsForASeed) {
  struct TCase {
    EOrders Order;
    int32_t N;
    std::vector<int32_t> First;  // the first elements
  };
  const TCase cases[] = {
      {EOrders::Random, 20, {18, 8,  2,  19, 3,  6,  19, 8, 0,  2,
                             19, 13, 12, 17, 17, 11, 12, 4, 18, 16}},
      {EOrders::AlmostSorted, 1000, {5,  1,  0,  0,  2,  5,  25, 56, 8,  9,  1,
                                     59, 0,  49, 14, 47, 16, 77, 18, 19, 20, 21,
                                     14, 15, 24, 25, 18, 25, 94, 29, 24, 0}},
      {EOrders::Sorted, 5, {0, 1, 2, 3, 4}},
      {EOrders::ReverselySorted, 5, {4, 3, 2, 1, 0}},
  };
  for (const TCase& c : cases) {
    SeedRandom(4321);
    const std::vector<int32_t> a = Values(MakeElements(c.N, c.Order));
    ASSERT_EQ(a.size(), static_cast<size_t>(c.N));
    EXPECT_EQ(std::vector<int32_t>(a.begin(), a.begin() + static_cast<int64_t>(c.First.size())),
              c.First)
        << "order " << c.Order.Get();
  }
}

// Filled a chunk at a time with progress told, or stopped by it: the same draws, and so the same
// elements, as without.
TEST(FillElements, ProgressChangesNoDraw) {
  const int32_t n = 3 * FillChunk + 17;
  for (int32_t order = 0; order <= 3; ++order) {
    SCOPED_TRACE(order);
    SeedRandom(77);
    const std::vector<int32_t> plain = Values(MakeElements(n, EOrders::Create(order)));
    const int32_t next = RandomInt(0, 1000000);

    SeedRandom(77);
    TIntArray told(static_cast<size_t>(n));
    std::vector<int32_t> made;
    EXPECT_TRUE(FillElements(told, EOrders::Create(order), [&](int32_t count) {
      made.push_back(count);
      return true;
    }));
    EXPECT_EQ(Values(told), plain);
    EXPECT_EQ(made, (std::vector<int32_t>{FillChunk, 2 * FillChunk, 3 * FillChunk, n}));
    EXPECT_EQ(RandomInt(0, 1000000), next);

    SeedRandom(77);
    TIntArray stopped(static_cast<size_t>(n));
    EXPECT_FALSE(FillElements(stopped, EOrders::Create(order),
                              [](int32_t count) { return count < FillChunk; }));
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + FillChunk, stopped.begin()));
  }
  // A stopped filling makes no run.
  EXPECT_EQ(TSorting::Create("Bubblesort", n, EOrders::AlmostSorted, nullptr,
                             [](int32_t) { return false; }),
            nullptr);
}

// The first count elements of an order at n, drawn after SeedRandom(n), as one thread drawing in
// order makes them; and in next what RandomInt(0, 1 << 30) draws after them.
std::vector<int32_t> InOrder(int32_t n, EOrders order, int32_t& next, int32_t count) {
  SeedRandom(n);
  TSfmt19937 generator = TakeGenerator();
  auto draw = [&] { return generator.Next64(); };
  std::vector<int32_t> a(static_cast<size_t>(count));
  if (order.Get() == EOrders::Random.Get()) a = ReferenceRandom(n, draw, count);
  if (order.Get() == EOrders::AlmostSorted.Get()) a = ReferenceAlmostSorted(n, draw, count);
  for (int32_t i = 0; i < count; ++i) {
    if (order.Get() == EOrders::Sorted.Get()) a[static_cast<size_t>(i)] = i;
    if (order.Get() == EOrders::ReverselySorted.Get()) a[static_cast<size_t>(i)] = n - 1 - i;
  }
  next = IntFromOutput(generator.Next64(), 0, 1 << 30);
  return a;
}

std::vector<int32_t> InOrder(int32_t n, EOrders order, int32_t& next) {
  return InOrder(n, order, next, n);
}

// A large array is filled on both cores: however much of it this thread makes before the
// helper's part, the elements and the draws are those of one thread drawing in order, at counts
// that are no multiples of a chunk or of the generator's refills.
TEST(FillElements, OnTwoCoresTheDrawsAreThoseInOrder) {
  for (int32_t n : {TwoCoresFrom, TwoCoresFrom + 1, 1000003}) {
    for (int32_t order = 0; order <= 3; ++order) {
      SCOPED_TRACE(testing::Message() << n << " order " << order);
      int32_t next = 0;
      const std::vector<int32_t> expected = InOrder(n, EOrders::Create(order), next);
      for (double share : {0.0, 0.3, FirstShare(EOrders::Create(order)), 1.0}) {
        SCOPED_TRACE(share);
        SeedRandom(n);
        TIntArray a(static_cast<size_t>(n));
        EXPECT_TRUE(FillElements(a, EOrders::Create(order), {}, share));
        EXPECT_EQ(Values(a), expected);
        EXPECT_EQ(RandomInt(0, 1 << 30), next);
      }
    }
  }
}

// On both cores progress is told the leading elements made, at counts that rise up to all of
// them, each told once: also where this thread makes a single chunk and then tells the helper's,
// which has made none yet; stopped at a report early, halfway or at the end, the filling gives
// false with the leading elements told made, and after the first report the draws of those alone
// made.
TEST(FillElements, OnTwoCoresProgressTellsTheLeadingElementsAndStops) {
  const int32_t n = 1000003;
  for (int32_t order : {0, 2, 3}) {
    SCOPED_TRACE(order);
    int32_t next = 0;
    const std::vector<int32_t> expected = InOrder(n, EOrders::Create(order), next);
    for (const double share : {FirstShare(EOrders::Create(order)), 0.0}) {
      SCOPED_TRACE(share);
      SeedRandom(n);
      TIntArray a(static_cast<size_t>(n));
      std::vector<int32_t> told;
      EXPECT_TRUE(FillElements(
          a, EOrders::Create(order),
          [&](int32_t made) {
            told.push_back(made);
            return true;
          },
          share));
      EXPECT_EQ(Values(a), expected);
      ASSERT_FALSE(told.empty());
      EXPECT_EQ(told.front(), FillChunk);
      EXPECT_EQ(told.back(), n);
      EXPECT_TRUE(std::is_sorted(told.begin(), told.end(), std::less_equal<>()))
          << testing::PrintToString(told);
    }

    for (int32_t stopFrom : {1, n / 2, n}) {
      SCOPED_TRACE(stopFrom);
      SeedRandom(n);
      TIntArray stopped(static_cast<size_t>(n));
      int32_t stoppedAt = 0;
      EXPECT_FALSE(FillElements(stopped, EOrders::Create(order), [&](int32_t made) {
        stoppedAt = made;
        return made < stopFrom;
      }));
      ASSERT_GE(stoppedAt, stopFrom);
      const std::vector<int32_t> values = Values(stopped);
      EXPECT_TRUE(std::equal(values.begin(), values.begin() + stoppedAt, expected.begin()));
      if (stopFrom == 1) {
        const int32_t drawn = RandomInt(0, 1 << 30);
        int32_t afterFirst = 0;
        InOrder(n, EOrders::Create(order), afterFirst, FillChunk);
        EXPECT_EQ(drawn, afterFirst);
      }
    }
  }
}

// Within a run on two cores, on either of its threads, the filling makes both parts on its own
// thread: the same elements, and no wait for a helper that is busy with that run.
TEST(FillElements, WithinARunOnTwoCoresItMakesTheSameOnOneThread) {
  const int32_t n = TwoCoresFrom + 3;
  for (int32_t order : {0, 2}) {
    int32_t next = 0;
    const std::vector<int32_t> expected = InOrder(n, EOrders::Create(order), next);
    for (int within : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "order " << order << " within part " << within);
      SeedRandom(n);
      TIntArray a(static_cast<size_t>(n));
      bool whole = false;
      auto parts = [&](int part) {
        if (part == within) whole = FillElements(a, EOrders::Create(order), {});
      };
      RunOnTwoCores(parts);
      EXPECT_TRUE(whole);
      EXPECT_EQ(Values(a), expected);
      EXPECT_EQ(RandomInt(0, 1 << 30), next);
    }
  }
}

}  // namespace
