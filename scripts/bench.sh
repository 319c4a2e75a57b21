#!/usr/bin/env bash
# Runs one benchmark: scripts/bench.sh <name>, where scripts/bench/<name>.sh exists
# (startup, globe, connect, ...). Builds first; prints figures, judges nothing.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
name="${1:-}"
if [ -z "$name" ] || [ ! -x "$top/scripts/bench/$name.sh" ]; then
    echo "usage: scripts/bench.sh <name>; available:" $(cd "$top/scripts/bench" && ls *.sh 2>/dev/null | sed 's/\.sh$//') >&2
    exit 2
fi
shift
"$top/scripts/setup-deps.sh"
"$top/scripts/build.sh" >/dev/null
exec "$top/scripts/bench/$name.sh" "$@"
