#!/usr/bin/env bash
# CPU of the signed-in home page (globe turning) over SECONDS with the window visible, then with it
# hidden (unmapped, as when it sits in the tray), beside a window of the same size that redraws
# all of itself every frame (bench/home/redraw_window), runs interleaved, medians, on a virtual
# display. CPU is user + system time of the process over the span, in % of one core; frames are
# counted from the render loop's timing log (a few lines a frame, the same for both programs), so
# that a program that cannot keep up shows as fewer frames rather than as less CPU.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TOVRA_BUILD_DIR:-$top/build}"
runs="${RUNS:-3}"
seconds="${SECONDS_IDLE:-20}"
settle="${SETTLE_SECONDS:-5}"
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/setup-deps.sh)" >&2; exit 1; }
cmake --build "$build" --target tovra_vpn_mobile bench_redraw_window tovra-bench-sign-in tovra-devservice >/dev/null 2>&1

. "$top/scripts/bench/lib/common.sh"
start_display
work="$(mktemp -d)"
. "$top/scripts/bench/lib/signed_in.sh"
trap 'kill $xvfb_pid 2>/dev/null; stop_service; rm -rf "$work"' EXIT

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# % of one core that process $1 used over the next $seconds.
cpu_over() {
    local before after; before="$(ticks "$1")"
    sleep "$seconds"
    after="$(ticks "$1")"
    echo "$before $after" | awk -v hz="$(getconf CLK_TCK)" -v s="$seconds" '{printf "%.2f\n", ($2 - $1) * 100 / hz / s}'
}

frames() { grep -c 'frame rendered' "$1" || true; }

# One run of program $2... with profile $1: prints "<visible %> <hidden %> <visible frames/s>".
measure() {
    local profile="$1"; shift
    local log="$work/render.log"
    QT_LOGGING_RULES='qt.scenegraph.time.renderloop.debug=true' TOVRA_DATA_DIR="$profile" "$@" >/dev/null 2>"$log" &
    local pid=$! window=""
    for _ in $(seq 1 200); do
        window="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)"
        [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || { echo "no window from $*" >&2; kill "$pid"; return 1; }
    sleep "$settle" # the home page loads its data and settles
    local before; before="$(frames "$log")"
    local visible; visible="$(cpu_over "$pid")"
    local rate; rate="$(( ($(frames "$log") - before) / seconds ))"
    xdotool windowunmap --sync "$window"
    sleep 1
    local hidden; hidden="$(cpu_over "$pid")"
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo "$visible $hidden $rate"
}

mkdir "$work/home" && signed_in_profile "$work/home"
client=(); floor=()
for _ in $(seq 1 "$runs"); do
    client+=("$(measure "$work/home" "$build/host/tovra_vpn_mobile")")
    floor+=("$(measure "$work/home" "$build/bench/home/bench_redraw_window")")
done
column() { printf '%s\n' "${@:2}" | cut -d' ' -f"$1" | median; }
cv="$(column 1 "${client[@]}")"; fv="$(column 1 "${floor[@]}")"
ch="$(column 2 "${client[@]}")"; fh="$(column 2 "${floor[@]}")"
cf="$(column 3 "${client[@]}")"; ff="$(column 3 "${floor[@]}")"
echo "idle CPU, signed in on home ($runs runs interleaved, ${seconds} s each, median; load $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-32s %14s %14s %8s\n' "" client "redraw floor" ratio
printf '%-32s %12s %% %12s %% %8.2f\n' "window visible" "$cv" "$fv" "$(echo "$cv / $fv" | bc -l)"
printf '%-32s %12s %% %12s %% %8s\n' "window hidden" "$ch" "$fh" "—"
printf '%-32s %14s %14s\n' "frames/s while visible" "$cf" "$ff"
printf '%-32s %11.1f ms %11.1f ms %8.2f\n' "CPU per frame while visible" "$(echo "$cv * 10 / $cf" | bc -l)" "$(echo "$fv * 10 / $ff" | bc -l)" \
    "$(echo "($cv / $cf) / ($fv / $ff)" | bc -l)"
