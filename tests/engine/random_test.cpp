// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/sfmt.h"

namespace {

// The numbers of the block that follows the header line in a published SFMT output file.
std::vector<uint64_t> ReferenceBlock(const std::string& file, const std::string& header) {
  // A file that fails to open only records a failure here. The function goes on to return an empty
  // list, which the caller's check for 1000 values then stops.
  std::ifstream in(std::string(TAUSCHWERK_TEST_DATA) + "/sfmt/" + file);
  EXPECT_TRUE(in) << file;
  std::string line;
  // The header counts only at the start of a line. Its line is consumed, so reading goes on with
  // the first line of numbers.
  while (std::getline(in, line) && line.rfind(header, 0) != 0) {
  }
  std::vector<uint64_t> values;
  // The next header name contains an underscore and numbers do not, so an underscore ends the
  // block, as does the end of the file. Blank lines add nothing.
  while (std::getline(in, line) && line.find('_') == std::string::npos) {
    std::istringstream numbers(line);
    uint64_t v;
    while (numbers >> v)
      values.push_back(v);
  }
  return values;
}

TEST(Sfmt19937, MatchesThePublishedOutputs) {
  struct TCase {
    const char* File;
    const char* Header;
    std::function<void(TSfmt19937&)> Init;
    bool SixtyFour;
  };
  // The lambdas in the cases hold these keys by reference, so the keys have to outlive the table.
  const std::array<uint32_t, 4> key32 = {0x1234, 0x5678, 0x9abc, 0xdef0};
  const std::array<uint32_t, 5> key64 = {5, 4, 3, 2, 1};
  const TCase cases[] = {
      {"SFMT.19937.out.txt", "init_gen_rand", [](TSfmt19937& g) { g.InitGenRand(1234); }, false},
      {"SFMT.19937.out.txt", "init_by_array", [&](TSfmt19937& g) { g.InitByArray(key32); }, false},
      {"SFMT.19937.64.out.txt", "init_gen_rand", [](TSfmt19937& g) { g.InitGenRand(4321); }, true},
      {"SFMT.19937.64.out.txt", "init_by_array", [&](TSfmt19937& g) { g.InitByArray(key64); },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " " + c.Header);
    const std::vector<uint64_t> expected = ReferenceBlock(c.File, c.Header);
    ASSERT_EQ(expected.size(), 1000u);  // three refills of the 624-word state
    TSfmt19937 generator;
    c.Init(generator);
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(c.SixtyFour ? generator.Next64() : generator.Next32(), expected[i]) << i;
    }
  }
}

TEST(Sfmt19937, SixtyFourBitOutputsStartAtAnEvenWord) {
  TSfmt19937 pairs;
  pairs.InitGenRand(1234);
  // The first word drawn is the low half: 0xcd0d0032, then 0x5d47f5d7 above it.
  EXPECT_EQ(pairs.Next64(), 0x5d47f5d7cd0d0032u);  // the first two 32-bit outputs
  const uint64_t second = pairs.Next64();

  TSfmt19937 odd;
  odd.InitGenRand(1234);
  odd.Next32();
  EXPECT_EQ(odd.Next64(), second);  // the unpaired word is skipped
}

// Refills made away from the generator, from its block on, hold its outputs; a generator resumed
// at any place in one draws on as the generator does, whatever it drew before (an unpaired 32-bit
// word included).
TEST(Sfmt19937, RefillsMadeElsewhereAndResumedDrawAsTheGenerator) {
  constexpr int N32 = TSfmt19937::N32;
  constexpr int N64 = TSfmt19937::N64;
  // No draw at all, an unpaired word at the start, in the middle and at the end of a block, and a
  // block used up exactly.
  for (int drawn32 : {0, 1, 2, 201, 623, 624}) {
    SCOPED_TRACE(drawn32);
    TSfmt19937 generator;
    generator.InitGenRand(77);
    for (int k = 0; k < drawn32; ++k)
      generator.Next32();
    // Three blocks in a row: the generator's own and two refills. SFMT works on 128-bit words,
    // hence the alignment; a block is 2496 bytes, a multiple of 16, so each one starts aligned.
    struct alignas(16) TWords {
      std::array<uint32_t, 3 * N32> Words;
    } refills;
    uint32_t* words = refills.Words.data();
    std::copy(generator.Block().begin(), generator.Block().end(), words);
    // Each block is computed from the one before it, so the second call needs the result of the
    // first.
    TSfmt19937::MakeBlock(words, words + N32);
    TSfmt19937::MakeBlock(words + N32, words + 2 * N32);

    TSfmt19937 reference = generator;
    // k counts 64-bit outputs from the start of the generator's own block, so the comparison
    // starts at the first one still to be drawn there and runs through both refills.
    for (int k = generator.Drawn64(); k < 3 * N64; ++k)
      ASSERT_EQ(TSfmt19937::Output64(words, static_cast<size_t>(k)), reference.Next64()) << k;

    for (int drawn : {0, 1, 155, 311, 312}) {
      TSfmt19937 resumed;
      resumed.Resume(std::span<const uint32_t, N32>(words + N32, N32), drawn);
      TSfmt19937 expected = generator;
      // Brings the copy to the same place in the first refill. With 201 words drawn, 101 outputs
      // of the block are gone, so for drawn = 155 it takes 312 + 155 - 101 = 366 draws.
      for (int k = generator.Drawn64(); k < N64 + drawn; ++k)
        expected.Next64();
      for (int k = 0; k < 700; ++k)  // into the refill after the next
        ASSERT_EQ(resumed.Next64(), expected.Next64()) << drawn << " " << k;
    }
  }
}

