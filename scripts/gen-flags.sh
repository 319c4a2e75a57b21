#!/usr/bin/env bash
# Copies the country flags the client can show (the 249 officially assigned ISO 3166-1 alpha-2
# codes, 4:3 artwork) from the npm package flag-icons into assets/flags/<code>.svg, with the
# package's licence. The outputs are committed; run this to change the package version.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
version="7.6.0"
out="$top/assets/flags"
codes="$(dirname "$0")/flag-codes.txt"

command -v npm >/dev/null || { echo "npm is missing" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
npm install --silent --no-audit --no-fund --prefix "$work" "flag-icons@$version" >/dev/null
package="$work/node_modules/flag-icons"

rm -rf "$out"
mkdir -p "$out"
while read -r code; do
    [ -n "$code" ] || continue
    cp "$package/flags/4x3/$code.svg" "$out/$code.svg"
done < "$codes"
cp "$package/LICENSE" "$out/LICENSE"
printf 'Country flags from the npm package flag-icons %s (https://github.com/lipis/flag-icons), MIT licence (LICENSE).\n' \
    "$version" > "$out/README"
echo "$(ls "$out"/*.svg | wc -l) flags in $out"
