# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by a canary's canary_test.sh, with the canary and its report file as $1 and $2: sets
# `canary` and `report`, empties the report, and checks that the sanitizer's options (the variable
# named by OPTIONS_VARIABLE, set before sourcing) name the preset's suppressions file.
# fail MESSAGE: says why the canary failed, shows the report, exit status 1.
set -uo pipefail
canary=$1
report=$2

fail() {
  echo "FAILED: $*" >&2
  [ -s "$report" ] && cat "$report" >&2
  exit 1
}

: >"$report"
case ${!OPTIONS_VARIABLE-} in
  *suppressions=*) ;;
  *) fail "$OPTIONS_VARIABLE names no suppressions file; run the canary as ctest does with the preset" ;;
esac
