#!/usr/bin/env bash
# Prints the path of a tarball holding a clean Debian root (bookworm, essential packages and apt),
# made with mmdebstrap from the machine's own Debian sources and kept under
# /var/cache/tovra-test/ (TOVRA_TEST_CACHE) for the next run. The sources' text names the tarball,
# so a changed mirror makes a new one. Exit 77 with the reason on standard error when no root can
# be made here.
set -euo pipefail

cache="${TOVRA_TEST_CACHE:-/var/cache/tovra-test}"
skip() { echo "SKIP: $*" >&2; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "making a Debian root needs root"
command -v mmdebstrap >/dev/null || skip "mmdebstrap is not installed (scripts/setup-deps.sh)"

# The machine's Debian sources only: deb822 files and one-line lists that use the Debian keyring.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    if grep -Eq '^[^#]*(debian-archive-keyring|deb\.debian\.org|/debian)' "$file"; then
        sources+=("$file")
    fi
done
((${#sources[@]})) || skip "no Debian apt sources configured on this machine"
suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$suite" ] || skip "cannot tell this machine's Debian release"

key="$( { echo "$suite"; cat "${sources[@]}"; } | sha256sum | cut -c1-16)"
tarball="$cache/debian-$suite-$key.tar"
if [ ! -s "$tarball" ]; then
    mkdir -p "$cache"
    partial="$tarball.partial.$$"
    trap 'rm -f "$partial"' EXIT
    if ! mmdebstrap --quiet --variant=apt --mode=root --format=tar "$suite" "$partial" "${sources[@]}" >&2; then
        skip "mmdebstrap could not make a $suite root from ${sources[*]}"
    fi
    mv "$partial" "$tarball"
    trap - EXIT
fi
echo "$tarball"
