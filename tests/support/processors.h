// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sched.h>

// Keeps the process (its calling thread, and the threads it makes from here on) to the first count
// of the processors it may run on; false where it cannot.
inline bool KeepToFirstProcessors(int count) {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < count; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    CPU_SET(cpu, &set);
    ++kept;
  }
  return sched_setaffinity(0, sizeof set, &set) == 0;
}
