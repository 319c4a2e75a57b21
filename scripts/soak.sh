#!/usr/bin/env bash
# The soak run for longer than the test suite's compressed minute (tst_soak, label soak).
#
#   scripts/soak.sh [seconds] [seed]      default: 900 s, a new seed (printed; pass it to replay)
#
# Builds what the run needs in the existing build directory and runs the test program itself (the
# suite's time limit for it fits the minute only); it prints its seed, what it did and what it
# checked.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOVRA_BUILD_DIR:-$top/build}"
seconds="${1:-900}"
[ -f "$build/CMakeCache.txt" ] || "$top/scripts/build.sh"
cmake --build "$build" --target tst_soak tovra-devservice >/dev/null

export TOVRA_SOAK_SECONDS="$seconds"
if [ -n "${2:-}" ]; then
    export TOVRA_SOAK_SEED="$2"
fi
# What CTest gives the test, and room for the run and the checks after it (QtTest otherwise stops a
# test function after 5 minutes).
export QT_QPA_PLATFORM=offscreen TOVRA_SOURCE_DIR="$top" TOVRA_BINARY_DIR="$build"
export QTEST_FUNCTION_TIMEOUT=$(((seconds + 300) * 1000))
exec "$build/tests/reliability/tst_soak" -maxwarnings 0
