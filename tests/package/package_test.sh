#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user's dpkg would unpack it: the files in their places, a menu entry that
# desktop-file-validate accepts, AppStream metadata that appstreamcli accepts without a warning,
# the runtime packages of wxWidgets, OpenGL and SDL as dependencies, and no error or warning from
# lintian, Debian's package checker. Its maintainer is the one the build was configured with, who
# signs the changelog too.
# Usage: package_test.sh BUILD-DIRECTORY MAINTAINER SOURCE
#   MAINTAINER: "Name <address>"; SOURCE: where the address came from (DEBEMAIL, EMAIL, user@host).
set -euo pipefail
build=$1
maintainer=$2
source=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

appid=org.tauschwerk.Tauschwerk
(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb=$(ls "$scratch"/out/*.deb)
root=$scratch/root
dpkg -x "$deb" "$root"

desktop=usr/share/applications/$appid.desktop
metainfo=usr/share/metainfo/$appid.metainfo.xml
for file in usr/bin/tauschwerk usr/share/man/man1/tauschwerk.1.gz "$desktop" "$metainfo" \
            usr/share/doc/tauschwerk/copyright usr/share/doc/tauschwerk/changelog.gz \
            usr/share/icons/hicolor/scalable/apps/tauschwerk.svg \
            usr/share/icons/hicolor/256x256/apps/tauschwerk.png; do
  [ -s "$root/$file" ] || fail "$file is missing"
done
[ -x "$root/usr/bin/tauschwerk" ] || fail "the program is not executable"
identify "$root/usr/share/icons/hicolor/256x256/apps/tauschwerk.png" | grep -q ' 256x256 ' ||
  fail "the icon is not 256 pixels"
desktop-file-validate "$root/$desktop" || fail "desktop-file-validate rejects the menu entry"
grep -q '^Categories=.*Education;' "$root/$desktop" || fail "the entry is not in the Education category"

# --strict: an issue of any severity above pedantic fails. The tree check also finds the menu entry
# that the metadata's launchable names.
appstreamcli validate --no-net --strict "$root/$metainfo" ||
  fail "appstreamcli rejects the AppStream metadata"
appstreamcli validate-tree --no-net --strict "$root" ||
  fail "appstreamcli rejects the installed tree"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libwxgtk3.2-1 libwxgtk-gl3.2-1 libsdl2-2.0-0; do
  [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package: $depends"
done

field=$(dpkg-deb -f "$deb" Maintainer)
[ "$field" = "$maintainer" ] || fail "Maintainer is '$field', not '$maintainer'"
changelog=$root/usr/share/doc/tauschwerk/changelog.gz
signers=$(zcat "$changelog" | sed -n 's/^ -- \(.*>\)  .*/\1/p' | sort -u)
[ "$signers" = "$maintainer" ] || fail "the changelog is signed by '$signers', not '$maintainer'"

# Its tags go to standard output; a status other than 0 means lintian itself could not run.
tags=$(lintian --fail-on none "$deb") || fail "lintian did not run"
echo "$tags"
problems=$(grep '^[EW]: ' <<<"$tags" || true)
# A builder who named nobody gets the account's user@host, which lintian may reject (root, a host
# without a domain). Its errors on that address are the builder's to settle, with DEBFULLNAME and
# DEBEMAIL: they are shown above and let pass; any other error or warning fails.
if [ "$source" = user@host ]; then
  address=${maintainer##*<}
  address=${address%>}
  address_tag='^E: tauschwerk: (root-in-contact|no-phrase|bogus-mail-host'
  address_tag+='|bogus-mail-host-in-debian-changelog) '
  others=
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    [[ "$line" =~ $address_tag && "$line" == *"$address"* ]] || others+="$line"$'\n'
  done <<<"$problems"
  problems=$others
fi
[ -z "$problems" ] || fail "lintian reports errors or warnings"
echo "package: passed ($depends)"
