#!/usr/bin/env bash
# Cold start to first frame and resident memory after 5 s idle: the client against a bare
# Qt Quick window program (the floor), median of several runs each, on a virtual display.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TOVRA_BUILD_DIR:-$top/build}"
runs="${RUNS:-5}"
idle="${IDLE_SECONDS:-5}"

display=":$((200 + RANDOM % 500))"
Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
profile="$(mktemp -d)"
trap 'kill $xvfb 2>/dev/null; rm -rf "$profile"' EXIT
export DISPLAY="$display" TOVRA_REPORT_FIRST_FRAME=1 TOVRA_DATA_DIR="$profile"
sleep 1

# One run: prints "<ms to first frame> <RSS kB after idle>".
measure() {
    local log; log="$(mktemp)"
    local start; start="$(date +%s%3N)"
    "$@" 2>"$log" >/dev/null &
    local pid=$!
    for _ in $(seq 1 300); do
        grep -q '^first-frame ' "$log" && break
        sleep 0.02
    done
    local frame; frame="$(grep -m1 '^first-frame ' "$log" | cut -d' ' -f2)"
    sleep "$idle"
    local rss; rss="$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")"
    kill "$pid"; wait "$pid" 2>/dev/null || true
    rm -f "$log"
    echo "$((frame - start)) $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

collect() {
    local out=(); for _ in $(seq 1 "$runs"); do out+=("$(measure "$@")"); done
    printf '%s\n' "${out[@]}"
}

client="$(collect "$build/host/tovra_vpn_mobile")"
floor="$(collect "$build/bench/startup/bench_bare_window")"

client_ms="$(cut -d' ' -f1 <<<"$client" | median)"; floor_ms="$(cut -d' ' -f1 <<<"$floor" | median)"
client_kb="$(cut -d' ' -f2 <<<"$client" | median)"; floor_kb="$(cut -d' ' -f2 <<<"$floor" | median)"
printf '%-28s %12s %12s %8s\n' "start-up ($runs runs, median)" client "bare window" ratio
printf '%-28s %10s ms %10s ms %8.2f\n' "cold start to first frame" "$client_ms" "$floor_ms" "$(echo "$client_ms / $floor_ms" | bc -l)"
printf '%-28s %9s MiB %9s MiB %8.2f\n' "resident after ${idle} s idle" "$((client_kb / 1024))" "$((floor_kb / 1024))" "$(echo "$client_kb / $floor_kb" | bc -l)"
