#!/usr/bin/env bash
# Builds the Debian package tovra-vpn_<version>_amd64.deb with CPack and checks it with lintian.
#   scripts/package.sh                       the version of the sources, from the build tree build/
#   scripts/package.sh --version 1.0.12+12   the same sources as another version (an upgrade test's
#                                            second package), from a copy of the sources with a
#                                            build tree of its own
#   --no-lintian                             skip the lintian check
# Prints the package's path last. TOVRA_BUILD_DIR names the build tree as for scripts/build.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOVRA_BUILD_DIR:-$top/build}"
version=""
lintian=1
while (($#)); do
    case "$1" in
    --version) version="${2:?--version needs NAME+BUILD}"; shift 2 ;;
    --no-lintian) lintian=0; shift ;;
    *) echo "usage: $0 [--version NAME+BUILD] [--no-lintian]" >&2; exit 2 ;;
    esac
done

configure=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ -n "$version" ]; then
    # The copy keeps its build tree where this tree keeps build/, so every compiler command reads
    # the same relative to its sources and the compiler cache has all but the version's files.
    # Only changed files are copied (times kept), so a second run rebuilds what changed.
    copy="$build/package-$version/source"
    mkdir -p "$copy"
    mapfile -t files < <(cd "$top" && git ls-files --cached --others --exclude-standard |
        while IFS= read -r file; do [ -f "$file" ] && printf '%s\n' "$file"; done | sort)
    (cd "$top" && cp -a --parents -u -- "${files[@]}" "$copy/")
    (cd "$copy" && find . -path ./build -prune -o -type f -print | sed 's|^\./||' | sort |
        comm -23 - <(printf '%s\n' "${files[@]}") | while IFS= read -r gone; do rm -f -- "$gone"; done)
    top="$copy"
    build="$copy/build"
    configure+=("-DTOVRA_VERSION_OVERRIDE=$version")
fi
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" "${configure[@]}" >&2
fi
targets=(tovra_vpn_mobile tovra-tunnel tovra-netd tovra-install-update tovra_package_docs)
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}" >&2

# The one file of this version: an old one of the same name would hide a packaging failure.
rm -rf "$build/package/_CPack_Packages"
rm -f "$build"/package/tovra-vpn_*.deb
(cd "$build" && cpack --config CPackConfig.cmake -G DEB >&2)
deb="$(ls "$build"/package/tovra-vpn_*_amd64.deb)"

if ((lintian)); then
    command -v lintian >/dev/null || { echo "lintian is not installed (scripts/setup-deps.sh)" >&2; exit 1; }
    # Errors fail the build; the warnings left are listed and explained in the README.
    lintian --fail-on error --info "$deb" >&2
fi
echo "$deb"
