#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Who the package names as its maintainer, for the environments a builder may have: the module run
# as a script under each environment alone, against what Debian's dch would sign with.
# Usage: maintainer_test.sh CMAKE DebianMaintainer.cmake
set -euo pipefail
cmake=$1
module=$2
failures=0

# The account's own identity, as dch finds it: the full name in the password database (up to a
# comma) and user@host, the host from /etc/mailname or else the host's fully qualified name.
user=$(id -run)
gecos=$(getent passwd "$user" | cut -d: -f5 | cut -d, -f1)
[ -n "$gecos" ] || gecos=$user
host=$(head -n1 /etc/mailname 2>/dev/null || true)
[ -n "$host" ] || host=$(hostname --fqdn)

# check EXPECTED [VARIABLE=VALUE...]: the module, under only the given variables, prints EXPECTED
# ("identity|where the address came from").
check() {
  local expected=$1
  shift
  local got
  got=$(env -i PATH="$PATH" "$@" "$cmake" -P "$module")
  if [ "$got" != "$expected" ]; then
    echo "FAILED: with ${*:-no variables}: got '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

# The addresses are under .invalid, a name reserved never to be a real one.
check "Anna Berg <anna@mail.invalid>|DEBEMAIL" DEBFULLNAME="Anna Berg" DEBEMAIL=anna@mail.invalid
check "Anna Berg <anna@mail.invalid>|DEBEMAIL" DEBEMAIL="Anna Berg <anna@mail.invalid>"
check "Bo Lind <anna@mail.invalid>|DEBEMAIL" \
      DEBFULLNAME="Bo Lind" DEBEMAIL="Anna Berg <anna@mail.invalid>"
check "Anna Berg <anna@mail.invalid>|DEBEMAIL" \
      DEBEMAIL="Anna Berg <anna@mail.invalid>" EMAIL="Carl Ek <carl@mail.invalid>"
# A bare DEBEMAIL takes the name from EMAIL, as dch does.
check "Carl Ek <anna@mail.invalid>|DEBEMAIL" \
      DEBEMAIL=anna@mail.invalid EMAIL="Carl Ek <carl@mail.invalid>"
check "Carl Ek <carl@mail.invalid>|EMAIL" EMAIL="Carl Ek <carl@mail.invalid>"
check "Dora Falk <carl@mail.invalid>|EMAIL" NAME="Dora Falk" EMAIL=carl@mail.invalid
check "$gecos <carl@mail.invalid>|EMAIL" EMAIL=carl@mail.invalid
check "Dora Falk <$user@$host>|user@host" DEBFULLNAME="Dora Falk"
check "$gecos <$user@$host>|user@host"
# Empty counts as unset.
check "$gecos <$user@$host>|user@host" DEBFULLNAME= DEBEMAIL= EMAIL= NAME=

[ "$failures" -eq 0 ] || exit 1
echo "package_maintainer: passed"
