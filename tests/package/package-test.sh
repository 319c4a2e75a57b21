#!/usr/bin/env bash
# The Debian package the way a user meets it: built by scripts/package.sh, installed with apt into
# a clean Debian root (its dependencies from the machine's mirror), the installed client started
# without a display until it has signed in to the development service and shown its home page in
# Mongolian and in English, upgraded to a second build of a higher version through the package's
# own update helper (what pkexec runs), then removed and purged: no file, unit link, group or
# packet filter table of ours may be left. Exit 77 (skip) when no root can be made here.
#
# The client, the helper and the removal run in a network namespace of the test's own, beside the
# development service, so the packet filter table the removal deletes is the test's own too.
set -euo pipefail

top="${TOVRA_SOURCE_DIR:?}"
build="${TOVRA_BINARY_DIR:?}"
cache="${TOVRA_TEST_CACHE:-/var/cache/tovra-test}"
began=$SECONDS
say() { printf '[%4ss] %s\n' "$((SECONDS - began))" "$*"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*" >&2; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "needs root (a Debian root, a network namespace, apt)"
for tool in ip nft unshare chroot mount; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

tarball="$("$top/tests/package/debian-root.sh")" # exits 77 itself when no root can be made
say "clean root: $tarball"

first="$(TOVRA_BUILD_DIR="$build" nice -n 5 "$top/scripts/package.sh" --no-lintian | tail -n1)"
version="$(dpkg-deb --field "$first" Version)"
[[ "$version" =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)\+([0-9]+)$ ]] || fail "unexpected version $version"
next="${BASH_REMATCH[1]}.${BASH_REMATCH[2]}.$((BASH_REMATCH[3] + 1))+$((BASH_REMATCH[4] + 1))"
second="$(TOVRA_BUILD_DIR="$build" nice -n 5 "$top/scripts/package.sh" --no-lintian --version "$next" | tail -n1)"
[ "$(dpkg-deb --field "$second" Version)" = "$next" ] || fail "the second build is not version $next"
say "packages: $(basename "$first") ($(stat -c %s "$first") bytes), $(basename "$second")"

work="$(mktemp -d /var/tmp/tovra-package-test.XXXXXX)"
root="$work/root"
netns="tovra-package-$$"
service_pid=""
mounts=()
cleanup() {
    set +e
    [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
    ip netns del "$netns" 2>/dev/null || true
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

mkdir -p "$root" "$cache/apt-archives/partial"
tar -xf "$tarball" -C "$root"
bind() { mkdir -p "$2"; mount --bind "$1" "$2"; mounts+=("$2"); }
mount -t proc proc "$root/proc"; mounts+=("$root/proc")
bind /dev "$root/dev"
# Downloaded packages stay for the next run; installing them is done afresh every time.
bind "$cache/apt-archives" "$root/var/cache/apt/archives"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
cp "$first" "$second" "$root/tmp/"
ip netns add "$netns"
ip netns exec "$netns" ip link set lo up

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }
isolated() { ip netns exec "$netns" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }
ours() { # every path of the root that carries our names, outside the test user's home
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./home \) -prune -o \
        \( -iname '*tovra*' -o -name 'mn.tovra.vpn*' \) -print)
}
[ -z "$(ours)" ] || fail "the clean root already holds our files: $(ours)"

say "apt-get update"
in_root apt-get -qq update
started=$SECONDS
in_root apt-get -qq install --yes --no-install-recommends "/tmp/$(basename "$first")" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "apt-get could not install the package"; }
say "installed with its dependencies in $((SECONDS - started)) s"
in_root dpkg-query -W -f='${Status} ${Version}\n' tovra-vpn | grep -qx "install ok installed $version" || fail "not installed"
in_root getent group tovra-vpn >/dev/null || fail "no group tovra-vpn"
[ -L "$root/etc/systemd/system/sockets.target.wants/tovra-netd.socket" ] || fail "the helper's socket is not enabled"
for file in /usr/bin/tovra-vpn /usr/bin/tovra-tunnel /usr/libexec/tovra/tovra-netd /usr/libexec/tovra/tovra-install-update \
    /lib/systemd/system/tovra-netd.service /lib/systemd/system/tovra-netd.socket \
    /usr/share/applications/mn.tovra.vpn.desktop /usr/share/metainfo/mn.tovra.vpn.metainfo.xml \
    /usr/share/polkit-1/actions/mn.tovra.vpn.policy /usr/share/icons/hicolor/scalable/apps/mn.tovra.vpn.svg \
    /usr/share/icons/hicolor/256x256/apps/mn.tovra.vpn.png; do
    [ -e "$root$file" ] || fail "$file is missing"
done

# The development service beside the client, in the namespace.
service_data="$work/service"
coproc SERVICE { exec ip netns exec "$netns" "$build/devservice/tovra-devservice" --listen 127.0.0.1:8443 \
    --data-dir "$service_data" --fast-hash 2>&1; }
