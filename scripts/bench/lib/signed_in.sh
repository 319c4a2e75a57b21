# Sourced by the benchmarks that need a returning user: starts a private development service,
# points the client at it as the demo does, and offers signed_in_profile DIR, which signs a fresh
# profile in as the demo account. Needs $top, $build, lib/common.sh and an EXIT trap that calls
# stop_service.
service_data="$(mktemp -d)"
service_port="$(free_port)"
TOVRA_DEVSERVICE_DATA="$service_data" TOVRA_DEVSERVICE_PORT="$service_port" TOVRA_BUILD_DIR="$build" \
    "$top/scripts/devservice.sh" >"$service_data/log" 2>&1 &
service_pid=$!
for _ in $(seq 1 100); do grep -q 'listening on' "$service_data/log" && break; sleep 0.1; done
grep -q 'listening on' "$service_data/log" || { cat "$service_data/log" >&2; exit 1; }
export TOVRA_API_BASE="https://127.0.0.1:$service_port" TOVRA_API_CA="$service_data/ca.pem"

stop_service() { kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; rm -rf "$service_data"; }

signed_in_profile() {
    TOVRA_DATA_DIR="$1" "$build/bench/home/tovra-bench-sign-in" demo@tovra.mn demo-password
}
