#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Renders packaging/vexa.svg again to each PNG icon beside it (icons/vexa-SIZE.png). The PNGs are
# kept in the repository: Qt reads SVG only with its SVG module, which the programs do without,
# so the icon built into them and the icon theme's fixed sizes are PNG. Run this after changing
# the SVG (needs librsvg2-bin); a new size is a new file named for it.
set -euo pipefail
cd "$(dirname "$0")/../packaging"
for png in icons/vexa-*.png; do
  size=${png##*-}
  size=${size%.png}
  rsvg-convert --width "$size" --height "$size" vexa.svg --output "$png"
done
