#!/usr/bin/env bash
# Derives every raster form of the application icon from assets/icon/tovra-app-icon.svg:
#   assets/icon/png/tovra-app-icon-<size>.png  window icons
#   assets/icon/tray_icon.ico                  notification-area icon (shown at 18 px, so the small
#                                              sizes for 100 % to 225 % scaling)
#   assets/icon/tovra.ico                      Windows executable icon resource, 16 to 256 px
# Needs rsvg-convert (librsvg2-bin) and ImageMagick. The outputs are committed; run this after
# changing the SVG.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
icon_dir="$top/assets/icon"
svg="$icon_dir/tovra-app-icon.svg"
window_sizes=(16 24 32 48 64 128 256 512)
tray_sizes=(16 20 24 32 40 48 64)
exe_sizes=(16 20 24 32 40 48 64 128 256)

command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick's convert is missing (apt-get install imagemagick)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

render() { # size -> $work/<size>.png, rendered straight from the vector (no downscaling blur)
    [ -f "$work/$1.png" ] || rsvg-convert --width "$1" --height "$1" --format png "$svg" -o "$work/$1.png"
}

mkdir -p "$icon_dir/png"
rm -f "$icon_dir"/png/tovra-app-icon-*.png
for size in "${window_sizes[@]}"; do
    render "$size"
    cp "$work/$size.png" "$icon_dir/png/tovra-app-icon-$size.png"
done

make_ico() { # output sizes...
    local out="$1"; shift
    local frames=()
    for size in "$@"; do
        render "$size"
        frames+=("$work/$size.png")
    done
    convert "${frames[@]}" -strip "$out"
}
make_ico "$icon_dir/tray_icon.ico" "${tray_sizes[@]}"
make_ico "$icon_dir/tovra.ico" "${exe_sizes[@]}"
echo "Icons written to ${icon_dir#$top/}"
