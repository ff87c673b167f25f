// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// The operator new of the test and benchmark binaries: it counts the allocations, and it makes one
// chosen allocation fail with std::bad_alloc, for the tests of what the program does when memory
// runs out.

// The allocation `after` allocations from now (0: the next one) on the calling thread fails, once.
void FailAllocation(int after);
// No allocation fails any more.
void CancelFailingAllocation();
// While on, every allocation on any thread but the calling one fails.
void FailAllocationsOnOtherThreads(bool on);
// Whether the allocation chosen last has failed.
bool AllocationFailed();

// The allocations made so far, on every thread, and their bytes.
size_t AllocationsMade();
size_t BytesAllocated();
