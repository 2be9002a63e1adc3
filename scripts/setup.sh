#!/usr/bin/env bash
# Installs what the build, the demo and the tests need on Debian 12, as root (or through sudo).
# Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  cmake make g++ clang libclang-rt-14-dev pkg-config
  g++-mingw-w64-i686 zlib1g-dev libz-mingw-w64-dev googletest libgtest-dev libstb-dev nlohmann-json3-dev
  wine wine32:i386 wine64 xvfb xauth xdotool x11-apps imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "setup: installing ${missing[*]}"
$SUDO dpkg --add-architecture i386
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  -o DPkg::Lock::Timeout=600 "${missing[@]}"
