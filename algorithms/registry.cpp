#include "engine/sorting_algorithm.h"

// The algorithm list of the window without its last entry, "AVLSort", which has no algorithm.
const std::array<TAlgorithmEntry, 13> Algorithms = {{
    {"Bozosort", nullptr},
    {"Stoogesort", nullptr},
    {"Slowsort", nullptr},
    {"Bubblesort", nullptr},
    {"Cocktailsort", nullptr},
    {"Selectionsort", nullptr},
    {"Insertionsort", nullptr},
    {"Partitsort", nullptr},
    {"Shearsort", nullptr},
    {"Mergesort", nullptr},
    {"Shellsort", nullptr},
    {"Quicksort", nullptr},
    {"Heapsort", nullptr},
}};
