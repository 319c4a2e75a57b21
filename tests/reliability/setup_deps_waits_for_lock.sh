#!/usr/bin/env bash
# scripts/setup-deps.sh while another package manager holds the dpkg lock (automatic updates in a
# desktop's first minutes) must wait for it within a bound and say so, not fail at once. The real
# lock cannot be held safely on a shared machine, so the script runs against stand-ins on PATH:
# an apt-get that fails like the real one (exit 100, "Could not get lock") unless asked to wait for
# the lock, and a dpkg-query that reports every package missing.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

cat > "$work/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
echo "unknown ok not-installed"
EOF
cat > "$work/bin/id" <<'EOF'
#!/usr/bin/env bash
echo 0
EOF
cat > "$work/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "$*" >> "$APT_LOG"
for arg in "$@"; do
    case "$arg" in DPkg::Lock::Timeout=[1-9]*) exit 0 ;; esac
done
echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
exit 100
EOF
chmod +x "$work/bin/"*

fail() { echo "FAIL: $*" >&2; exit 1; }

for wait in default 42; do
    : > "$work/apt.log"
    if [ "$wait" = default ]; then
        output="$(PATH="$work/bin:$PATH" APT_LOG="$work/apt.log" bash "$script" 2>&1)" || fail "gave up on the lock: $output"
        expected=600
    else
        output="$(PATH="$work/bin:$PATH" APT_LOG="$work/apt.log" TOVRA_APT_LOCK_WAIT=$wait bash "$script" 2>&1)" \
            || fail "gave up on the lock: $output"
        expected=$wait
    fi
    grep -q "waiting up to ${expected}s" <<<"$output" || fail "did not say it waits: $output"
    [ "$(grep -c "DPkg::Lock::Timeout=${expected} " "$work/apt.log")" -eq 2 ] \
        || fail "update and install must both wait ${expected}s: $(cat "$work/apt.log")"
done
echo "setup-deps waits for the package manager's lock"
