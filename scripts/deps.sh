#!/usr/bin/env bash
# Installs the build and test dependencies from Debian's packages (idempotent).
# scripts/deps.sh --list prints the packages, one a line, and installs nothing.
set -euo pipefail
PACKAGES=(build-essential cmake ninja-build ccache pkgconf flex libfl-dev bison cpp
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n libqt6sql6-sqlite libgl1-mesa-dev
  libxml2-dev libxml2-utils libmimalloc-dev libjemalloc-dev libxcb1-dev xvfb xauth openbox xdotool x11-utils libxcursor1 xdg-utils locales fonts-dejavu-core time
  pandoc groff
  clang libclang-rt-14-dev python3-minimal)
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
