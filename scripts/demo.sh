#!/usr/bin/env bash
# Sets up what the demo needs, builds, starts the local development service and a VLESS server
# on loopback that its profiles point at, then runs the client against them with a profile of
# its own. Sign in as demo@tovra.mn / demo-password.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup-deps.sh"
"$top/scripts/build.sh"
build="${TOVRA_BUILD_DIR:-$top/build}"
state="${XDG_DATA_HOME:-$HOME/.local/share}"
logs="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$logs"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the client on a virtual one (Xvfb :99)." >&2
    Xvfb :99 -screen 0 1600x1000x24 >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=:99
fi

tunnel_port="${TOVRA_TUNNEL_PORT:-10443}"
probe_port="${TOVRA_PROBE_PORT:-10204}"
"$top/scripts/tunnel-server.sh" --port "$tunnel_port" --probe-port "$probe_port" >"$logs/tunnel.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do grep -q 'Connectivity endpoint' "$logs/tunnel.log" && break; sleep 0.1; done
if ! grep -q 'Connectivity endpoint' "$logs/tunnel.log"; then
    echo "The loopback VLESS server did not start; connecting will fail:" >&2
    cat "$logs/tunnel.log" >&2
fi
export TOVRA_CONNECTIVITY_URL="http://127.0.0.1:$probe_port/generate_204"

port="${TOVRA_DEVSERVICE_PORT:-8443}"
TOVRA_DEVSERVICE_PORT="$port" "$top/scripts/devservice.sh" --tunnel-host 127.0.0.1 --tunnel-port "$tunnel_port" >"$logs/devservice.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do grep -q 'listening on' "$logs/devservice.log" && break; sleep 0.1; done
if ! grep -q 'listening on' "$logs/devservice.log"; then
    echo "The development service did not start:" >&2
    cat "$logs/devservice.log" >&2
    exit 1
fi

export TOVRA_API_BASE="https://127.0.0.1:$port"
export TOVRA_API_CA="${TOVRA_DEVSERVICE_DATA:-$state/tovra-devservice}/ca.pem"
export TOVRA_DATA_DIR="${TOVRA_DATA_DIR:-$state/tovra-demo-profile}"
echo "Development service at $TOVRA_API_BASE; sign in as demo@tovra.mn / demo-password." >&2
"$build/host/tovra_vpn_mobile" "$@"
