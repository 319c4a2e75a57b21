#!/usr/bin/env bash
# Connect time through the real core (toggle to `connected`, median over RUNS connects) beside the
# floor of the same core started by hand with the same configuration and timed to one probe.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TOVRA_BUILD_DIR:-$top/build}"
cmake --build "$build" --target tovra-bench-connect >/dev/null
TOVRA_SOURCE_DIR="$top" TOVRA_BINARY_DIR="$build" QT_QPA_PLATFORM=offscreen \
    "$build/bench/connect/tovra-bench-connect"
