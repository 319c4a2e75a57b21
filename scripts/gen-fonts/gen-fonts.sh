#!/usr/bin/env bash
# Regenerates assets/fonts/InterTight-Variable.ttf from the npm package
# @fontsource-variable/inter-tight. The package ships only WOFF2 subsets split by script; Qt loads
# TrueType, so the subsets the client needs (Latin and Cyrillic, which covers Mongolian) are
# decompressed and merged back into one variable font with its "wght" axis. Qt 6.4 cannot drive the
# axis, so the weights the client uses are also cut out as static faces (assets/fonts/static/).
# Needs: npm, woff2_decompress (Debian "woff2"), python3 with fontTools (Debian "python3-fonttools").
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
version="${INTER_TIGHT_VERSION:-5.3.0}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "@fontsource-variable/inter-tight@$version" >/dev/null && tar xzf ./*.tgz)
subsets=(latin latin-ext cyrillic cyrillic-ext)
inputs=()
for subset in "${subsets[@]}"; do
    woff2="$work/package/files/inter-tight-$subset-wght-normal.woff2"
    woff2_decompress "$woff2" >/dev/null
    inputs+=("${woff2%.woff2}.ttf")
done

mkdir -p "$top/assets/fonts"
/usr/bin/python3 "$(dirname "$0")/merge_subsets.py" "$top/assets/fonts/InterTight-Variable.ttf" "${inputs[@]}"
mkdir -p "$top/assets/fonts/static"
rm -f "$top/assets/fonts/static/"*.ttf
/usr/bin/python3 "$(dirname "$0")/cut_instances.py" "$top/assets/fonts/InterTight-Variable.ttf" \
    "$top/assets/fonts/static/InterTight-{weight}.ttf" 400 500 600 700 800
cp "$work/package/LICENSE" "$top/assets/fonts/LICENSE-InterTight.txt"
echo "assets/fonts/InterTight-Variable.ttf from @fontsource-variable/inter-tight@$version"
