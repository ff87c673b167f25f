#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing Tauschwerk need: only those
# that are missing, without questions. With --tests also what only the tests use, among it a sound
# server of their own, which a desktop that has one of its own (PipeWire's, say) is better without.
set -euo pipefail

packages=(
  g++ make cmake ninja-build           # the build
  clang-14 libclang-rt-14-dev          # the second compiler and its sanitizer runtimes
  googletest libgtest-dev libgmock-dev # tests
  libbenchmark-dev                     # benchmarks
  libwxgtk3.2-dev libgl1-mesa-dri      # the window: wxWidgets with GTK 3, OpenGL and Mesa
  libx11-dev libxtst-dev               # the display check at start; tests drive the window (XTest)
  libsdl2-dev                          # sound: SDL's audio subsystem (PipeWire, PulseAudio, ALSA)
  xvfb xauth xdotool imagemagick       # headless GUI tests and screenshots
  openbox x11-utils                    # a window manager for full screen, and xprop to see it run
  time                                 # peak memory in make bench
  fonts-dejavu-core                    # a font for the window's texts
  dpkg-dev desktop-file-utils          # make package, and its test
  lintian appstream                    # the package test: Debian's checker, AppStream's validator
)

if [ "${1:-}" = --tests ]; then
  packages+=(pulseaudio pulseaudio-utils) # a sound server of the tests' own, and parec to record it
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
