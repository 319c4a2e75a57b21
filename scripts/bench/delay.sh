#!/usr/bin/env bash
# The delay test over SERVERS (200) loopback servers through one core: whole time, figures and the
# test core's peak resident memory.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TOVRA_BUILD_DIR:-$top/build}"
cmake --build "$build" --target tovra-bench-delay >/dev/null
"$build/bench/delay/tovra-bench-delay"
