// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <fstream>

// Limits the address space of the process to what it has now plus headroom bytes, so that larger
// allocations fail. For a child process of a test: the limit lasts.
inline void LimitAddressSpace(size_t headroom) {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  const rlim_t limit = pages * 4096 + headroom;
  const rlimit value{limit, limit};
  setrlimit(RLIMIT_AS, &value);
}
