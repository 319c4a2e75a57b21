#!/usr/bin/env bash
# Brings every Mongolian catalogue (app/**/tovra_<area>_mn.ts) up to date with the texts of its
# area: the folder of the .ts file and its subfolders, except subfolders with a catalogue of their
# own. New texts arrive as unfinished entries to translate.
#   scripts/update-translations.sh          update the catalogues in place
#   scripts/update-translations.sh --check  update copies and fail if any entry is missing,
#                                           unfinished or empty (used by the l10n test)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
lupdate="${LUPDATE:-/usr/lib/qt6/bin/lupdate}"
check=false
[ "${1:-}" = "--check" ] && check=true

mapfile -t catalogues < <(find "$top/app" -name 'tovra_*_mn.ts' | sort)
status=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for ts in "${catalogues[@]}"; do
    area="$(dirname "$ts")"
    prune=()
    for other in "${catalogues[@]}"; do
        other_dir="$(dirname "$other")"
        if [ "$other_dir" != "$area" ] && [[ "$other_dir" == "$area"/* ]]; then
            prune+=(-path "$other_dir" -prune -o)
        fi
    done
    mapfile -t sources < <(find "$area" "${prune[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.qml' \) -print | sort)
    target="$ts"
    if $check; then
        target="$work/$(basename "$ts")"
        cp "$ts" "$target"
    fi
    ((${#sources[@]})) || continue
    "$lupdate" -silent -locations none -no-obsolete -target-language mn -I "$top/app" -I "$top/app/services" -I "$top/app/models" \
        "${sources[@]}" -ts "$target" >/dev/null
    if $check; then
        problems="$(grep -c -E 'type="unfinished"|<translation></translation>|<translation/>' "$target" || true)"
        if [ "$problems" != "0" ]; then
            echo "${ts#$top/}: $problems Mongolian entries missing or unfinished:" >&2
            grep -B3 -E 'type="unfinished"|<translation></translation>|<translation/>' "$target" | grep '<source>' >&2 || true
            status=1
        fi
    fi
done

# A text outside every catalogue's area would never be translated.
if $check; then
    mapfile -t uncovered < <(grep -rlE '\bqsTr\(|\btr\(|QT_TR_NOOP|\btranslate\(' "$top/app" --include='*.cpp' --include='*.h' --include='*.qml' | sort)
    for file in "${uncovered[@]}"; do
        dir="$(dirname "$file")"
        covered=false
        while [[ "$dir" == "$top/app"* ]]; do
            if compgen -G "$dir/tovra_*_mn.ts" >/dev/null; then covered=true; break; fi
            dir="$(dirname "$dir")"
        done
        if ! $covered; then
            echo "${file#$top/}: has texts to translate but no Mongolian catalogue covers it" >&2
            status=1
        fi
    done
fi
exit $status
