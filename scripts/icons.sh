#!/usr/bin/env bash
# Renders the program's icon (dist/icons/*.svg) to the PNG sizes the desktop and the windows use,
# dist/icons/SIZE.png. Run after changing the drawing; the PNGs are kept in the repository so that
# building needs no SVG renderer. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
icons=$(cd "$(dirname "$0")/../dist/icons" && pwd)
command -v rsvg-convert >/dev/null || { echo "icons.sh: rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 2; }
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$icons/org.example.vantoris.Vantoris.svg" -o "$icons/$size.png"
done
