#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian package, installs it with apt-get into a clean Debian 12 made by debootstrap,
# and starts vexa there offscreen on znsim from the same package: what a user gets from
# "apt-get install ./vexa_*.deb" on a fresh system. Needs root (chroot and mounts) and Debian's
# package mirror. Not part of CI: it downloads a whole system the first time.
#
# Usage: scripts/try-package.sh [CACHE_DIR]
#   CACHE_DIR keeps the pristine system between runs (default /var/tmp/vexa-clean-root); every
#   run installs into a fresh copy of it.
set -euo pipefail
cd "$(dirname "$0")/.."
cache=${1:-/var/tmp/vexa-clean-root}
mirror=${VEXA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "try-package.sh needs root (chroot and mounts)" >&2; exit 1; }

scripts/setup.sh
dpkg-query -W -f='${Status}' debootstrap 2>/dev/null | grep -q "install ok installed" ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap

# The same configuration as scripts/test.sh, so the three scripts share one build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1"
cmake --build build -j "$(nproc)"
rm -rf build/package
cpack --config build/CPackConfig.cmake -B build/package >/dev/null
deb=$(echo build/package/vexa_*.deb)
echo "== package $deb"
dpkg-deb -f "$deb" Depends

if [ ! -x "$cache/base/usr/bin/apt-get" ]; then
  echo "== making a clean Debian 12 in $cache/base"
  rm -rf "$cache/base"
  mkdir -p "$cache"
  debootstrap --variant=minbase bookworm "$cache/base" "$mirror" >"$cache/debootstrap.log"
fi

root="$cache/run"
sim=""
vexa=""
cleanup() {
  [ -n "$vexa" ] && kill "$vexa" 2>/dev/null || true
  [ -n "$sim" ] && kill "$sim" 2>/dev/null || true
  wait 2>/dev/null || true
  umount -R "$root/dev" 2>/dev/null || true
  umount "$root/proc" 2>/dev/null || true
}
trap cleanup EXIT
rm -rf "$root"
cp -a "$cache/base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

echo "== apt-get install ./$(basename "$deb")"
in_root apt-get update -q >/dev/null
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")" >"$cache/apt.log" ||
  { tail -30 "$cache/apt.log"; exit 1; }
grep -E "^(The following NEW|[0-9]+ upgraded)" "$cache/apt.log" || true
in_root vexa --version
in_root portprep | grep "Adapter rule" || { echo "portprep does not see the adapter rule"; exit 1; }

echo "== znsim and vexa in the clean system"
chroot "$root" env -i PATH=/usr/bin:/bin znsim --pty /tmp/bus --devices 4 --control /tmp/control --no-stdin \
  >"$root/tmp/znsim.out" 2>&1 &
sim=$!
for _ in $(seq 50); do [ -S "$root/tmp/control" ] && break; sleep 0.1; done
chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root QT_QPA_PLATFORM=offscreen VEXA_DIALOGS=auto \
  VEXA_LOG=/tmp/vexa.log VEXA_RS485_PORT=/tmp/bus vexa >"$root/tmp/vexa.out" 2>&1 &
vexa=$!
ask() { printf '%s\n' "$1" | socat - "UNIX-CONNECT:$root/tmp/control" | sed 's/^ok //'; }
readBack=0
for _ in $(seq 100); do
  readBack=$(ask "count 4 4")
  [ "${readBack:-0}" -ge 1 ] && break
  sleep 0.2
done
kill -0 "$vexa" 2>/dev/null && running=yes || running=no
echo "vexa running: $running; device 4 scanned $(ask "count 4 scan") times, read back $readBack times"
echo "-- vexa's log:"; cat "$root/tmp/vexa.log" 2>/dev/null || true
echo "-- vexa's standard error:"; cat "$root/tmp/vexa.out"
if [ "$running" = yes ] && [ "${readBack:-0}" -ge 1 ] && ! grep -q "^error:" "$root/tmp/vexa.log" 2>/dev/null; then
  echo "== the installed package works"
else
  echo "== the installed package FAILED"
  exit 1
fi
