// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/sorting_algorithm.h"

// Neighbour exchanges. The markers are the sweep's own indices, so the view shows the pair being
// compared. Equal neighbours are never exchanged.

// Passes from the left until one makes no exchange; pass k ends at R = n - k.
class TBubblesort : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override;
};

// Alternates a forward sweep between the bounds lo and hi + 1 (moving L) with a backward one
// (moving R), narrowing the bounds after each.
class TCocktailsort : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override;
};
