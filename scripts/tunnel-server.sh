#!/usr/bin/env bash
# The demo's VLESS server: Debian's v2ray on loopback with the development service's seed user
# ids (plain VLESS over TCP, as the service's profile links say), and a local endpoint answering
# 204 at /generate_204 that the client's connectivity probe reaches through the tunnel.
#   scripts/tunnel-server.sh [--port 10443] [--probe-port 10204]
# Prints the settings for the service and the client, then runs until interrupted.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
port=10443
probe_port=10204
while [ $# -gt 0 ]; do
    case "$1" in
        --port) port="$2"; shift 2 ;;
        --probe-port) probe_port="$2"; shift 2 ;;
        *) echo "usage: $0 [--port N] [--probe-port N]" >&2; exit 2 ;;
    esac
done
for value in "$port" "$probe_port"; do
    if ! [[ "$value" =~ ^[0-9]+$ ]] || [ "$value" -lt 1 ] || [ "$value" -gt 65535 ]; then
        echo "ports must be 1 to 65535" >&2
        exit 2
    fi
done
v2ray="$(command -v v2ray || true)"
[ -n "$v2ray" ] || { echo "v2ray is not installed (apt-get install v2ray)" >&2; exit 1; }

config="$(jq -c --argjson port "$port" '{
    log: {loglevel: "error"},
    inbounds: [{listen: "127.0.0.1", port: $port, protocol: "vless",
                settings: {clients: [.accounts[] | {id: .id}], decryption: "none"},
                streamSettings: {network: "tcp"}}],
    outbounds: [{protocol: "freedom"}]
}' "$top/devservice/seed/seed.json")"

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT INT TERM

/usr/bin/python3 - "$probe_port" <<'PY' &
import http.server, sys
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(204 if self.path == "/generate_204" else 404)
        self.send_header("Content-Length", "0")
        self.end_headers()
    def log_message(self, *args):
        pass
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
PY
pids+=($!)

printf '%s' "$config" | "$v2ray" -config stdin: -format json &
pids+=($!)

sleep 1
for pid in "${pids[@]}"; do
    kill -0 "$pid" 2>/dev/null || { echo "tunnel server did not start (port $port or $probe_port in use?)" >&2; exit 1; }
done
echo "VLESS server: 127.0.0.1:$port (service: --tunnel-host 127.0.0.1 --tunnel-port $port)"
echo "Connectivity endpoint: TOVRA_CONNECTIVITY_URL=http://127.0.0.1:$probe_port/generate_204"
wait -n "${pids[@]}"
