// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms/exchange_sorts.h"
#include "algorithms/heapsort.h"
#include "algorithms/merge_quick_sorts.h"
#include "algorithms/selection_insertion_sorts.h"
#include "algorithms/shearsort.h"
#include "algorithms/slow_sorts.h"
#include "engine/sorting_algorithm.h"

namespace {

// Pairs each algorithm's name with a function that makes a new instance on demand. Make gives
// every concrete class the same signature by returning it through the TSortingAlgorithm base, so
// the table can hold plain function pointers and be initialised at compile time. A new algorithm
// needs its entry and a larger array size.
template <class TAlgorithm>
std::unique_ptr<TSortingAlgorithm> Make() {
  return std::make_unique<TAlgorithm>();
}

}  // namespace

// The algorithm list of the window without its last entry, "AVLSort", which has no algorithm.
constinit const std::array<TAlgorithmEntry, 13> Algorithms = {{
    {"Bozosort", &Make<TBozosort>},
    {"Stoogesort", &Make<TStoogesort>},
    {"Slowsort", &Make<TSlowsort>},
    {"Bubblesort", &Make<TBubblesort>},
    {"Cocktailsort", &Make<TCocktailsort>},
    {"Selectionsort", &Make<TSelectionsort>},
    {"Insertionsort", &Make<TInsertionsort>},
    {"Partitsort", &Make<TPartitsort>},
    {"Shearsort", &Make<TShearsort>},
    {"Mergesort", &Make<TMergesort>},
    {"Shellsort", &Make<TShellsort>},
    {"Quicksort", &Make<TQuicksort>},
    {"Heapsort", &Make<THeapsort>},
}};
