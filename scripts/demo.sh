#!/usr/bin/env bash
# Sets up what the client needs, builds it and starts it.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup-deps.sh"
"$top/scripts/build.sh"
build="${TOVRA_BUILD_DIR:-$top/build}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the client on a virtual one (Xvfb :99)." >&2
    Xvfb :99 -screen 0 1600x1000x24 >/dev/null 2>&1 &
    export DISPLAY=:99
    sleep 1
fi
exec "$build/host/tovra_vpn_mobile" "$@"
