#!/usr/bin/env bash
# Cold start to first frame and resident memory: the client with a fresh profile after 5 s idle, and
# signed in on home against a private development service after 20 s idle, each beside a bare
# Qt Quick window program (the floor), runs interleaved, medians, on a virtual display.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TOVRA_BUILD_DIR:-$top/build}"
runs="${RUNS:-5}"
idle="${IDLE_SECONDS:-5}"
home_idle="${HOME_IDLE_SECONDS:-20}"
cmake --build "$build" --target tovra_vpn_mobile bench_bare_window tovra-bench-sign-in tovra-devservice >/dev/null 2>&1

. "$top/scripts/bench/lib/common.sh"
start_display
work="$(mktemp -d)"
. "$top/scripts/bench/lib/signed_in.sh"
trap 'kill $xvfb_pid 2>/dev/null; stop_service; rm -rf "$work"' EXIT
export TOVRA_REPORT_FIRST_FRAME=1

# One run with profile $1, idle $2 seconds: prints "<ms to first frame> <RSS kB after idle>".
measure() {
    local profile="$1" seconds="$2"; shift 2
    local log; log="$(mktemp)"
    local start; start="$(date +%s%3N)"
    TOVRA_DATA_DIR="$profile" "$@" 2>"$log" >/dev/null &
    local pid=$!
    for _ in $(seq 1 300); do
        grep -q '^first-frame ' "$log" && break
        sleep 0.02
    done
    local frame; frame="$(grep -m1 '^first-frame ' "$log" | cut -d' ' -f2)"
    sleep "$seconds"
    local rss; rss="$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")"
    kill "$pid"; wait "$pid" 2>/dev/null || true
    rm -f "$log"
    echo "$((frame - start)) $rss"
}

client=(); floor=(); home=(); home_floor=()
for i in $(seq 1 "$runs"); do
    rm -rf "$work/fresh" && mkdir "$work/fresh"
    client+=("$(measure "$work/fresh" "$idle" "$build/host/tovra_vpn_mobile")")
    floor+=("$(measure "$work/fresh" "$idle" "$build/bench/startup/bench_bare_window")")
    rm -rf "$work/home" && mkdir "$work/home" && signed_in_profile "$work/home"
    home+=("$(measure "$work/home" "$home_idle" "$build/host/tovra_vpn_mobile")")
    home_floor+=("$(measure "$work/home" "$home_idle" "$build/bench/startup/bench_bare_window")")
done
column() { printf '%s\n' "${@:2}" | cut -d' ' -f"$1" | median; }
ratio() { echo "$1 / $2" | bc -l; }
client_ms="$(column 1 "${client[@]}")"; floor_ms="$(column 1 "${floor[@]}")"
client_kb="$(column 2 "${client[@]}")"; floor_kb="$(column 2 "${floor[@]}")"
home_kb="$(column 2 "${home[@]}")"; home_floor_kb="$(column 2 "${home_floor[@]}")"
echo "start-up ($runs runs interleaved, median; load $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-40s %12s %12s %8s\n' "" client "bare window" ratio
printf '%-40s %10s ms %10s ms %8.2f\n' "cold start to first frame" "$client_ms" "$floor_ms" "$(ratio "$client_ms" "$floor_ms")"
printf '%-40s %8s MiB %8s MiB %8.2f\n' "resident, fresh profile, ${idle} s idle" "$((client_kb / 1024))" "$((floor_kb / 1024))" "$(ratio "$client_kb" "$floor_kb")"
printf '%-40s %8s MiB %8s MiB %8.2f\n' "resident, signed in on home, ${home_idle} s idle" "$((home_kb / 1024))" "$((home_floor_kb / 1024))" "$(ratio "$home_kb" "$home_floor_kb")"
