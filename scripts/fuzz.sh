#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, with clang) and runs each for a while.
#
#   scripts/fuzz.sh [--seconds N] [target...]     default: every target, 60 s each
#
# Each target starts from its seed corpus in fuzz/corpus/<target> and keeps what it finds in
# <build>/fuzz/corpus/<target> (the tree is left alone); a crash, a sanitizer report or a broken
# rule is written to <build>/fuzz/findings/<target>/ and makes the script fail. One line per target
# tells how many inputs it ran.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOVRA_BUILD_DIR:-$top/build}/fuzz"
seconds=60
targets=()
while (($#)); do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
        *) targets+=("$1"); shift ;;
    esac
done

compiler="$(command -v clang++ || true)"
if [ -z "$compiler" ]; then
    echo "clang++ is missing: the fuzz targets need clang (scripts/setup-deps.sh installs it)" >&2
    exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" >/dev/null
if ((${#targets[@]} == 0)); then
    mapfile -t targets < "$build/targets.txt"
fi

failed=0
for target in "${targets[@]}"; do
    [ -n "$target" ] || continue
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    dictionary="$top/fuzz/$target.dict" # else the JSON readers' one
    [ -f "$dictionary" ] || dictionary="$top/fuzz/json.dict"
    log="$findings/last-run.log"
    if "$build/fuzz_$target" "$corpus" "$top/fuzz/corpus/$target" -dict="$dictionary" \
        -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1; then
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
        echo "$target: ${runs:-?} inputs in ${seconds}s, no findings"
    else
        echo "$target: FINDING, see $findings (log: $log)"
        tail -n 30 "$log" >&2
        failed=1
    fi
done
exit $failed
