// SPDX-License-Identifier: GPL-3.0-or-later
// The window's list of algorithms against the registry.

#include <gtest/gtest.h>

#include "engine/sorting_algorithm.h"
#include "ui/main_frame_base.h"

namespace {

TEST(AlgorithmList, OffersTheRegisteredNamesAndAVLSort) {
  ASSERT_EQ(std::size(AlgorithmNames), Algorithms.size() + 1);
  for (size_t i = 0; i < Algorithms.size(); ++i)
    EXPECT_EQ(AlgorithmNames[i], Algorithms[i].Name);
  EXPECT_STREQ(AlgorithmNames[13], "AVLSort");
}

}  // namespace
