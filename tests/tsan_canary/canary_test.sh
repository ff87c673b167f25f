#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Passes only when ThreadSanitizer, with the suppressions the tsan preset gives it, reports the
# canary's planted race and nothing else: status 66 (halt_on_error=1), one report, a data race
# between the window's tick on the main thread, reading the run's array atomically as it copies it
# (TMainFrame::RefreshArray on its stack), and the canary algorithm's plain write (PlainWrite) on
# the sort's worker, a thread that TSorting::Start created. Either may come first, as the worker
# and the tick happen to meet; at 100,000 elements the tick copies on the main thread alone, so
# the tick's side of the report is the main thread's.
# Run by ctest on a virtual display of its own.
# Usage: canary_test.sh CANARY REPORT-FILE SUPPRESSIONS-FILE
OPTIONS_VARIABLE=TSAN_OPTIONS
source "$(dirname "$0")/../support/canary.sh"

status=0
"$canary" --count 100000 --start 2>"$report" || status=$?
[ "$status" -eq 66 ] || fail "exit status $status, not ThreadSanitizer's 66"
[ "$(grep -c 'WARNING: ThreadSanitizer:' "$report")" -eq 1 ] || fail "not exactly one report"
grep -q 'WARNING: ThreadSanitizer: data race' "$report" || fail "the report is no data race"

# The stack under the first line that matches the pattern, up to the blank line that ends it.
stack() { sed -n -E "/$1/,/^\$/p" "$report" | sed -n '2,/^$/p'; }
tick=$(stack '^  (Previous atomic|Atomic) read of size 4 at .* by main thread')
writes='^  (Previous write|Write) of size 4 at .* by thread (T[0-9]+)'
worker=$(stack "$writes")
thread=$(grep -m1 -E "$writes" "$report" | sed -E "s/$writes.*/\\2/")
[[ $tick == *RefreshArray* ]] || fail "the tick's atomic read of the run's array is not in the report"
[[ $(head -n1 <<<"$worker") == *PlainWrite* ]] ||
  fail "the worker's plain write is not in the report"
[[ -n $thread && $(stack "^  Thread $thread .* created by main thread at:") == *TSorting::Start* ]] ||
  fail "the writing thread is not a sort's worker"
