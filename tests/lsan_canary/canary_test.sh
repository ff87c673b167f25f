#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Passes only when LeakSanitizer, with the suppressions and options the asan preset gives it,
# reports the canary's planted leak and nothing else: one direct leak of 4242 bytes, allocated in
# PlantLeak, and no other leak of any kind.
# Run by ctest on a virtual display of its own.
# Usage: canary_test.sh CANARY REPORT-FILE SUPPRESSIONS-FILE
OPTIONS_VARIABLE=LSAN_OPTIONS
source "$(dirname "$0")/../support/canary.sh"

status=0
"$canary" --algorithm Quicksort --count 100000 --start 2>"$report" || status=$?
[ "$status" -ne 0 ] || fail "exit status 0: the leak went unreported"
grep -q 'ERROR: LeakSanitizer: detected memory leaks' "$report" || fail "no leak report"
[ "$(grep -cE '^(Direct|Indirect) leak of' "$report")" -eq 1 ] || fail "not exactly one leak"
grep -q '^Direct leak of 4242 byte(s) in 1 object(s) allocated from:' "$report" ||
  fail "the one leak is not the planted block"
grep -A4 '^Direct leak of 4242' "$report" | grep -q 'PlantLeak' ||
  fail "the leak's stack does not name PlantLeak"
