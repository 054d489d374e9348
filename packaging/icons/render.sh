#!/usr/bin/env bash
# Renders the PNG sizes of the application icon from its SVG (needs rsvg-convert, package librsvg2-bin). The PNGs
# are committed, so a build needs neither the tool nor this script.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$here/org.velmora.Velmora.svg" -o "$here/org.velmora.Velmora-$size.png"
done