// Exits with 0 when every kind of draw throws the service's error.
void DrawUnseeded() {
  // The exit code tells the outcomes apart: 1 for a draw that did not throw, 2 for another
  // message, 0 once all five kinds have thrown the expected one.
  const std::function<void()> draws[] = {
      [] { RandomInt(0, 1); },    [] { RandomLong(0, 1); },  [] { RandomDouble(0, 1); },
      [] { RandomUnitDouble(); }, [] { RandomUnitFloat(); },
  };
  for (const auto& draw : draws) {
    try {
      draw();
      std::exit(1);
    } catch (const std::runtime_error& error) {
      if (std::string(error.what()) != "Random number generator not initialized!") std::exit(2);
    }
  }
  std::exit(0);
}

TEST(RandomService, DrawsBeforeSeedingThrow) {
  // The seeded flag is process-wide, so this runs in a fresh process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(DrawUnseeded(), testing::ExitedWithCode(0), "");
}

TEST(RandomService, RandomIntMatchesTheReferenceList) {
  SeedRandom(1234);
  // The bounds are given high first. The first output is about 0.36438 of 2^64, so 1000 values
  // starting at 1 give 1 + 364 = 365.
  const int32_t expected[] = {365, 683, 884, 500, 696, 358, 591, 127, 320, 931,
                              192, 576, 84,  785, 442, 554, 588, 331, 532, 73};
  for (int32_t value : expected)
    EXPECT_EQ(RandomInt(1000, 1), value);
}

TEST(RandomService, SameSeedSameSequenceOneOutputPerDraw) {
  SeedRandom(-7);  // used as its unsigned pattern
  std::vector<double> first;
  for (int i = 0; i < 700; ++i)
    first.push_back(RandomInt(0, 1000000) + RandomUnitDouble());

  SeedRandom(-7);
  for (int i = 0; i < 700; ++i) {
    ASSERT_EQ(RandomInt(0, 1000000) + RandomUnitDouble(), first[i]) << i;
  }

  TSfmt19937 generator;
  generator.InitGenRand(static_cast<uint32_t>(-7));
  SeedRandom(-7);
  // Five rounds of three draws must use exactly 15 outputs, so the service's next draw has to be
  // the 16th output of a generator seeded directly.
  for (int i = 0; i < 5; ++i) {
    RandomInt(1, 6);
    RandomLong(1, 6);
    RandomDouble(1, 6);
  }
  for (int i = 0; i < 15; ++i)
    generator.Next64();
  EXPECT_EQ(RandomUnitDouble(), UnitDouble(generator.Next64()));
}

TEST(RandomService, RandomIntCoversItsRangeInEitherOrder) {
  SeedRandom(42);
  struct TCase {
    int32_t Min, Max, Lower, Upper;
  };
  const TCase cases[] = {
      {3, 3, 3, 3}, {1, 1, 1, 1},   {0, 0, 0, 0},
      {5, 2, 2, 5}, {2, 5, 2, 5},   {0, -1, -1, 0},
      {0, 3, 0, 3}, {10, 1, 1, 10}, {-2147483647, -2147483647, -2147483647, -2147483647}};
  constexpr int Draws = 40000;
  for (const TCase& c : cases) {
    std::map<int32_t, int> counts;
    for (int i = 0; i < Draws; ++i) {
      const int32_t v = RandomInt(c.Min, c.Max);
      ASSERT_GE(v, c.Lower);
      ASSERT_LE(v, c.Upper);
      ++counts[v];
    }
    const int span = c.Upper - c.Lower + 1;
    // With every value already checked against the bounds, as many distinct values as the span
    // means that none is missing.
    ASSERT_EQ(static_cast<int>(counts.size()), span) << c.Min << ", " << c.Max;
    for (const auto& [value, count] : counts) {
      // The tolerance is a tenth of the even share: for 1 to 10 that is 4000 draws each, give or
      // take 400, over six standard deviations.
      EXPECT_NEAR(count, Draws / span, Draws / span / 10)
          << c.Min << ", " << c.Max << ": " << value;
    }
  }
}

