#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need, when any is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache lld
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-svg-dev qt6-httpserver-dev
    qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools qt6-qpa-plugins
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtquick-shapes
    qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick-dialogs
    qml6-module-qt5compat-graphicaleffects
    qcoro-qt6-dev libsodium-dev libqrencode-dev zbar-tools
    v2ray nftables libnftables-dev dnsmasq-base iproute2 dbus-daemon
    woff2 python3-fonttools
    xvfb xauth x11-utils xdotool imagemagick librsvg2-bin libgl1-mesa-dri curl bc jq python3 tzdata
    g++-mingw-w64-x86-64-posix wine wine64
    clang
    dpkg-dev lintian mmdebstrap
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "Run as root (or install the packages above by hand)." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    # Another package manager (automatic updates in a desktop's first minutes) may hold the lock:
    # wait for it, within a bound, instead of failing at once.
    lock_wait="${TOVRA_APT_LOCK_WAIT:-600}"
    apt_get=(apt-get -o "DPkg::Lock::Timeout=$lock_wait")
    echo "If another package manager is running, waiting up to ${lock_wait}s for it (TOVRA_APT_LOCK_WAIT)."
    "${apt_get[@]}" update -qq
    "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
