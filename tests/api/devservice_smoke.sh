#!/usr/bin/env bash
# tovra-devservice started by hand answers curl with the documented JSON over its own CA.
set -euo pipefail
service="$1"
work="$(mktemp -d)"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

"$service" --listen 127.0.0.1:0 --data-dir "$work/data" --fast-hash >"$work/log" 2>&1 &
pid=$!
for _ in $(seq 100); do
    grep -q 'listening on https://' "$work/log" && break
    sleep 0.1
done
base="$(grep -o 'listening on https://[^ ]*' "$work/log" | cut -d' ' -f3)"
[ -n "$base" ] || { echo "no listening line:"; cat "$work/log"; exit 1; }
call() { curl -sS --fail-with-body --cacert "$work/data/ca.pem" -H 'Content-Type: application/json' "$@"; }

login="$(call -d '{"email":"demo@tovra.mn","password":"demo-password","device_id":"smoke"}' "$base/api/v1/auth/login")"
token="$(printf '%s' "$login" | grep -o '"access_token":"[^"]*"' | cut -d'"' -f4)"
[ -n "$token" ] || { echo "login answer without access_token: $login"; exit 1; }
printf '%s' "$login" | grep -q '"email":"demo@tovra.mn"'

servers="$(call -H "Authorization: Bearer $token" "$base/api/v1/servers?limit=50&offset=0")"
for code in KR GB US SG JP; do
    printf '%s' "$servers" | grep -q "\"country_code\":\"$code\"" || { echo "no $code in $servers"; exit 1; }
done
call -H "Authorization: Bearer $token" "$base/api/v1/auth/entitlement" | grep -q '"has_active_subscription":true'
call -H "Authorization: Bearer $token" "$base/api/v1/vpn/config" | grep -q '"link":"vless://'

# Without the test CA the certificate is refused; the request log names no secret.
if curl -sS -o /dev/null "$base/api/v1/servers" 2>/dev/null; then echo "untrusted certificate accepted"; exit 1; fi
if grep -q -e "$token" -e demo-password "$work/log"; then echo "a secret reached the log"; exit 1; fi
grep -q 'POST /api/v1/auth/login 200' "$work/log"
echo "devservice smoke test passed"
