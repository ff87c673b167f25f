#!/usr/bin/env bash
# The Debian package as a user's dpkg would unpack it: the files in their places, a menu entry that
# desktop-file-validate accepts, and the runtime packages of wxWidgets and OpenGL as dependencies.
# Usage: package_test.sh BUILD-DIRECTORY
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb=$(ls "$scratch"/out/*.deb)
dpkg -x "$deb" "$scratch/root"

for file in usr/bin/tauschwerk usr/share/applications/tauschwerk.desktop \
            usr/share/icons/hicolor/scalable/apps/tauschwerk.svg \
            usr/share/icons/hicolor/256x256/apps/tauschwerk.png; do
  [ -s "$scratch/root/$file" ] || fail "$file is missing"
done
[ -x "$scratch/root/usr/bin/tauschwerk" ] || fail "the program is not executable"
identify "$scratch/root/usr/share/icons/hicolor/256x256/apps/tauschwerk.png" | grep -q ' 256x256 ' ||
  fail "the icon is not 256 pixels"
desktop-file-validate "$scratch/root/usr/share/applications/tauschwerk.desktop" ||
  fail "desktop-file-validate rejects the menu entry"
grep -q '^Categories=.*Education;' "$scratch/root/usr/share/applications/tauschwerk.desktop" ||
  fail "the entry is not in the Education category"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libwxgtk3.2-1 libwxgtk-gl3.2-1; do
  [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package: $depends"
done
echo "package: passed ($depends)"
