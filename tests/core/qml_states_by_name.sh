#!/usr/bin/env bash
# Fails when a page compares a container's state with a bare number: the numbers move when an enum
# grows, and the names (LoadStatus.Failure, VpnStatus.Connected, ...) say what is meant.
set -euo pipefail
app="${1:?usage: qml_states_by_name.sh APP_DIR}"
state='[A-Za-z_.]*([Ss]tatus|[Bb]adge|[Rr]esult|[Ss]tate)'
found="$(grep -rnE --include='*.qml' \
    "${state}\s*[!=]==?\s*-?[0-9]|[0-9]\s*[!=]==?\s*${state}" "$app" || true)"
if [ -n "$found" ]; then
    echo "States compared with numbers; use the enum's name:" >&2
    echo "$found" >&2
    exit 1
fi