service_pid=$SERVICE_PID
ready=0
while IFS= read -r -t 60 line <&"${SERVICE[0]}"; do # its first lines, a fraction of a second
    echo "$line" >>"$work/service.log"
    [[ "$line" == *"listening on"* ]] && { ready=1; break; }
done
((ready)) || { cat "$work/service.log"; fail "the development service did not start"; }
# The rest of its output, read on so that it never blocks on a full pipe; a coprocess's own
# descriptor does not reach a background job, a copy of it does.
exec {service_output}<&"${SERVICE[0]}"
cat <&"$service_output" >>"$work/service.log" &
cp "$service_data/ca.pem" "$root/tmp/service-ca.pem"
chmod 0644 "$root/tmp/service-ca.pem"

in_root adduser --quiet --disabled-password --gecos '' tester >/dev/null
in_root adduser --quiet tester tovra-vpn >/dev/null
tester_uid="$(in_root id -u tester)"
client() { # the installed client as the user would start it, signing in; prints its home page's status line
    echo "demo-password" | ip netns exec "$netns" chroot --userspec=tester:tester "$root" /usr/bin/env -i \
        HOME=/home/tester PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
        TOVRA_API_BASE=https://127.0.0.1:8443 TOVRA_API_CA=/tmp/service-ca.pem \
        tovra-vpn --sign-in demo@tovra.mn 2>"$work/client.log" || { cat "$work/client.log" >&2; return 1; }
}
preferences="$root/home/tester/.local/share/Tovra/TovraVPN/preferences.ini"
started=$SECONDS
status="$(client)" || fail "the installed client did not sign in"
[ "$status" = "Холбогдоогүй" ] || fail "Mongolian home page said: $status"
say "signed in, Mongolian home page: $status ($((SECONDS - started)) s)"
[ -f "$preferences" ] || fail "no preferences at $preferences"
grep -q '^app_locale=' "$preferences" && sed -i 's/^app_locale=.*/app_locale=en/' "$preferences" ||
    printf 'app_locale=en\n' >>"$preferences"
status="$(client)" || fail "the installed client did not sign in in English"
[ "$status" = "Not connected" ] || fail "English home page said: $status"
say "signed in, English home page: $status"

# The update as the client hands it over: the package in the user's private stage directory,
# installed by the helper that pkexec runs as root for that user.
stage="/home/tester/.local/share/Tovra/TovraVPN/updates/Tovra VPN Update-{0F8FAD5B-D9CB-469F-A165-70867728950E}"
in_root install -d -m 0700 -o tester -g tester "$stage"
in_root install -m 0600 -o tester -g tester "/tmp/$(basename "$second")" "$stage/tovra-vpn_${next}_amd64.deb"
started=$SECONDS
isolated PKEXEC_UID="$tester_uid" /usr/libexec/tovra/tovra-install-update "$stage/tovra-vpn_${next}_amd64.deb" \
    >"$work/upgrade.log" 2>&1 || { cat "$work/upgrade.log"; fail "the update helper did not install the second build"; }
say "upgraded to $next through the update helper in $((SECONDS - started)) s"
in_root dpkg-query -W -f='${Version}' tovra-vpn | grep -qx "$next" || fail "still not version $next"
[ -z "$(ls -d "$root"/var/tmp/tovra-update.* 2>/dev/null)" ] || fail "the helper left its copy behind"
[ -L "$root/etc/systemd/system/sockets.target.wants/tovra-netd.socket" ] || fail "the upgrade lost the socket's link"
status="$(client)" || fail "the upgraded client did not sign in"
[ "$status" = "Not connected" ] || fail "the upgraded client's home page said: $status"
say "the upgraded client signed in"

# A table the helper left, as a running capture would: removal takes it away.
ip netns exec "$netns" nft add table inet tovra
isolated apt-get -qq remove --yes tovra-vpn >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "remove failed"; }
! ip netns exec "$netns" nft list table inet tovra >/dev/null 2>&1 || fail "the helper's table outlived the removal"
isolated apt-get -qq purge --yes tovra-vpn >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "purge failed"; }
case "$(in_root dpkg-query -W -f='${Status}' tovra-vpn 2>/dev/null || true)" in
*" installed" | *config-files | *unpacked | *half-*) fail "dpkg still holds the package" ;;
esac
# The group went although a user was in it; the user is the test's own.
! in_root getent group tovra-vpn >/dev/null || fail "the group tovra-vpn is left"
in_root userdel -r tester 2>/dev/null || true
left="$(ours)"
[ -z "$left" ] || fail "left after purge: $left"
! grep -qi tovra "$root/etc/passwd" "$root/etc/group" "$root/etc/shadow" "$root/etc/gshadow" || fail "an account of ours is left"
say "removed and purged: nothing of ours left; whole test $((SECONDS - began)) s"
