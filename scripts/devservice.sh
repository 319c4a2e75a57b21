#!/usr/bin/env bash
# Starts the built development service on loopback with a per-user data directory (accounts,
# sessions and its test CA survive restarts). Extra arguments go to tovra-devservice, e.g.
#   scripts/devservice.sh --tunnel-port 20443
# Environment: TOVRA_BUILD_DIR (default ./build), TOVRA_DEVSERVICE_PORT (default 8443),
# TOVRA_DEVSERVICE_DATA (default ${XDG_DATA_HOME:-~/.local/share}/tovra-devservice).
# Point the client at it with the two variables it prints.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOVRA_BUILD_DIR:-$top/build}"
binary="$build/devservice/tovra-devservice"
data="${TOVRA_DEVSERVICE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/tovra-devservice}"
port="${TOVRA_DEVSERVICE_PORT:-8443}"

if [ ! -x "$binary" ]; then
    echo "tovra-devservice is not built: cmake --build $build --target tovra-devservice" >&2
    exit 1
fi

args=(--data-dir "$data")
listen="127.0.0.1:$port"
for arg in "$@"; do
    case "$arg" in
        --listen|--listen=*) listen="" ;;
    esac
done
[ -n "$listen" ] && args+=(--listen "$listen")

echo "Client settings: TOVRA_API_BASE=https://127.0.0.1:$port TOVRA_API_CA=$data/ca.pem" >&2
echo "Seed accounts: devservice/seed/seed.json (demo@tovra.mn / demo-password)" >&2
exec "$binary" "${args[@]}" "$@"
