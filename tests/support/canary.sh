# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by a canary's canary_test.sh, with the canary, its report file and the preset's
# suppressions file as $1, $2 and $3: sets `canary` and `report`, empties the report, and checks
# that the sanitizer's options (the variable named by OPTIONS_VARIABLE, set before sourcing) name
# that suppressions file, so that the canary proves what the preset's own runs would report.
# fail MESSAGE: says why the canary failed, shows the report, exit status 1.
set -uo pipefail
canary=$1
report=$2
suppressions=$3

fail() {
  echo "FAILED: $*" >&2
  [ -s "$report" ] && cat "$report" >&2
  exit 1
}

: >"$report"
named=
IFS=: read -ra options <<<"${!OPTIONS_VARIABLE-}"
for option in "${options[@]}"; do
  [[ $option == suppressions=* ]] && named=${option#suppressions=}
done
[ -n "$named" ] ||
  fail "$OPTIONS_VARIABLE names no suppressions file; run the canary as ctest does with the preset"
[ "$(realpath -m "$named")" = "$(realpath -m "$suppressions")" ] ||
  fail "$OPTIONS_VARIABLE names the suppressions file $named, not the preset's $suppressions"
