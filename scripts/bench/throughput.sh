#!/usr/bin/env bash
# The tunnel's cost to traffic: download rate (SIZE_MIB from a loopback HTTP server) and the time
# each new connection takes (REQUESTS sequential requests, one connection each), through the
# client's tunnel (`tovra-tunnel run`, its SOCKS port) beside the same core started by hand with
# the same configuration (its own SOCKS inbound), runs interleaved, on the loopback VLESS server.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TOVRA_BUILD_DIR:-$top/build}"
runs="${RUNS:-5}"
size_mib="${SIZE_MIB:-256}"
requests="${REQUESTS:-100}"
cmake --build "$build" --target tovra-tunnel >/dev/null 2>&1

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
. "$top/scripts/bench/lib/common.sh"
wait_for() { for _ in $(seq 1 200); do grep -q "$1" "$2" && return 0; sleep 0.05; done; cat "$2" >&2; return 1; }

# The loopback VLESS server (Debian's v2ray, the seed accounts' ids), as the demo runs it.
vless_port="$(free_port)"; probe_port="$(free_port)"
"$top/scripts/tunnel-server.sh" --port "$vless_port" --probe-port "$probe_port" >"$work/server.log" 2>&1 &
pids+=($!)
wait_for 'Connectivity endpoint' "$work/server.log"
id="$(jq -r '.accounts[0].id' "$top/devservice/seed/seed.json")"
link="vless://$id@127.0.0.1:$vless_port?encryption=none&security=none&type=tcp#bench"

# The origin: SIZE_MIB of zeros at /blob (sent with sendfile), an empty answer elsewhere.
truncate -s "${size_mib}M" "$work/blob"
http_port="$(free_port)"
python3 - "$http_port" "$work/blob" >"$work/http.log" 2>&1 <<'PY' &
import http.server, os, sys
blob = sys.argv[2]
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_GET(self):
        self.send_response(200)
        if self.path == "/blob":
            self.send_header("Content-Length", str(os.path.getsize(blob)))
            self.end_headers()
            self.wfile.flush()
            with open(blob, "rb") as f:
                self.connection.sendfile(f)
        else:
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
    def log_message(self, *args):
        pass
print("listening", flush=True)
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
PY
pids+=($!)
wait_for listening "$work/http.log"

# The client's tunnel.
"$build/tools/tovra-tunnel" run "$link" >"$work/tunnel.log" 2>&1 &
pids+=($!)
wait_for 'SOCKS5 proxy' "$work/tunnel.log"
client_port="$(sed -n 's/^SOCKS5 proxy: 127.0.0.1:\([0-9]*\).*/\1/p' "$work/tunnel.log")"
core_name="$(sed -n 's/^Tunnel core: //p' "$work/tunnel.log")"

# The floor: the same core, the same configuration, its own SOCKS inbound.
floor_port="$(free_port)"
core="$(command -v xray || command -v v2ray)"
"$build/tools/tovra-tunnel" convert "$link" | jq -c --argjson port "$floor_port" '.inbounds[0].port = $port' >"$work/floor.json"
"$core" run -config stdin: <"$work/floor.json" >"$work/floor.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 200); do (exec 3<>"/dev/tcp/127.0.0.1/$floor_port") 2>/dev/null && break; sleep 0.05; done

# MiB/s of one download through the SOCKS port $1.
download() {
    curl -sS -o /dev/null -w '%{speed_download}\n' -x "socks5h://127.0.0.1:$1" "http://127.0.0.1:$http_port/blob" \
        | awk '{printf "%.1f\n", $1 / 1048576}'
}
# Milliseconds per request over REQUESTS sequential requests, each on a new connection.
per_connection() {
    local urls=(); for i in $(seq 1 "$requests"); do urls+=("http://127.0.0.1:$http_port/r$i"); done
    local start end; start="$(date +%s%N)"
    curl -sS -x "socks5h://127.0.0.1:$1" "${urls[@]}" >/dev/null
    end="$(date +%s%N)"
    echo "$(( (end - start) / requests / 1000 ))" | awk '{printf "%.2f\n", $1 / 1000}'
}

download "$client_port" >/dev/null; download "$floor_port" >/dev/null # warm both paths
client_rate=(); floor_rate=(); client_ms=(); floor_ms=()
for _ in $(seq 1 "$runs"); do
    client_rate+=("$(download "$client_port")"); floor_rate+=("$(download "$floor_port")")
    client_ms+=("$(per_connection "$client_port")"); floor_ms+=("$(per_connection "$floor_port")")
done
cr="$(printf '%s\n' "${client_rate[@]}" | median)"; fr="$(printf '%s\n' "${floor_rate[@]}" | median)"
cm="$(printf '%s\n' "${client_ms[@]}" | median)"; fm="$(printf '%s\n' "${floor_ms[@]}" | median)"
echo "tunnel throughput ($core_name, loopback VLESS over TCP, $runs runs interleaved, median; load $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-36s %14s %14s %8s\n' "" "client tunnel" "bare core" ratio
printf '%-36s %10s MiB/s %8s MiB/s %8.2f\n' "download of $size_mib MiB" "$cr" "$fr" "$(echo "$cr / $fr" | bc -l)"
printf '%-36s %11s ms %11s ms %8s\n' "per request, new connection ($requests)" "$cm" "$fm" \
    "$(echo "$cm - $fm" | bc -l | awk '{printf "%+.2f ms", $1}')"
