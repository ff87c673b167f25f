#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Who the package names as its maintainer, for the environments a builder may have: the module run
# as a script under each environment alone, on a machine of the test's own (its account, host name
# and mail name), against what Debian's dch would sign with there.
# Usage: maintainer_test.sh CMAKE DebianMaintainer.cmake
set -euo pipefail
cmake=$1
module=$2
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# machine NAME USER GECOS FQDN: a machine whose account USER has the password entry's full-name
# field GECOS and whose host is werkbank, fully qualified FQDN (empty: the name does not resolve).
# Its id, getent and hostname come first on the module's PATH; it has no mail name until one is
# written to $scratch/NAME/mailname.
machine() {
  local bin=$scratch/$1/bin
  mkdir -p "$bin"
  cat >"$bin/id" <<END
#!/bin/sh
[ "\$*" = "-run" ] || exit 1
echo '$2'
END
  cat >"$bin/getent" <<END
#!/bin/sh
[ "\$*" = "passwd $2" ] || exit 2
echo '$2:x:1000:1000:$3:/home/$2:/bin/bash'
END
  cat >"$bin/hostname" <<END
#!/bin/sh
case "\$*" in
  "") echo werkbank ;;
  --fqdn) [ -n '$4' ] || { echo 'hostname: Name or service not known' >&2; exit 1; }
          echo '$4' ;;
  *) exit 1 ;;
esac
END
  chmod +x "$bin"/*
}

# check MACHINE EXPECTED [VARIABLE=VALUE...]: the module, on MACHINE under only the given
# variables, prints EXPECTED ("identity|where the address came from").
check() {
  local on=$1 expected=$2
  shift 2
  local got
  got=$(env -i PATH="$scratch/$on/bin:$PATH" "$@" \
        "$cmake" -DTAUSCHWERK_MAILNAME="$scratch/$on/mailname" -P "$module")
  if [ "$got" != "$expected" ]; then
    echo "FAILED: on $on with ${*:-no variables}: got '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

# The addresses and host names are under .invalid, a name reserved never to be a real one.
machine erik erik "Erik Holm,Raum 4,," werkbank.lan.invalid
check erik "Anna Berg <anna@mail.invalid>|DEBEMAIL" DEBFULLNAME="Anna Berg" DEBEMAIL=anna@mail.invalid
check erik "Anna Berg <anna@mail.invalid>|DEBEMAIL" DEBEMAIL="Anna Berg <anna@mail.invalid>"
check erik "Bo Lind <anna@mail.invalid>|DEBEMAIL" \
      DEBFULLNAME="Bo Lind" DEBEMAIL="Anna Berg <anna@mail.invalid>"
check erik "Anna Berg <anna@mail.invalid>|DEBEMAIL" \
      DEBEMAIL="Anna Berg <anna@mail.invalid>" EMAIL="Carl Ek <carl@mail.invalid>"
# A bare DEBEMAIL takes the name from EMAIL, as dch does.
check erik "Carl Ek <anna@mail.invalid>|DEBEMAIL" \
      DEBEMAIL=anna@mail.invalid EMAIL="Carl Ek <carl@mail.invalid>"
check erik "Carl Ek <carl@mail.invalid>|EMAIL" EMAIL="Carl Ek <carl@mail.invalid>"
check erik "Dora Falk <carl@mail.invalid>|EMAIL" NAME="Dora Falk" EMAIL=carl@mail.invalid
# The account's full name ends at the first comma.
check erik "Erik Holm <carl@mail.invalid>|EMAIL" EMAIL=carl@mail.invalid
check erik "Dora Falk <erik@werkbank.lan.invalid>|user@host" DEBFULLNAME="Dora Falk"
check erik "Erik Holm <erik@werkbank.lan.invalid>|user@host"
# Empty counts as unset.
check erik "Erik Holm <erik@werkbank.lan.invalid>|user@host" DEBFULLNAME= DEBEMAIL= EMAIL= NAME=

# The mail name, where there is one, names the host; an empty one does not.
machine post erik "Erik Holm" werkbank.lan.invalid
echo post.mail.invalid >"$scratch/post/mailname"
check post "Erik Holm <erik@post.mail.invalid>|user@host"
machine blank erik "Erik Holm" werkbank.lan.invalid
: >"$scratch/blank/mailname"
check blank "Erik Holm <erik@werkbank.lan.invalid>|user@host"
# An account without a full name is named by its login.
machine guest gast "" werkbank.lan.invalid
check guest "gast <gast@werkbank.lan.invalid>|user@host"
# A host whose name does not resolve still has its plain name.
machine alone erik "Erik Holm" ""
check alone "Erik Holm <erik@werkbank>|user@host"

[ "$failures" -eq 0 ] || exit 1
echo "package_maintainer: passed"
