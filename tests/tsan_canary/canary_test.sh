#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Passes only when ThreadSanitizer, with the suppressions the tsan preset gives it, reports the
# canary's planted race and nothing else: status 66 (halt_on_error=1), one report, a data race
# between CanaryTick on the main thread and CanaryWorker on a thread the main thread created, on
# CanaryShared.
# Run by ctest under xvfb-run.
# Usage: canary_test.sh CANARY REPORT-FILE
OPTIONS_VARIABLE=TSAN_OPTIONS
source "$(dirname "$0")/../support/canary.sh"

status=0
"$canary" 2>"$report" || status=$?
[ "$status" -eq 66 ] || fail "exit status $status, not ThreadSanitizer's 66"
[ "$(grep -c 'WARNING: ThreadSanitizer:' "$report")" -eq 1 ] || fail "not exactly one report"
grep -q 'WARNING: ThreadSanitizer: data race' "$report" || fail "the report is no data race"

# The frame under the first line that matches the pattern.
top_frame() { grep -m1 -A1 -E "$1" "$report" | sed -n 2p; }
[[ $(top_frame '^  (Read|Write) of size 4 at .* by main thread') == *CanaryTick* ]] ||
  fail "the tick's access is not in the report"
[[ $(top_frame '^  Previous write of size 4 at .* by thread T[0-9]+') == *CanaryWorker* ]] ||
  fail "the worker's write is not in the report"
grep -q "Location is global '.*CanaryShared.*'" "$report" || fail "the race is not on CanaryShared"
grep -qE '^  Thread T[0-9]+ .* created by main thread at:' "$report" ||
  fail "the worker was not created by the main thread"