TEST(RandomService, UnitDoubleRoundsLikeTheDirectConversion) {
  TSfmt19937 generator;
  generator.InitGenRand(2024);
  // Values at rounding ties and next to them. Doubles from 2^63 on are 2048 apart, so 2^63 + 1024
  // is a tie that goes down to 2^63, while 2^63 + 1025 goes up to 2^63 + 2048.
  std::vector<uint64_t> outputs = {1, (uint64_t{1} << 53) + 1, (uint64_t{1} << 63) + 1025,
                                   (uint64_t{1} << 63) + 1024, ~uint64_t{0} - 4096};
  for (int i = 0; i < 100000; ++i)
    outputs.push_back(generator.Next64());
  for (uint64_t v : outputs) {
    const double direct = static_cast<double>(v) * 0x1p-64;
    // Outputs from 2^64 - 1024 on convert directly to 1.0, which a unit double must not reach, so
    // they are left out here.
    if (direct < 1.0) {
      ASSERT_EQ(UnitDouble(v), direct) << v;
    }
  }
}

TEST(RandomService, LargestOutputsStayBelowOne) {
  EXPECT_EQ(UnitDouble(0), 0.0);
  EXPECT_EQ(UnitDouble(uint64_t{1} << 63), 0.5);
  for (uint64_t back : {0u, 1u, 1023u, 1024u, 2047u}) {
    const double u = UnitDouble(~uint64_t{0} - back);
    EXPECT_LT(u, 1.0) << back;
    // The literal is the double 1 - 2^-52, so the two bounds together leave only 1 - 2^-53, the
    // largest double below one.
    EXPECT_GT(u, 0.9999999999999998) << back;
  }
  // Even the largest unit double keeps the widest spans inside their range.
  const double top = UnitDouble(~uint64_t{0});
  EXPECT_LT(static_cast<int64_t>(top * 4294967296.0), 4294967296);
  EXPECT_LT(static_cast<int32_t>(top * 100000000.0), 100000000);
}

// The almost sorted fill decides its coin and stop draws on the output's value alone; around each
// threshold and anywhere else, that is what the floating-point formula gives.
TEST(RandomService, IntegerThresholdsMatchTheFormula) {
  std::vector<uint64_t> outputs = {0, 1, ~uint64_t{0}};
  // Just below 2^62 doubles are 512 apart, and just below 2^63 they are 1024 apart. Half a step
  // under each power is therefore the first output that rounds up to it, where the draw from 0 to
  // 3 leaves 0 and the draw from 0 to 1 becomes 1.
  for (uint64_t edge : {(uint64_t{1} << 62) - 256, (uint64_t{1} << 63) - 512}) {
    for (uint64_t v = edge - 1100; v != edge + 1100; ++v)
      outputs.push_back(v);
  }
  TSfmt19937 generator;
  generator.InitGenRand(62);
  for (int i = 0; i < 100000; ++i)
    outputs.push_back(generator.Next64());
  for (uint64_t v : outputs) {
    ASSERT_EQ(IntOf0To3IsNotZero(v), IntFromOutput(v, 0, 3) != 0) << v;
    ASSERT_EQ(IntOf0To1(v), IntFromOutput(v, 0, 1)) << v;
  }
  EXPECT_FALSE(IntOf0To3IsNotZero((uint64_t{1} << 62) - 257));
  EXPECT_TRUE(IntOf0To3IsNotZero((uint64_t{1} << 62) - 256));  // rounds up to 2^62
}

TEST(RandomService, OtherDrawsStayInTheirRanges) {
  SeedRandom(99);
  for (int i = 0; i < 10000; ++i) {
    const int64_t l = RandomLong(5, -5);
    EXPECT_TRUE(l >= -5 && l <= 5);
    const int64_t big = RandomLong(0, int64_t{1} << 50);
    EXPECT_TRUE(big >= 0 && big <= int64_t{1} << 50);
    const double d = RandomDouble(2.0, 1.0);
    // Unlike the integer draws, whose two bounds both belong to the range, a double draw excludes
    // the upper one.
    EXPECT_TRUE(d >= 1.0 && d < 2.0);
    const double f = RandomUnitFloat();
    EXPECT_TRUE(f > 0.0 && f < 1.0);
  }
  EXPECT_EQ(RandomDouble(3.0, 3.0), 3.0);
  // A bound that is not a number makes the second argument the lower bound.
  EXPECT_TRUE(std::isnan(RandomDouble(std::nan(""), 1.0)));
  const double d = RandomDouble(1.0, 2.0);
  EXPECT_TRUE(d >= 1.0 && d < 2.0);
  EXPECT_EQ(RandomLong(7, 7), 7);
}

}  // namespace
