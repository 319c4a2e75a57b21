#!/usr/bin/env bash
# The globe's cost: CPU per frame at 1280 x 820 on the OpenGL back end (Mesa's llvmpipe on a
# virtual display, so rasterising is CPU work too), and the process's CPU use over an idle
# period with the globe turning and with the window hidden. The scene is the home page's stage
# (globe and ring, square of 650 in 1280 x 820) built in C++ on its own (bench/globe), not the
# home page itself. "render" is the render thread's sync + render of one frame (our scene-graph
# work); "process" is the whole process's CPU between two frames, llvmpipe's rasterising and the
# copy to the X server included. Prints figures beside the 16.7 ms frame budget; judges nothing.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TOVRA_BUILD_DIR:-$top/build}"
frames="${FRAMES:-600}"
idle="${IDLE_SECONDS:-30}"
bench="$build/bench/globe/bench_globe"

display=":$((200 + RANDOM % 500))"
Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY="$display" QT_QPA_PLATFORM=xcb
sleep 1

field() { tr ' ' '\n' | awk -v k="$1" 'prev == k {print; exit} {prev = $0}'; }

# Data file decode time (the bundled earth.json), from the loader test's own log line.
decode="$("$build/tests/globe/tst_earth_data" bundledFile 2>&1 | sed -n 's/.*decoded in \([0-9.]*\) ms.*/\1/p' | head -1)"

idle_frames="$("$bench" --frames "$frames")"
conn_frames="$("$bench" --frames "$frames" --connect jp)"
turning="$("$bench" --idle "$idle")"
hidden="$("$bench" --idle "$idle" --hidden)"

echo "globe benchmark (llvmpipe, $(nproc) cores; frame budget 16.7 ms at 60 Hz)"
printf '%-44s %10s %10s %10s\n' "per frame, median of $frames" "render" "process" "budget"
for row in "idle spin:$idle_frames" "connected to jp:$conn_frames"; do
    name="${row%%:*}"; data="${row#*:}"
    printf '%-44s %7s ms %7s ms %7s ms\n' "  $name" \
        "$(field render_median_ms <<<"$data")" "$(field process_cpu_median_ms <<<"$data")" 16.7
    printf '%-44s %7s ms %7s ms\n' "    95th percentile" \
        "$(field render_p95_ms <<<"$data")" "$(field process_cpu_p95_ms <<<"$data")"
    printf '%-44s %7s\n' "    frames per second reached" "$(field fps <<<"$data")"
done
printf '%-44s %7s %%\n' "idle ${idle} s, globe turning (CPU of one core)" "$(field cpu_percent_of_one_core <<<"$turning")"
printf '%-44s %7s %%\n' "idle ${idle} s, window hidden (CPU of one core)" "$(field cpu_percent_of_one_core <<<"$hidden")"
printf '%-44s %7s ms\n' "earth.json read and decoded" "${decode:-?}"
