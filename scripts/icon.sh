#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders data/tauschwerk.png (256 px) from data/tauschwerk.svg; both are committed, so only a
# change of the drawing needs this (and rsvg-convert, Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
rsvg-convert -w 256 -h 256 data/tauschwerk.svg -o data/tauschwerk.png
