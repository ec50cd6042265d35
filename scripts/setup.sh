#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs every system package the build, the tests and the demo need (idempotent).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev libqt6serialport6 libarchive-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  locales socat xvfb xauth fontconfig fonts-dejavu-core
  dpkg-dev desktop-file-utils appstream lintian man-db bsdextrautils shared-mime-info x11-utils
  clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi
# A decimal-comma locale for the locale-dependent tests.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
fi
