#!/usr/bin/env bash
# Sets up what the tests need, builds, and runs every test. Extra arguments go to ctest (for
# example: scripts/test.sh -L api).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup-deps.sh"
"$top/scripts/build.sh"
build="${TOVRA_BUILD_DIR:-$top/build}"
cd "$build"
# Tests that draw real windows (globe, screenshots) need a display; the rest use offscreen.
exec xvfb-run -a -s "-screen 0 1600x1000x24" \
    ctest --output-on-failure --parallel 2 "$@"
