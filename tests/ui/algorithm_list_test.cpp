// SPDX-License-Identifier: GPL-3.0-or-later
// The window's list of algorithms, as the user sees it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/main_frame_base.h"

namespace {

TEST(AlgorithmList, ShowsTheFourteenNamesInOrder) {
  const std::vector<std::string> expected = {
      "Bozosort",      "Stoogesort",    "Slowsort",   "Bubblesort", "Cocktailsort",
      "Selectionsort", "Insertionsort", "Partitsort", "Shearsort",  "Mergesort",
      "Shellsort",     "Quicksort",     "Heapsort",   "AVLSort"};
  EXPECT_EQ(std::vector<std::string>(AlgorithmNames.begin(), AlgorithmNames.end()), expected);
}

}  // namespace
