#!/usr/bin/env bash
# The installer download: a 160 MiB installer over loopback HTTPS through the client's streamed,
# verified download beside curl fetching the same file in the same run; resident memory growth and
# throughput, medians.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TOVRA_BUILD_DIR:-$top/build}"
cmake --build "$build" --target tovra-bench-update >/dev/null
TOVRA_SOURCE_DIR="$top" TOVRA_BINARY_DIR="$build" QT_QPA_PLATFORM=offscreen \
    "$build/bench/update/tovra-bench-update"
